/*
 * Carries out the steps of a simulated call against the host's files and keeps nothing in memory
 * between them. What must outlast a step sits in one key=value file per node: HostLogin writes it
 * last, HostLogout takes the call's length from it and then removes it. The monitor learns of a
 * step through the changed node record and through records appended to its own node's queue. The
 * Host steps report failure as false with a sentence in error, and whatever was written before
 * that point stays written.
 */
#include "player.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/bytestr.h"
#include "loglines.h"

namespace tw::sim {
namespace {

std::string StatePath(const HostTree& t, int node) { return t.simDir + "/node" + std::to_string(node) + ".call"; }

// True means the node is refused, so callers leave on true. Numbers start at 1: with nodeCount 4,
// both 0 and 5 are refused.
bool BadNode(const HostTree& t, int node, std::string& error) {
  if (node >= 1 && node <= t.nodeCount) return false;
  error = "node " + std::to_string(node) + " is not a node of this tree (1.." + std::to_string(t.nodeCount) + ")";
  return true;
}

long long EpochNow() { return static_cast<long long>(std::time(nullptr)); }

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

UserRecord NewUserRecord(const std::string& name) {
  UserRecord u;
  u.name = name.substr(0, 30);
  u.password = "NEW";
  u.timeLimit = 30;
  std::tm now = LocalNow();
  // tm_year counts from 1900 and tm_mon from 0: March 2025 comes as 125 and 2 and is stored as 25
  // and 3.
  u.stamp = {static_cast<uint8_t>(now.tm_year % 100), static_cast<uint8_t>(now.tm_mon + 1),
             static_cast<uint8_t>(now.tm_mday), static_cast<uint8_t>(now.tm_hour), static_cast<uint8_t>(now.tm_min)};
  // The loop covers conference 0 too, so its access must be granted after the loop or it would be
  // wiped again.
  for (int c = 0; c < UserRecord::kConferences; ++c) u.SetConference(c, 0xFFFF, 0);
  u.SetConference(0, 0, kAccessR | kAccessW);
  return u;
}

}  // namespace

// Without a file this returns false and leaves s untouched. A key missing from the file reads as
// an empty string through kv[], so name becomes empty and loginEpoch 0 whatever s held before.
bool LoadCallState(const HostTree& t, int node, CallState& s) {
  std::ifstream in(StatePath(t, node));
  if (!in) return false;
  std::map<std::string, std::string> kv;
  std::string line;
  while (std::getline(in, line)) {
    // Split at the first '=', so a value may hold more of them: "name=A=B" gives "A=B". Lines
    // without one are skipped.
    size_t eq = line.find('=');
    if (eq != std::string::npos) kv[line.substr(0, eq)] = line.substr(eq + 1);
  }
  s.user = ParseInt32Or0(kv["user"]);
  s.name = kv["name"];
  s.speed = ParseInt32Or0(kv["speed"]);
  s.loginEpoch = std::atoll(kv["login"].c_str());
  s.fileMinutes = ParseInt32Or0(kv["fileMinutes"]);
  return true;
}

bool SaveCallState(const HostTree& t, int node, const CallState& s) {
  std::ofstream out(StatePath(t, node), std::ios::trunc);
  out << "user=" << s.user << "\nname=" << s.name << "\nspeed=" << s.speed << "\nlogin=" << s.loginEpoch
      << "\nfileMinutes=" << s.fileMinutes << "\n";
  return static_cast<bool>(out);
}

void ForgetCallState(const HostTree& t, int node) {
  std::error_code ec;
  // The error_code overload does not throw, and a file that is already gone is no error.
  std::filesystem::remove(StatePath(t, node), ec);
}

std::string NowHHMM() {
  std::tm now = LocalNow();
  return TwoDigits(now.tm_hour) + ":" + TwoDigits(now.tm_min);
}

// The std::string conversion must come first, since adding a char to a bare const char* would move
// the pointer. "617" and "Ann" give 7 bytes.
std::string Notice(const char* function, const std::string& text) { return std::string(function) + '\x03' + text; }

bool HostLogin(const HostFiles& f, int node, const std::string& name, int speed, bool ansi, std::string& error,
               bool connectLine) {
  const HostTree& t = f.Tree();
  if (BadNode(t, node, error)) return false;
  if (node == t.ownNode) {
    error = "node " + std::to_string(node) + " is the monitor's own node";
    return false;
  }
  if (name.empty()) {
    error = "a user name is needed";
    return false;
  }
  // The saved call file decides whether the node is taken, not the status in its record. This runs
  // before the first write, so a refused login changes nothing.
  CallState busy;
  if (LoadCallState(t, node, busy)) {
    error = busy.name + " is still on node " + std::to_string(node) + " (log out first)";
    return false;
  }
  int user = f.FindUser(name);
  bool registered = false;
  if (user < 0) {
    user = f.AddUser(NewUserRecord(name));
    if (user < 0) {
      error = "cannot register " + name + " in users.dat";
      return false;
    }
    registered = true;
  }
  // Read back even when just added, so the name used from here on is the stored one, not the
  // argument.
  UserRecord u;
  if (!f.ReadUser(user, u)) {
    error = "cannot read user record " + std::to_string(user);
    return false;
  }
  // Read before it is changed, so fields not set below keep what the file held.
  HostNodeRecord r;
  if (!f.ReadNode(node, r)) {
    error = "cannot read the node-status file";
    return false;
  }
  r.status = 1;
  r.userName = u.name;
  r.secondText = Cut(u.address2, 30);
  r.speed = static_cast<uint16_t>(speed);
  r.argument = 0;
  r.ansi = ansi ? 1 : 0;
  // 1 for multiples of 2400 from 9600 up: 14400 (6 x 2400) gives 1, while 2400, 10000 and a local
  // caller's 0 give 0.
  r.modem = speed > 0 && speed % 2400 == 0 && speed >= 9600 ? 1 : 0;
  r.text = "NUL";
  std::string time = NowHHMM();
  // The || chain stops at the first failure. The record is written before the notice, so a monitor
  // that reacts to the notice finds status 1 already there.
  if ((connectLine && !f.AppendLog(node, time, logline::Connect(speed))) || !f.WriteNode(node, r) ||
      !f.AppendQueue(t.ownNode, node, 0, Notice("617", u.name))) {
    error = "cannot write the login of node " + std::to_string(node);
    return false;
  }
  if (registered) f.AppendLog(node, time, logline::NewUser(u.name));
  if (!f.AppendLog(node, time, logline::Login(u.name, speed))) {
    error = "cannot write the log of node " + std::to_string(node);
    return false;
  }
  // Saved last, so a login that failed above leaves no call file to block the node.
  CallState s;
  s.user = user;
  s.name = u.name;
  s.speed = speed;
  s.loginEpoch = EpochNow();
  SaveCallState(t, node, s);
  return true;
}

bool HostLogout(const HostFiles& f, int node, std::string& error) {
  const HostTree& t = f.Tree();
  if (BadNode(t, node, error)) return false;
  HostNodeRecord r;
  if (!f.ReadNode(node, r)) {
    error = "cannot read the node-status file";
    return false;
  }
  CallState s;
  // Without a call file the node record stands in, provided its status is not 0. The start of the
  // call is then unknown and set to now, so the visit counts 0 minutes.
  if (!LoadCallState(t, node, s)) {
    if (r.status == 0) {
      error = "nobody is logged in on node " + std::to_string(node);
      return false;
    }
    s.name = r.userName;
    s.user = f.FindUser(r.userName);
    s.loginEpoch = EpochNow();
  }
  // What is still waiting for the caller is read before the logout notice:
  // the monitor empties a departed node's queue as soon as it sees it.
  if (!DrainToTranscript(f, node, nullptr, error)) return false;
  // Whole minutes only: 119 seconds count as 1.
  int minutes = static_cast<int>((EpochNow() - s.loginEpoch) / 60);
  std::string time = NowHHMM();
  if (s.fileMinutes > 0) f.AppendLog(node, time, logline::FileTime(s.fileMinutes));
  f.AppendLog(node, time, logline::TimeUsed(minutes));
  f.AppendLog(node, time, logline::Logout(s.name));
  UserRecord u;
  // user is negative when FindUser did not know the name; the visit then goes into no user record.
  if (s.user >= 0 && f.ReadUser(s.user, u)) {
    std::tm now = LocalNow();
    u.totalVisits += 1;
    u.minutesLastVisit = static_cast<int16_t>(minutes);
    u.fileMinutesLastVisit = static_cast<int16_t>(s.fileMinutes);
    u.minutesAllVisits += minutes;
    u.lastVisit = {static_cast<uint8_t>(now.tm_year % 100), static_cast<uint8_t>(now.tm_mon + 1),
                   static_cast<uint8_t>(now.tm_mday), static_cast<uint8_t>(now.tm_hour),
                   static_cast<uint8_t>(now.tm_min)};
    f.WriteUser(s.user, u);
  }
  r.status = 0;
  r.argument = 0;
  if (!f.WriteNode(node, r) || !f.AppendQueue(t.ownNode, node, 0, Notice("618", s.name))) {
    error = "cannot write the logout of node " + std::to_string(node);
    return false;
  }
  // Reached only when the record and the notice are both written; until then the node still counts
  // as taken.
  ForgetCallState(t, node);
  return true;
}

bool HostSay(const HostFiles& f, int node, const std::string& text, std::string& error) {
  if (BadNode(f.Tree(), node, error)) return false;
  if (!f.AppendQueue(f.Tree().ownNode, node, 0, text)) {
    error = "cannot write the monitor's queue";
    return false;
  }
  return true;
}

// Reads the whole record and writes it back, so name, speed and the other fields survive. The
// casts keep just 8 bits of code and 16 of argument.
bool HostStatus(const HostFiles& f, int node, int code, int argument, std::string& error) {
  if (BadNode(f.Tree(), node, error)) return false;
  HostNodeRecord r;
  if (!f.ReadNode(node, r)) {
    error = "cannot read the node-status file";
    return false;
  }
  r.status = static_cast<uint8_t>(code);
  r.argument = static_cast<int16_t>(argument);
  if (!f.WriteNode(node, r)) {
    error = "cannot write the node-status file";
    return false;
  }
  return true;
}

bool HostChat(const HostFiles& f, int node, bool enter, std::string& error) {
  return enter ? HostStatus(f, node, 6, f.Tree().ownNode, error) : HostStatus(f, node, 1, 0, error);
}

std::string TranscriptLine(const QueueRecord& q) {
  // The mask shows the low byte as 0..255, so a sender held as -56 would print as 200.
  return "kind " + std::to_string(q.kind) + " from " + std::to_string(q.senderNode & 0xFF) + ": " + EscapeText(q.text);
}

bool DrainToTranscript(const HostFiles& f, int node, std::vector<QueueRecord>* fresh, std::string& error) {
  if (BadNode(f.Tree(), node, error)) return false;
  std::vector<QueueRecord> got;
  if (!f.DrainQueue(node, got)) {
    error = "cannot read the queue of node " + std::to_string(node);
    return false;
  }
  // The transcript is opened just when something arrived, so polling an empty queue creates no
  // file. It is appended to and grows from call to call.
  if (!got.empty()) {
    std::ofstream out(f.Tree().TranscriptFile(node), std::ios::app);
    for (const auto& q : got) out << TranscriptLine(q) << "\n";
  }
  // Replaces what fresh held, also with an empty list; after a failure it is left as it was.
  if (fresh) *fresh = got;
  return true;
}

std::vector<std::string> ReadTranscript(const HostTree& t, int node) {
  std::vector<std::string> lines;
  std::ifstream in(t.TranscriptFile(node));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace tw::sim
