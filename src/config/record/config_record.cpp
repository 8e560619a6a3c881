#include "config/record/config_record.h"

#include <cstring>

#include "common/lecodec.h"
#include "platform/files.h"

namespace tw {

namespace {

constexpr size_t kHoldDirs = 210, kLogFiles = 1030, kMsgBase = 1850;
constexpr size_t kConstantView = 2945, kSoundEvents = 3117, kSoundHours = 3128, kTunes = 3153;
constexpr size_t kRemoteFunctions = 3563;

std::string Text(const uint8_t* b, size_t off, size_t cap) { return GetShortString(b, off, cap); }

// Message lines, in their stored order from offset 1850, 73 bytes each.
template <typename F>
void ForEachMessage(F&& f, ConfigRecord& c) {
  std::string* msgs[] = {&c.loginMsg1,   &c.loginMsg2,    &c.newUserMsg1,    &c.newUserMsg2,
                         &c.hackerMsg1,  &c.hackerMsg2,   &c.sysOpOutMsg1,   &c.sysOpOutMsg2,
                         &c.sysOpInMsg1, &c.sysOpInMsg2,  &c.timedEventMsg1, &c.timedEventMsg2,
                         &c.spareMsg[0], &c.spareMsg[1],  &c.spareMsg[2]};
  for (size_t i = 0; i < 15; ++i) f(*msgs[i], kMsgBase + 73 * i);
}

// A switchboard or the node map: a shorter text sets its own length and
// leaves the characters beyond it as the record held them.
void PutChars(uint8_t* b, size_t off, size_t cap, const std::string& s, uint8_t lengthByte) {
  b[off] = s.size() < cap && lengthByte != 0 ? static_cast<uint8_t>(s.size()) : lengthByte;
  for (size_t i = 0; i < cap && i < s.size(); ++i) b[off + 1 + i] = static_cast<uint8_t>(s[i]);
}

}  // namespace

void ConfigRecord::Load(const uint8_t* b) {
  std::memcpy(raw.data(), b, kSize);
  underDesqView = b[0] != 0;
  underWindows = b[1] != 0;
  directScreenWrites = b[2] != 0;
  speedIndex = b[3];
  colourMonitor = b[4] != 0;
  hostConfigPath = Text(b, 5, 40);
  nodesFilePath = Text(b, 46, 40);
  queueDir = Text(b, 87, 40);
  toSysOpPath = Text(b, 128, 40);
  dataDir = Text(b, 169, 40);
  for (size_t n = 0; n < kMaxNodes; ++n) {
    holdDirs[n] = Text(b, kHoldDirs + 41 * n, 40);
    logFiles[n] = Text(b, kLogFiles + 41 * n, 40);
  }
  ForEachMessage([&](std::string& s, size_t off) { s = Text(b, off, 72); }, *this);
  constantView = GetFieldChars(b, kConstantView, 20);
  nodeCount = b[2966];
  ownNode = b[2967];
  resumeConference = GetU16(b, 2968);
  scrollbackLines = GetU16(b, 2970);
  scrollbackTimeout = b[2972];
  outputFilter = b[2973];
  bbsName = Text(b, 2974, 16);
  bbsCity = Text(b, 3008, 30);
  bbsPhone = Text(b, 3039, 30);
  qwkId = Text(b, 3070, 8);
  uncountedFileName = Text(b, 3079, 12);
  callPassword = Text(b, 3092, 8);
  sysOpAvailable = b[3101] != 0;
  localUsersInBulletin = b[3102] != 0;
  trimTime = Text(b, 3103, 5);
  chatMaxBytes = GetI32(b, 3109);
  logMaxLines = GetI32(b, 3113);
  soundEvents = GetFieldChars(b, kSoundEvents, 10);
  soundHours = GetFieldChars(b, kSoundHours, 24);
  for (size_t k = 0; k < 10; ++k) tunes[k] = Text(b, kTunes + 41 * k, 40);
  remoteFunctions = GetFieldChars(b, kRemoteFunctions, 20);
  bulletinPath = Text(b, 3584, 40);
  screenSaverSeconds = GetU16(b, 3625);
  fileInfoConference = GetU16(b, 3627);
}

void ConfigRecord::Store(uint8_t* b) const {
  std::memcpy(b, raw.data(), kSize);
  b[0] = underDesqView;
  b[1] = underWindows;
  b[2] = directScreenWrites;
  b[3] = speedIndex;
  b[4] = colourMonitor;
  PutShortString(b, 5, 40, hostConfigPath);
  PutShortString(b, 46, 40, nodesFilePath);
  PutShortString(b, 87, 40, queueDir);
  PutShortString(b, 128, 40, toSysOpPath);
  PutShortString(b, 169, 40, dataDir);
  for (size_t n = 0; n < kMaxNodes; ++n) {
    PutShortString(b, kHoldDirs + 41 * n, 40, holdDirs[n]);
    PutShortString(b, kLogFiles + 41 * n, 40, logFiles[n]);
  }
  ForEachMessage([&](std::string& s, size_t off) { PutShortString(b, off, 72, s); },
                 const_cast<ConfigRecord&>(*this));
  PutChars(b, kConstantView, 20, constantView, 0);
  b[2966] = nodeCount;
  b[2967] = ownNode;
  PutU16(b, 2968, resumeConference);
  PutU16(b, 2970, scrollbackLines);
  b[2972] = scrollbackTimeout;
  b[2973] = outputFilter;
  PutShortString(b, 2974, 16, bbsName);
  PutShortString(b, 3008, 30, bbsCity);
  PutShortString(b, 3039, 30, bbsPhone);
  PutShortString(b, 3070, 8, qwkId);
  PutShortString(b, 3079, 12, uncountedFileName);
  PutShortString(b, 3092, 8, callPassword);
  b[3101] = sysOpAvailable;
  b[3102] = localUsersInBulletin;
  PutShortString(b, 3103, 5, trimTime);
  PutI32(b, 3109, chatMaxBytes);
  PutI32(b, 3113, logMaxLines);
  PutChars(b, kSoundEvents, 10, soundEvents, 10);
  PutChars(b, kSoundHours, 24, soundHours, 24);
  for (size_t k = 0; k < 10; ++k) PutShortString(b, kTunes + 41 * k, 40, tunes[k]);
  PutChars(b, kRemoteFunctions, 20, remoteFunctions, 20);
  PutShortString(b, 3584, 40, bulletinPath);
  PutU16(b, 3625, screenSaverSeconds);
  PutU16(b, 3627, fileInfoConference);
}

char ConfigRecord::ConstantViewChar(int node) const {
  if (node < 1 || node > static_cast<int>(constantView.size())) return '0';
  return constantView[static_cast<size_t>(node - 1)];
}

static bool SwitchOn(const std::string& s, int k) {
  return k >= 1 && k <= static_cast<int>(s.size()) && s[static_cast<size_t>(k - 1)] != '0';
}
bool ConfigRecord::SoundEventOn(int k) const { return SwitchOn(soundEvents, k); }
bool ConfigRecord::SoundHourOn(int hour) const { return SwitchOn(soundHours, hour + 1); }

int TrimMinutes(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon != 1 && colon != 2) return -1;
  if (text.size() != colon + 3) return -1;
  int value[2] = {0, 0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == colon) continue;
    if (text[i] < '0' || text[i] > '9') return -1;
    int& v = value[i < colon ? 0 : 1];
    v = v * 10 + (text[i] - '0');
  }
  if (value[0] > 23 || value[1] > 59) return -1;
  return value[0] * 60 + value[1];
}

ConfigRecord DefaultConfigRecord() {
  ConfigRecord c;
  c.underDesqView = true;
  c.underWindows = false;
  c.directScreenWrites = true;
  c.speedIndex = 1;
  c.colourMonitor = true;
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
  c.tunes = {"C1", "f1", "h2a1g1f1e1d1c1", "c2C2c2C2g2G2g2G2", "c1g1",
             "c2e2c2e2g2e2d2x2H2d2H2d2f2e2c2", "h2g2h2g2h2g2a2f2a2f2a2f2h2g2h2g2h2g2f2",
             "c1e1g1a1c1e1g1a1c1e1g1a1c1e1g1a1c1e1g1a1", "g3", "c3"};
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
      if (old.ReadAt(0, bytes.data(), bytes.size()) != size) return false;
    }
    old.Close();
  }
  if (bytes.size() < ConfigRecord::kSize) bytes.resize(ConfigRecord::kSize);
  cfg.Store(reinterpret_cast<uint8_t*>(bytes.data()));
  return ReplaceFileContents(path, bytes) == kDosOk;
}

}  // namespace tw
