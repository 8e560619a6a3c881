// Builds a complete, consistent host tree (the BBS's files below a drive
// folder, and a monitor folder with TW_CFG and the help texts), and finds
// the files of a tree built earlier. Used by brelmsim's init and by tests
// that need a small host tree in a temporary directory.
#pragma once

#include <cstdint>
#include <string>

#include "common/datetime.h"
#include "platform/codepage.h"
#include "platform/dospath.h"

#ifndef TW_SAMPLES_DIR
#define TW_SAMPLES_DIR ""
#endif

namespace tw::sim {

// The tree's BBS is a Norwegian one: its names and texts are in PC code
// page 865, where the byte 155 is o-slash (in 437 a cent sign).
constexpr int kTreeCodePage = 865;

struct HostTreeOptions {
  int nodeCount = 4;  // 1..20, the monitor's node included
  int ownNode = 3;    // the monitor's node
  uint32_t seed = 1;
  int users = 50;     // records of users.dat, the SysOp's included (at least 1)
  int messages = 20;  // messages per conference
  int files = 60;     // records of fildir
  int logLines = 30;  // lines already in each caller node's log
  // true: the records name DOS paths below drive C: (mapped by TW_DRIVE_C to
  // the drive folder); false: plain Linux absolute paths (the tree's folder
  // then must be short enough for 40-character path fields).
  bool dosPaths = true;
  // Node map of TW_CFG (character n for node n); empty: the first ten nodes
  // other than the own node are watched constantly.
  std::string constantView;
  // Folder with the help texts, the cookie text and the sample script;
  // empty: none are copied.
  std::string samplesDir = TW_SAMPLES_DIR;
  // "Today" for dates in the records.
  LocalTime now{2026, 12, 31, 4, 12, 0, 0, 0};
};

// Where a tree's files are. Record paths are as the host's records hold
// them (DOS or Linux); the functions give the Linux paths.
struct HostTree {
  std::string root;        // the tree's folder
  std::string driveC;      // folder mapped to C: (empty with Linux paths)
  std::string monitorDir;  // TW_CFG, help texts, cookies, sample script
  std::string simDir;      // brelmsim's own files (transcripts)
  int nodeCount = 0;
  int ownNode = 0;
  bool dosPaths = true;
  int codePage = kTreeCodePage;  // the code page of its names and texts
  // Record paths; directories end in a separator.
  std::string hostConfigPath, dataDir, nodesFile, queueDir, toSysOp, logDir, holdPrefix, bulletinDir, wrnDir;

  // TW_DRIVE_C maps to driveC; every other name comes from the process.
  EnvLookup Env() const;
  // The code page of the tree's names and texts (437 when iconv lacks it).
  CodePage Page() const;
  // The Linux path of a record path ("" when it cannot be resolved).
  std::string Resolve(const std::string& recordPath) const;

  std::string HostConfigFile() const { return Resolve(hostConfigPath); }
  std::string UsersDat() const { return Resolve(dataDir + "users.dat"); }
  std::string UsersIdx() const { return Resolve(dataDir + "users.idx"); }
  std::string Fildir() const { return Resolve(dataDir + "fildir"); }
  std::string NodesFile() const { return Resolve(nodesFile); }
  std::string ToSysOpFile() const { return Resolve(toSysOp); }
  std::string TwCfg() const { return monitorDir + "/TW_CFG"; }
  // Record paths of per-node files, as TW_CFG names them.
  std::string LogRecordPath(int node) const;
  std::string HoldRecordPath(int node) const;
  std::string QueueFile(int node) const;
  std::string LogFile(int node) const { return Resolve(LogRecordPath(node)); }
  std::string ChatFile(int node) const;
  std::string HoldDir(int node) const { return Resolve(HoldRecordPath(node)); }
  // "message.", "mindex." and "mtext." with the two-digit conference number.
  std::string ConferenceFile(const std::string& stem, int conference) const;
  std::string TranscriptFile(int node) const;
};

// Builds a tree under root (created when missing). False with a message in
// error when something cannot be written.
bool BuildHostTree(const std::string& root, const HostTreeOptions& options, HostTree& tree, std::string& error);
// Makes root ready for BuildHostTree: a missing or empty folder is fine; a
// folder with other things in it is refused, and so is an earlier tree
// unless force, which clears its BBS files and the monitor's TW_ files.
bool PrepareTreeFolder(const std::string& root, bool force, std::string& error);
// Finds the files of a tree built by BuildHostTree.
bool OpenHostTree(const std::string& root, HostTree& tree, std::string& error);

}  // namespace tw::sim
