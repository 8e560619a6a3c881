// The configuration record TW_CFG: one 3834-byte record written by the
// configuration program and read by the monitor at each start. Where each
// field lies and how wide it is: config_layout.h's field table.
//
// Switchboards and the node map are read by character position whatever
// their length byte declares: positions beyond the stored length keep what
// the file held there.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tw {

struct ConfigRecord {
  static constexpr size_t kSize = 3834;
  static constexpr int kMaxNodes = 20;

  std::array<uint8_t, kSize> raw{};

  bool underDesqView = false;
  bool underWindows = false;
  bool directScreenWrites = false;
  uint8_t speedIndex = 1;
  bool colourMonitor = true;
  std::string hostConfigPath, nodesFilePath, queueDir, toSysOpPath, dataDir;
  std::array<std::string, kMaxNodes> holdDirs;  // node n at [n-1]
  std::array<std::string, kMaxNodes> logFiles;
  std::string loginMsg1, loginMsg2, newUserMsg1, newUserMsg2;
  std::string hackerMsg1, hackerMsg2, sysOpOutMsg1, sysOpOutMsg2, sysOpInMsg1, sysOpInMsg2;
  std::string timedEventMsg1, timedEventMsg2;
  std::array<std::string, 3> spareMsg;
  std::string constantView;  // the node map, node n at [n-1]
  uint8_t nodeCount = 4;
  uint8_t ownNode = 3;
  uint16_t resumeConference = 8;
  uint16_t scrollbackLines = 600;
  uint8_t scrollbackTimeout = 30;
  uint8_t outputFilter = 0;
  std::string bbsName;
  std::string bbsCity, bbsPhone;
  std::string qwkId;
  std::string uncountedFileName;
  std::string callPassword;
  bool sysOpAvailable = false;
  bool localUsersInBulletin = true;
  std::string trimTime;
  int32_t chatMaxBytes = 8000;
  int32_t logMaxLines = 2000;
  std::string soundEvents;            // switchboard, event k at [k-1]
  std::string soundHours;             // switchboard, hour h at [h]
  std::array<std::string, 10> tunes;  // event k at [k-1]
  std::string remoteFunctions;        // switchboard
  std::string bulletinPath;
  uint16_t screenSaverSeconds = 180;
  uint16_t fileInfoConference = 0;

  void Load(const uint8_t* b);
  void Store(uint8_t* b) const;

  // Node n's character of the node map ("1" watched constantly, "0" not).
  char ConstantViewChar(int node) const;
  // Switchboard characters (1-based item numbers); '0' beyond the end.
  bool SoundEventOn(int k) const;
  bool SoundHourOn(int hour) const;
};

// TrimTime as minutes after midnight: "H:MM" or "HH:MM" with hours 0..23
// and minutes 00..59; -1 for any other text.
int TrimMinutes(const std::string& text);

// The record filled with the defaults of a first configuration (the
// host-derived fields are left for the configuration program).
ConfigRecord DefaultConfigRecord();

// Loads TW_CFG-format bytes from a file; false when it cannot be opened or
// is shorter than one record.
bool LoadConfigFile(const std::string& path, ConfigRecord& cfg);
// Writes the record as the file's only record, through a temporary file
// renamed over the old one; bytes after the record in an existing file are
// kept. False on failure (the old file is then untouched).
bool SaveConfigFile(const std::string& path, const ConfigRecord& cfg);

}  // namespace tw
