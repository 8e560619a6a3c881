#include "simulator.h"

#include <chrono>
#include <ctime>
#include <vector>

#include "common/bytestr.h"
#include "common/host_config.h"
#include "content.h"
#include "loglines.h"
#include "player.h"
#include "rng.h"

namespace tw::sim {
namespace {

using Clock = std::chrono::steady_clock;

// What the simulator knows of each node between steps.
struct NodePlay {
  bool connected = false, on = false;
  int user = -1;
  std::string name;
  double nextAt = 0;      // seconds of play time of the next step
  int actionsLeft = 0;
  double statusUntil = 0;  // a passing status returns to "Active" then
  std::string afterStatus; // log line written when the passing status ends
  bool chatting = false, invited = false, chatRequested = false;
  double chatAcceptAt = 0, chatUntil = 0, chatLineAt = 0, waitInviteUntil = 0;
  bool fileArea = false;
  double eventUntil = 0;  // a node running its event is back to "Logged out" then
  int fileMinutes = 0;
};

class Player {
 public:
  Player(const HostFiles& f, const PlayOptions& o, std::ostream& out)
      : f_(f), t_(f.Tree()), o_(o), out_(out), rng_(o.seed), nodes_(static_cast<size_t>(t_.nodeCount + 1)) {
    HostConfigRecord h;
    SharedFile hf;
    if (hf.Open(t_.HostConfigFile(), ShareMode::ReadDenyWrite, f.Retry()) == kDosOk)
      hf.ReadAt(0, h.Data(), HostConfigRecord::kSize);
    highestConf_ = h.HighestConference();
    for (int n = 1; n <= t_.nodeCount; ++n)
      nodes_[static_cast<size_t>(n)].nextAt = (rng_.Range(1, 6) + (n - 1) * 0.7) / o_.speed;
  }

  void Step(double now) {
    now_ = now;
    for (int n = 1; n <= t_.nodeCount; ++n) {
      if (n == t_.ownNode) continue;
      NodePlay& p = nodes_[static_cast<size_t>(n)];
      if (p.on) {
        Inbox(n, p);
        OnlineStep(n, p);
      } else if (now >= p.nextAt) {
        OfflineStep(n, p);
      }
    }
  }

  void LogoutAll() {
    for (int n = 1; n <= t_.nodeCount; ++n) {
      NodePlay& p = nodes_[static_cast<size_t>(n)];
      if (p.on) Logout(n, p);
      if (p.eventUntil > 0) Status(n, 0, 0);
    }
  }

 private:
  double Later(double lo, double hi) {
    return now_ + (lo + (hi - lo) * rng_.Range(0, 1000) / 1000.0) / o_.speed;
  }
  void Report(int node, const std::string& what) {
    out_ << NowHHMM() << " node " << node << ": " << EscapeText(what) << std::endl;
  }
  void Log(int n, const std::string& text) {
    f_.AppendLog(n, NowHHMM(), text);
    Report(n, "log " + text);
  }
  void Status(int n, int code, int arg) {
    std::string e;
    HostStatus(f_, n, code, arg, e);
  }
  void Say(int n, const std::string& text) {
    f_.AppendQueue(t_.ownNode, n, 0, text);
    Report(n, "says " + text);
  }
  void Passing(int n, NodePlay& p, int code, int arg, double lo, double hi, const std::string& after) {
    Status(n, code, arg);
    p.statusUntil = Later(lo, hi);
    p.afterStatus = after;
    p.nextAt = p.statusUntil + 0.5 / o_.speed;
  }

  void OfflineStep(int n, NodePlay& p) {
    if (!p.connected) {
      if (p.eventUntil > 0) {
        p.eventUntil = 0;
        Status(n, 0, 0);
        Report(n, "event done");
        p.nextAt = Later(2, 5);
        return;
      }
      if (rng_.Chance(0.08)) {  // the node runs its event now and then
        Status(n, 18, 0);
        Log(n, logline::Event("NIGHTLY MAINT"));
        p.eventUntil = p.nextAt = Later(10, 20);
        return;
      }
      p.connected = true;
      int speed = rng_.Pick(std::vector<int>{2400, 9600, 14400, 14400, 28800});
      f_.AppendLog(n, NowHHMM(), logline::Connect(speed));
      Report(n, "connect");
      p.nextAt = Later(2, 4);
      return;
    }
    p.connected = false;
    int users = f_.UserCount();
    std::string name;
    if (rng_.Chance(0.1) || users < 2) {
      name = rng_.Pick(std::vector<std::string>{"Tom", "Siri", "Ivar", "Jenny"}) + " " +
             rng_.Pick(std::vector<std::string>{"Newcomb", "Fresh", "Novak", "Ung"}) + " " +
             std::to_string(rng_.Range(10, 99));
    } else {
      for (int tries = 0; tries < 20 && name.empty(); ++tries) {
        int u = rng_.Range(1, users - 1);
        UserRecord rec;
        if (f_.ReadUser(u, rec) && rec.deleted == 0 && !Busy(rec.name)) name = rec.name;
      }
      if (name.empty()) {
        p.nextAt = Later(5, 10);
        return;
      }
    }
    if (rng_.Chance(0.12)) Log(n, logline::PasswordFailed(name));
    if (rng_.Chance(0.05)) Log(n, logline::HackAttempt("SYSOP"));
    bool local = rng_.Chance(0.1);
    int speed = local ? 0 : rng_.Pick(std::vector<int>{2400, 9600, 14400, 14400, 28800});
    std::string e;
    if (!HostLogin(f_, n, name, speed, rng_.Chance(0.8), e)) {
      Report(n, "login failed: " + e);
      p.nextAt = Later(10, 20);
      return;
    }
    p.on = true;
    p.user = f_.FindUser(name);
    p.name = name.substr(0, 30);
    p.actionsLeft = rng_.Range(3, 10);
    p.nextAt = Later(3, 6);
    p.fileArea = false;
    p.fileMinutes = 0;
    Report(n, "login " + name + (local ? " (local)" : " at " + std::to_string(speed)));
  }

  bool Busy(const std::string& name) const {
    for (const auto& p : nodes_)
      if (p.on && p.name == name) return true;
    return false;
  }

  // Reads what arrived for the caller; an invitation to chat is accepted.
  void Inbox(int n, NodePlay& p) {
    std::vector<QueueRecord> got;
    std::string e;
    if (!DrainToTranscript(f_, n, &got, e)) return;
    const std::string invite = "CHAT " + std::to_string(t_.ownNode);
    for (const auto& q : got) {
      Report(n, "received " + q.text);
      if (p.chatting) f_.AppendChatLine(n, "SysOp: " + q.text);
      if (!p.chatting && !p.invited && q.text.find(invite) != std::string::npos) {
        p.invited = true;
        p.chatAcceptAt = Later(2, 4);
      }
    }
  }

  void OnlineStep(int n, NodePlay& p) {
    if (p.invited && !p.chatting && now_ >= p.chatAcceptAt) {
      p.invited = false;
      p.chatting = true;
      std::string e;
      HostChat(f_, n, true, e);
      f_.AppendChatLine(n, "SysOp chat with " + p.name + " on node " + std::to_string(n));
      Report(n, "enters the chat with the SysOp");
      p.chatUntil = Later(25, 45);
      p.chatLineAt = Later(2, 4);
      return;
    }
    if (p.chatting) {
      HostNodeRecord own;
      bool closed = f_.ReadNode(t_.ownNode, own) && own.status == 9;
      if (closed || now_ >= p.chatUntil) {
        p.chatting = false;
        std::string e;
        HostChat(f_, n, false, e);
        Log(n, logline::ChatEnded());
        p.nextAt = Later(2, 5);
      } else if (now_ >= p.chatLineAt) {
        std::string line = RandomChatLine(rng_) + "\r";
        Say(n, line);
        f_.AppendChatLine(n, "User : " + line.substr(0, line.size() - 1));
        p.chatLineAt = Later(4, 8);
      }
      return;
    }
    if (p.statusUntil > 0 && now_ >= p.statusUntil) {
      p.statusUntil = 0;
      Status(n, 1, 0);
      if (!p.afterStatus.empty()) Log(n, p.afterStatus);
      p.afterStatus.clear();
    }
    if (now_ < p.nextAt) return;
    if (p.chatRequested && now_ < p.waitInviteUntil) return;
    p.chatRequested = false;
    if (p.actionsLeft-- <= 0) {
      Logout(n, p);
      return;
    }
    Action(n, p);
    if (p.on && p.statusUntil == 0) p.nextAt = Later(3, 9);
  }

  void Logout(int n, NodePlay& p) {
    if (p.chatting) {
      std::string e;
      HostChat(f_, n, false, e);
      p.chatting = false;
    }
    CallState s;
    if (LoadCallState(t_, n, s)) {
      s.fileMinutes = p.fileMinutes;
      SaveCallState(t_, n, s);
    }
    std::string e;
    if (!HostLogout(f_, n, e)) Report(n, "logout failed: " + e);
    else Report(n, "logout " + p.name);
    p.on = false;
    p.invited = false;
    p.nextAt = Later(4, 15);
  }

  std::string ConfName(int c) const {
    const auto& confs = Conferences();
    return c >= 0 && c < static_cast<int>(confs.size()) ? confs[static_cast<size_t>(c)].name : "Main Board";
  }

  void WriteMessage(int n, NodePlay& p) {
    int users = f_.UserCount();
    int conf = rng_.Range(0, highestConf_ < 9 ? highestConf_ : 9);
    if (conf == 5 || conf == 7) conf = 0;
    MessageHeader h;
    h.author = static_cast<int16_t>(p.user < 0 ? 0 : p.user);
    int kind = rng_.Range(0, 9);
    int arg;
    if (conf == 8) {
      h.recipient = -1;
      arg = -2;
    } else if (kind < 4) {
      h.recipient = -1;
      arg = -1;
    } else if (kind < 6) {
      h.recipient = 0;
      arg = 0;
    } else {
      h.recipient = static_cast<int16_t>(users > 1 ? rng_.Range(1, users - 1) : 0);
      arg = h.recipient;
    }
    h.subject = conf == 8 ? "Resume of " + p.name : RandomSubject(rng_);
    h.privacy = rng_.Chance(0.15) ? 2 : 0;
    std::tm now{};
    std::time_t tt = std::time(nullptr);
    localtime_r(&tt, &now);
    h.written = {static_cast<uint8_t>(now.tm_year % 100), static_cast<uint8_t>(now.tm_mon + 1),
                 static_cast<uint8_t>(now.tm_mday), static_cast<uint8_t>(now.tm_hour),
                 static_cast<uint8_t>(now.tm_min)};
    std::vector<std::string> quoted;
    int count = f_.MessageCount(conf);
    if (count > 0 && conf != 8 && rng_.Chance(0.5)) {
      MessageHeader parent;
      if (f_.ReadMessageHeader(conf, rng_.Range(0, count - 1), parent)) {
        h.replyTo = parent.number;
        h.subject = Cut("Re: " + parent.subject, 30);
        quoted = f_.ReadMessageLines(conf, parent);
      }
    }
    int number = f_.AddMessage(conf, h, RandomMessageLines(rng_, quoted, Initials(p.name)));
    if (number == 0) return;
    Passing(n, p, 4, arg, 3, 7, logline::MessageLeft(ConfName(conf), number));
    if (h.recipient == 0 && rng_.Chance(0.5)) {
      std::string notice = ConfName(conf) + '\x02' + "258" + '\x03' + std::to_string(number) + '\x02' +
                           "x" + '\x02' + "SysOp" + '\x02' + "x" + '\x02' + p.name;
      f_.AppendQueue(t_.ownNode, n, 0, notice);
      Report(n, "message notice for the SysOp");
    }
    UserRecord u;
    if (p.user >= 0 && f_.ReadUser(p.user, u)) {
      u.messagesLeft += 1;
      if (conf == 8) u.resumeNumber = static_cast<uint16_t>(number);
      f_.WriteUser(p.user, u);
    }
  }

  void Upload(int n, NodePlay& p) {
    FileRecord fr;
    fr.name = RandomFileName(rng_);
    int dir = rng_.Range(0, static_cast<int>(DirectoryNames().size()) - 1);
    fr.path = (t_.dosPaths ? "C:\\BBS\\FILES\\AREA" : t_.root + "/bbs/FILES/AREA") + std::to_string(dir) +
              (t_.dosPaths ? "\\" : "/");
    fr.description = RandomFileDescription(rng_);
    std::tm now{};
    std::time_t tt = std::time(nullptr);
    localtime_r(&tt, &now);
    fr.year = static_cast<uint8_t>(now.tm_year % 100);
    fr.month = static_cast<uint8_t>(now.tm_mon + 1);
    fr.day = static_cast<uint8_t>(now.tm_mday);
    fr.hour = static_cast<uint8_t>(now.tm_hour);
    fr.minute = static_cast<uint8_t>(now.tm_min);
    fr.size = rng_.Range(5000, 900000);
    fr.uploader = static_cast<uint16_t>(p.user < 0 ? 0 : p.user);
    fr.directory = static_cast<int16_t>(dir);
    fr.notify = rng_.Chance(0.3) ? 1 : 0;
    if (rng_.Chance(0.15)) {
      Passing(n, p, 2, 0, 3, 6, logline::UploadAborted(fr.name));
      return;
    }
    f_.AddFile(fr);
    Passing(n, p, 2, 0, 3, 6, logline::Upload(rng_.Chance(0.7) ? 'Z' : 'Y', fr.name, fr.size));
    UserRecord u;
    if (p.user >= 0 && f_.ReadUser(p.user, u)) {
      u.filesUploaded += 1;
      u.bytesUploaded += fr.size;
      f_.WriteUser(p.user, u);
    }
  }

  void Download(int n, NodePlay& p) {
    std::string file = rng_.Chance(0.1) ? "NEWFILES.ZIP" : RandomFileName(rng_);
    int bytes = rng_.Range(3000, 1200000);
    char proto = rng_.Pick(std::vector<char>{'Z', 'Z', 'X', 'Y'});
    if (!p.fileArea) {
      Log(n, logline::EnteredFileArea(rng_.Range(0, 5)));
      p.fileArea = true;
    }
    p.fileMinutes += rng_.Range(1, 4);
    if (rng_.Chance(0.12)) {
      Passing(n, p, 3, bytes / 1024, 2, 4, logline::DownloadAborted(file));
      return;
    }
    Passing(n, p, 3, bytes / 1024, 3, 6, logline::Download(proto, file, bytes));
    UserRecord u;
    if (p.user >= 0 && f_.ReadUser(p.user, u)) {
      u.filesDownloaded += 1;
      u.bytesDownloaded += bytes;
      f_.WriteUser(p.user, u);
    }
  }

  void Remote(int n) {
    static const std::vector<std::string> asks{"HELP", "help", "STAT", "STAT T", "STAT L", "STAT D V",
                                               "STAT W R", "JOKE", "SEEK", "CALL"};
    std::string a = rng_.Pick(asks);
    if (a == "SEEK") a = rng_.Chance(0.3) ? "SEEK" : "SEEK " + RandomSeekWords(rng_);
    if (a == "CALL") a = "CALL " + o_.callPassword;
    Say(n, a);
  }

  void Misc(int n, NodePlay& p) {
    const std::string file = RandomFileName(rng_);
    switch (rng_.Range(0, 22)) {
      case 0: Log(n, logline::Command(rng_.Pick(std::vector<std::string>{"F", "R", "E", "J 3"}))); break;
      case 1: Log(n, logline::Restricted(rng_.Pick(std::vector<std::string>{"4", "SYSOP", "Q"}))); break;
      case 2: Log(n, logline::KeywordScan(rng_.Pick(std::vector<std::string>{"MODEM", "PASCAL", "DOOM"}))); break;
      case 3: Log(n, logline::NewFilesScan("01.12.26")); break;
      case 4: Log(n, logline::Viewing(file)); break;
      case 5: Log(n, logline::AddedToBatch(file)); break;
      case 6: Log(n, logline::Extracted(file)); break;
      case 7: Log(n, logline::TypedFromHold("SEEK.OUT")); break;
      case 8: Passing(n, p, 14, 0, 2, 4, logline::ZipHold()); break;
      case 9: Log(n, logline::AliasUsed("Nick" + std::to_string(rng_.Range(1, 9)))); break;
      case 10: Log(n, logline::AddressChanged()); break;
      case 11: Log(n, logline::Joined(ConfName(rng_.Range(0, 9)))); break;
      case 12: Log(n, logline::BlockedJoin(ConfName(5))); break;
      case 13: Log(n, logline::Multijoin(rng_.Range(1, t_.nodeCount))); break;
      case 14: Log(n, logline::MessageRecovered(rng_.Range(1, 20))); break;
      case 15: Log(n, logline::MessageReplaced(rng_.Range(1, 20))); break;
      case 16: Log(n, logline::MessageKilled(rng_.Range(1, 20))); break;
      case 17: Log(n, logline::MessageMoved(rng_.Range(1, 20), ConfName(rng_.Range(0, 4)))); break;
      case 18: Log(n, logline::ChatRequest(rng_.Range(1, t_.nodeCount))); break;
      case 19: Passing(n, p, 13, 0, 2, 5, logline::MessagesDumped(rng_.Range(5, 90))); break;
      case 20: Passing(n, p, 16, 0, 2, 4, ""); break;
      case 21: Passing(n, p, 7, 0, 4, 8, ""); break;
      default: f_.AppendToSysOp("From " + p.name + ": " + RandomNodeMessage(rng_)); Report(n, "comment to the SysOp"); break;
    }
  }

  // The rare things: host errors, hack attempts, lost callers.
  bool Rare(int n, NodePlay& p) {
    switch (rng_.Range(0, 14)) {
      case 0: Log(n, logline::DosResult(rng_.Chance(0.5) ? 0 : 2, "(EXEC DOOR.BAT)")); return false;
      case 1: Log(n, logline::ScriptError("line 12 in NEWUSER.SCR")); return false;
      case 2: Log(n, logline::ScriptFailure("QUESTION.SCR missing")); return false;
      case 3: Log(n, logline::MenuMissing("GAMES")); return false;
      case 4: Log(n, logline::BadNameInArchive(RandomFileName(rng_))); return false;
      case 5: Log(n, logline::HackAttempt("SYSOP PASSWORD")); return false;
      case 6: Log(n, logline::Culled(RandomFileName(rng_))); return false;
      case 7: Log(n, logline::FileRetired(RandomFileName(rng_))); return false;
      case 8: Log(n, logline::NameChange(p.name)); return false;
      case 9: Log(n, logline::RepeatedLogin()); return false;
      case 10: Log(n, logline::SetAccess(ConfName(rng_.Range(0, 4)), p.name, "RWUD")); return false;
      case 11: Log(n, logline::CarrierLost()); return true;
      case 12: Log(n, logline::Asleep()); return true;
      case 13: Log(n, logline::Recycle()); return true;
      default: Log(n, logline::Ejected()); return true;
    }
  }

  void Door(int n, NodePlay& p) {
    static const std::vector<std::string> doors{"TradeWars", "Legend of the Red Dragon", "BlackJack",
                                                "Usurper", "Global War"};
    int d = rng_.Range(1, static_cast<int>(doors.size()));
    const std::string& name = doors[static_cast<size_t>(d - 1)];
    Log(n, logline::OpeningDoor(d, name));
    Passing(n, p, 17, d, 5, 10, logline::ReturnedFromDoor(name));
  }

  void Action(int n, NodePlay& p) {
    int r = rng_.Range(0, 99);
    if (r < 8) Log(n, logline::Bulletin(rng_.Range(1, 3)));
    else if (r < 20) Download(n, p);
    else if (r < 27) Upload(n, p);
    else if (r < 37) WriteMessage(n, p);
    else if (r < 44) Log(n, logline::MessagesRead(rng_.Range(1, 60)));
    else if (r < 50) Door(n, p);
    else if (r < 58) Remote(n);
    else if (r < 63) Say(n, RandomNodeMessage(rng_));
    else if (r < 67) {
      Log(n, logline::OperatorPaged());
      f_.AppendQueue(t_.ownNode, n, 0, Notice("458", p.name));
      Report(n, "asks for a chat with the SysOp");
      p.chatRequested = true;
      p.waitInviteUntil = Later(30, 45);
    } else if (r < 69) {
      f_.AppendQueue(t_.ownNode, n, 0, Notice(rng_.Pick(std::vector<const char*>{"496", "546", "459"}), ""));
    } else if (r < 72) {
      Passing(n, p, rng_.Pick(std::vector<int>{5, 11, 15}), 0, 3, 6, "");
    } else if (r < 76) {
      if (Rare(n, p)) Logout(n, p);
    } else {
      Misc(n, p);
    }
  }

  const HostFiles& f_;
  const HostTree& t_;
  PlayOptions o_;
  std::ostream& out_;
  Rng rng_;
  std::vector<NodePlay> nodes_;
  double now_ = 0;
  int highestConf_ = 9;
};

}  // namespace

int Play(const HostFiles& files, const PlayOptions& options, std::ostream& out,
         const std::function<bool(int waitMs)>& stop) {
  PlayOptions o = options;
  if (o.speed <= 0) o.speed = 1;
  Player player(files, o, out);
  auto start = Clock::now();
  for (;;) {
    double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (o.seconds > 0 && now >= o.seconds) break;
    player.Step(now);
    if (stop(200)) break;
  }
  player.LogoutAll();
  return 0;
}

}  // namespace tw::sim
