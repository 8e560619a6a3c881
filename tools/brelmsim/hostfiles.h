// What the host does to its files, one operation at a time, with the same
// share modes and retries as the monitor: readers deny writes, writers deny
// all access, and nothing is held open between operations.
#pragma once

#include <string>
#include <vector>

#include "common/host_records.h"
#include "hosttree.h"
#include "platform/files.h"

namespace tw::sim {

class HostFiles {
 public:
  HostFiles(const HostTree& tree, FileRetry retry) : tree_(tree), retry_(retry) {}
  const HostTree& Tree() const { return tree_; }
  const FileRetry& Retry() const { return retry_; }

  // Users.
  int UserCount() const;
  bool ReadUser(int n, UserRecord& u) const;
  bool WriteUser(int n, const UserRecord& u) const;
  // Record number of a name not deleted (through the users.idx key), -1 when none.
  int FindUser(const std::string& name) const;
  // Appends a record and its index key; returns its number, -1 on failure.
  int AddUser(const UserRecord& u) const;

  // Node-status records (node from 1).
  bool ReadNode(int node, HostNodeRecord& r) const;
  bool WriteNode(int node, const HostNodeRecord& r) const;

  // Message queues.
  bool AppendQueue(int toNode, int fromNode, uint8_t kind, const std::string& text) const;
  // Reads and empties a node's queue.
  bool DrainQueue(int node, std::vector<QueueRecord>& out) const;

  // A log line: "HH:MM " and the text, blank-padded to 70, CR LF.
  bool AppendLog(int node, const std::string& time, const std::string& text) const;
  bool AppendChatLine(int node, const std::string& line) const;
  bool AppendToSysOp(const std::string& text) const;

  // Message bases. Adds a message (header fields as given; number, reply
  // link, text position and lengths are filled in) and links it to the
  // message it replies to (found at parentHint, the record index, when that
  // holds it, else by a scan). Returns its number, 0 on failure.
  int AddMessage(int conference, MessageHeader h, const std::vector<std::string>& lines, int parentHint = -1) const;
  int MessageCount(int conference) const;
  bool ReadMessageHeader(int conference, int index, MessageHeader& h) const;
  std::vector<std::string> ReadMessageLines(int conference, const MessageHeader& h) const;

  // fildir.
  int FileCount() const;
  bool AddFile(const FileRecord& f) const;

 private:
  bool AppendRecord(const std::string& path, const void* data, size_t n) const;
  const HostTree& tree_;
  FileRetry retry_;
};

// Creates an empty file (or empties it); false with a message in error.
bool CreateEmptyFile(const std::string& path, const FileRetry& retry, std::string& error);
// Writes a whole file at once (files only the host writes, while building).
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error);

// A queue or chat text made readable: printable ASCII as it is, a
// backslash doubled, every other byte as \xNN.
std::string EscapeText(const std::string& text);

}  // namespace tw::sim
