/*
 * Moves the configuration between its file, its bytes and the fields of ConfigRecord, and supplies
 * the first defaults. Load keeps the whole record in raw beside the decoded fields; Store lays the
 * fields over that copy, so what was loaded is the base of what is saved. LoadConfigFile and
 * SaveConfigFile wrap the two with file access. The small functions between them read meaning out
 * of single text fields.
 */
#include "config/record/config_record.h"

#include <cstring>

#include "config/record/config_layout.h"
#include "platform/files.h"

namespace tw {

void ConfigRecord::Load(const uint8_t* b) {
  std::memcpy(raw.data(), b, kSize);
  layout::LoadFields(config_layout::kFields, b, *this);
}

void ConfigRecord::Store(uint8_t* b) const {
  // The kept bytes go down first and the fields over them; the other order would bring the old
  // values back.
  std::memcpy(b, raw.data(), kSize);
  layout::StoreFields(config_layout::kFields, b, *this);
}

char ConfigRecord::ConstantViewChar(int node) const {
  if (node < 1 || node > static_cast<int>(constantView.size())) return '0';
  return constantView[static_cast<size_t>(node - 1)];
}

// Item k is on when its character is anything but "0"; items outside the stored text are off.
static bool SwitchOn(const std::string& s, int k) {
  return k >= 1 && k <= static_cast<int>(s.size()) && s[static_cast<size_t>(k - 1)] != '0';
}
bool ConfigRecord::SoundEventOn(int k) const { return SwitchOn(soundEvents, k); }
// Hours count from 0 and items from 1, so midnight is item 1, the first character.
bool ConfigRecord::SoundHourOn(int hour) const { return SwitchOn(soundHours, hour + 1); }

int TrimMinutes(const std::string& text) {
  const size_t colon = text.find(':');
  // A missing colon fails here too, as npos is neither 1 nor 2.
  if (colon != 1 && colon != 2) return -1;
  if (text.size() != colon + 3) return -1;
  int value[2] = {0, 0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    // A second colon is no digit and ends here as well.
    if (text[i] < '0' || text[i] > '9') return -1;
    int& v = value[i < colon ? 0 : 1];
    v = v * 10 + (text[i] - '0');
  }
  if (value[0] > 23 || value[1] > 59) return -1;
  // "04:30" gives 4 * 60 + 30 = 270.
  return value[0] * 60 + value[1];
}

ConfigRecord DefaultConfigRecord() {
  ConfigRecord c;
  c.underDesqView = true;
  c.underWindows = false;
  c.directScreenWrites = true;
  c.speedIndex = 1;
  c.colourMonitor = true;
  // All twenty slots are filled although nodeCount is set to 4 below, so a higher count later
  // finds names in place.
  for (int n = 1; n <= ConfigRecord::kMaxNodes; ++n) {
    c.holdDirs[static_cast<size_t>(n - 1)] = "c:\\bbs\\hold" + std::to_string(n) + "\\";
    c.logFiles[static_cast<size_t>(n - 1)] = "c:\\bbs\\logs\\callers" + std::to_string(n);
  }
  c.newUserMsg1 = "/TarnPOST: Welcome to our BBS. Hope you like it!";
  c.hackerMsg1 = ".D/TarnPOST: You stupid hacker!";
  c.hackerMsg2 = "!";
  c.sysOpOutMsg1 = "/TarnPOST: The SysOp is marked as being OUT at the moment.";
  c.sysOpOutMsg2 = "/          Try the \"COM\" or \"KOM\" command to leave a comment.";
  c.sysOpInMsg1 = "/TarnPOST: If the SysOp does not answer your messages, try";
  c.sysOpInMsg2 = "/         leaving a comment with the \"KOM\" or \"COM\" command.";
  c.timedEventMsg1 = "/Your node is running a timed event and has to log you out";
  c.timedEventMsg2 = "/Please call us back later!";
  // With 4 nodes and own node 3, ShownNodeMap leaves nodes 1, 2 and 4 of these, which passes the
  // limit of 10.
  c.constantView = std::string(20, '1');
  c.nodeCount = 4;
  c.ownNode = 3;
  c.resumeConference = 8;
  c.scrollbackLines = 600;
  c.scrollbackTimeout = 30;
  c.outputFilter = 0;
  c.bbsCity = "Sometown";
  c.bbsPhone = "+00 00 00 00 00";
  c.callPassword = "WREN";
  c.sysOpAvailable = false;
  c.localUsersInBulletin = true;
  c.trimTime = "04:30";
  c.chatMaxBytes = 8000;
  c.logMaxLines = 2000;
  c.soundEvents = "1111111111";
  c.soundHours = "000000000000000000111111";
  c.tunes = {"C1",
             "f1",
             "h2a1g1f1e1d1c1",
             "c2C2c2C2g2G2g2G2",
             "c1g1",
             "c2e2c2e2g2e2d2x2H2d2H2d2f2e2c2",
             "h2g2h2g2h2g2a2f2a2f2a2f2h2g2h2g2h2g2f2",
             "c1e1g1a1c1e1g1a1c1e1g1a1c1e1g1a1c1e1g1a1",
             "g3",
             "c3"};
  c.remoteFunctions = std::string(20, '1');
  c.screenSaverSeconds = 180;
  c.fileInfoConference = 0;
  // Fill raw with these values so that a later Store reproduces them.
  c.Store(c.raw.data());
  return c;
}

bool LoadConfigFile(const std::string& path, ConfigRecord& cfg) {
  SharedFile f;
  if (f.Open(path, ShareMode::ReadDenyWrite, FileRetry{}) != kDosOk) return false;
  // The bytes are read into a buffer first, so cfg stays as it was when the read falls short.
  std::array<uint8_t, ConfigRecord::kSize> buf{};
  if (f.ReadRecords(0, ConfigRecord::kSize, 1, buf.data()) != 1) return false;
  cfg.Load(buf.data());
  return true;
}

bool SaveConfigFile(const std::string& path, const ConfigRecord& cfg) {
  // Bytes after the record in an existing file are not ours: they stay.
  std::string bytes;
  SharedFile old;
  if (old.Open(path, ShareMode::ReadDenyWrite, FileRetry{}) == kDosOk) {
    int64_t size = old.Size();
    if (size > static_cast<int64_t>(ConfigRecord::kSize)) {
      bytes.resize(static_cast<size_t>(size));
      // A short read gives up before anything is written, so the bytes after the record are not
      // lost.
      if (old.ReadAt(0, bytes.data(), bytes.size()) != size) return false;
    }
    old.Close();
  }
  // Reached with an empty buffer when the old file is absent or no longer than a record; a longer
  // file's bytes are not cut.
  if (bytes.size() < ConfigRecord::kSize) bytes.resize(ConfigRecord::kSize);
  cfg.Store(reinterpret_cast<uint8_t*>(bytes.data()));
  return ReplaceFileContents(path, bytes) == kDosOk;
}

}  // namespace tw
