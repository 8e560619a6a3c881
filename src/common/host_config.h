// The host's configuration record (19375 bytes), read and never written by
// this system. Only the fields the programs use have accessors; setters
// exist for building test trees and for the host substitute. Where each
// field lies and how wide it is: host_config.cpp's field table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw {

class HostConfigRecord {
 public:
  static constexpr size_t kSize = 19375;
  HostConfigRecord() : raw_(kSize, 0) {}

  uint8_t* Data() { return raw_.data(); }
  const uint8_t* Data() const { return raw_.data(); }

  // The format mark: "B" in a valid record.
  char FormatMark() const;
  std::string BbsName() const;
  uint16_t HighestConference() const;
  std::string DataDir() const;
  std::string BulletinDir() const;
  std::string UncountedPath() const;
  std::string LogPath() const;
  std::string ToSysOpPath() const;
  std::string NodesFilePath() const;
  uint16_t LogFileCount() const;
  std::string ConferenceName(int c) const;  // c = 0..225; "" for another c
  uint8_t ConferenceFlags(int c) const;     // c = 0..225; 0 for another c
  uint8_t SearchConference() const;
  // d from 0 on; "" for a directory whose name would lie past the record.
  std::string DirectoryName(int d) const;
  std::string QueueDir() const;
  uint16_t ExcludedConference() const;
  std::string OneLineMessageDir() const;

  // Conference c whose name equals the given one, searching 0 to the
  // highest conference number; the last equal one counts; -1 when none.
  int FindConference(const std::string& name) const;

  void SetFormatMark(char c);
  void SetBbsName(const std::string& s);
  void SetHighestConference(uint16_t n);
  void SetDataDir(const std::string& s);
  void SetBulletinDir(const std::string& s);
  void SetUncountedPath(const std::string& s);
  void SetLogPath(const std::string& s);
  void SetToSysOpPath(const std::string& s);
  void SetNodesFilePath(const std::string& s);
  void SetLogFileCount(uint16_t n);
  void SetConferenceName(int c, const std::string& s);
  void SetConferenceFlags(int c, uint8_t f);
  void SetSearchConference(uint8_t c);
  void SetDirectoryName(int d, const std::string& s);
  void SetQueueDir(const std::string& s);
  void SetExcludedConference(uint16_t n);
  void SetOneLineMessageDir(const std::string& s);

 private:
  std::vector<uint8_t> raw_;
};

}  // namespace tw
