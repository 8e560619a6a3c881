/*
 * Runs the callers of all nodes but the monitor's own from a single loop without blocking on any
 * of them. Play passes the time since its start to Player::Step, which lets each node act on what
 * is due; delays are kept as play times in NodePlay. A node goes from idle to connected to logged
 * in and back to idle, with an event now and then while idle. Logins and logouts go through the
 * player steps, so a call lives both in NodePlay and in the tree's call file.
 */
#include "simulator.h"

#include <chrono>
#include <vector>

#include "activities.h"
#include "content.h"
#include "loglines.h"
#include "player.h"
#include "stage.h"

namespace tw::sim {
namespace {

using Clock = std::chrono::steady_clock;

class Player {
 public:
  // nodes_ is indexed by the node number itself, hence one slot more than there are nodes; slot 0
  // stays unused.
  Player(const HostFiles& f, const PlayOptions& o, std::ostream& out)
      : s_(f, o, out), nodes_(static_cast<size_t>(f.Tree().nodeCount + 1)) {
    // Staggers the first calls: node 3 with a draw of 4 at speed 2 starts at (4 + 2 x 0.7) / 2 =
    // 2.7 seconds.
    for (int n = 1; n <= s_.t.nodeCount; ++n)
      nodes_[static_cast<size_t>(n)].nextAt = (s_.rng.Range(1, 6) + (n - 1) * 0.7) / s_.o.speed;
  }

  void Step(double now) {
    // Must come first, because Later counts from s_.now.
    s_.now = now;
    for (int n = 1; n <= s_.t.nodeCount; ++n) {
      if (n == s_.t.ownNode) continue;
      NodePlay& p = nodes_[static_cast<size_t>(n)];
      // The queue is read at every step, due or not. nextAt is tested here for offline nodes only;
      // OnlineStep checks its own times.
      if (p.on) {
        Inbox(n, p);
        OnlineStep(n, p);
      } else if (now >= p.nextAt) {
        OfflineStep(n, p);
      }
    }
  }

  void LogoutAll() {
    for (int n = 1; n <= s_.t.nodeCount; ++n) {
      NodePlay& p = nodes_[static_cast<size_t>(n)];
      if (p.on) Logout(n, p);
      // A node in its event has no caller to log out, so its status is reset directly. A node that
      // is merely connected needs nothing, as connecting changes no status.
      if (p.eventUntil > 0) s_.Status(n, 0, 0);
    }
  }

 private:
  void OfflineStep(int n, NodePlay& p) {
    if (!p.connected) {
      // The event set nextAt to the same moment as eventUntil, so getting here with eventUntil set
      // means it is over.
      if (p.eventUntil > 0) {
        p.eventUntil = 0;
        Status(n, 0, 0);
        Report(n, "event done");
        p.nextAt = Later(2, 5);
        return;
      }
      if (s_.rng.Chance(0.08)) {  // the node runs its event now and then
        Status(n, 18, 0);
        Log(n, logline::Event("NIGHTLY MAINT"));
        p.eventUntil = p.nextAt = Later(10, 20);
        return;
      }
      p.connected = true;
      // Speed 0 marks a local caller. 14400 is listed twice and so comes up in 0.9 x 2/5 = 36% of
      // the connects.
      p.speed = s_.rng.Chance(0.1) ? 0 : s_.rng.Pick(std::vector<int>{2400, 9600, 14400, 14400, 28800});
      s_.f.AppendLog(n, NowHHMM(), logline::Connect(p.speed));
      Report(n, "connect");
      p.nextAt = Later(2, 4);
      return;
    }
    int users = s_.f.UserCount();
    std::string name = p.caller;  // tries again after a failed password
    // Record 0 is never drawn below, so with fewer than two users Range(1, users - 1) would be an
    // empty range; a new name is made up instead.
    if (name.empty() && (s_.rng.Chance(0.1) || users < 2)) {
      name = s_.rng.Pick(std::vector<std::string>{"Tom", "Siri", "Ivar", "Jenny"}) + " " +
             s_.rng.Pick(std::vector<std::string>{"Newcomb", "Fresh", "Novak", "Ung"}) + " " +
             std::to_string(s_.rng.Range(10, 99));
    } else if (name.empty()) {
      // The limit of 20 ends the search when every user drawn is deleted or busy.
      for (int tries = 0; tries < 20 && name.empty(); ++tries) {
        int u = s_.rng.Range(1, users - 1);
        UserRecord rec;
        if (s_.f.ReadUser(u, rec) && rec.deleted == 0 && !Busy(rec.name)) name = rec.name;
      }
      if (name.empty()) {  // the caller is still connected and tries again
        p.nextAt = Later(5, 10);
        return;
      }
    }
    // Empty only on the first try. After a failed password or hack line the name is kept, and the
    // next step goes straight to the login, so this happens at most once per connection.
    if (p.caller.empty()) {
      // A wrong password or a hacking attempt comes a little before the login.
      bool failed = s_.rng.Chance(0.12), hack = s_.rng.Chance(0.05);
      if (failed) Log(n, logline::PasswordFailed(name));
      if (hack) Log(n, logline::HackAttempt("SYSOP"));
      if (failed || hack) {
        p.caller = name;
        p.nextAt = Later(2, 4);
        return;
      }
    }
    // Cleared before the login, so a failed one leaves the node idle and its next step starts
    // afresh.
    p.caller.clear();
    p.connected = false;
    const int speed = p.speed;
    const bool local = speed == 0;
    std::string e;
    // The connect line was written when the caller connected.
    if (!HostLogin(s_.f, n, name, speed, s_.rng.Chance(0.8), e, false)) {
      Report(n, "login failed: " + e);
      p.nextAt = Later(10, 20);
      return;
    }
    p.on = true;
    p.user = s_.f.FindUser(name);
    // Cut to 30 like the name in NewUserRecord, so that Busy compares it with the stored form.
    p.name = name.substr(0, 30);
    p.actionsLeft = s_.rng.Range(3, 10);
    p.nextAt = Later(3, 6);
    p.fileArea = false;
    p.fileMinutes = 0;
    Report(n, "login " + name + (local ? " (local)" : " at " + std::to_string(speed)));
  }

  bool Busy(const std::string& name) const {
    for (const auto& p : nodes_)
      if ((p.on && p.name == name) || p.caller == name) return true;
    return false;
  }

  // Reads what arrived for the caller; an invitation to chat is accepted.
  void Inbox(int n, NodePlay& p) {
    std::vector<QueueRecord> got;
    std::string e;
    if (!DrainToTranscript(s_.f, n, &got, e)) return;
    const std::string invite = "CHAT " + std::to_string(s_.t.ownNode);
    for (const auto& q : got) {
      Report(n, "received " + q.text);
      if (p.chatting) s_.f.AppendChatLine(n, "SysOp: " + q.text);
      // Only noted here; OnlineStep accepts it later. Further invitations are ignored while one is
      // pending, so the moment of acceptance does not slip.
      if (!p.chatting && !p.invited && q.text.find(invite) != std::string::npos) {
        p.invited = true;
        p.chatAcceptAt = Later(2, 4);
      }
    }
  }

  void OnlineStep(int n, NodePlay& p) {
    if (p.invited && !p.chatting && s_.now >= p.chatAcceptAt) {
      p.invited = false;
      p.chatting = true;
      std::string e;
      HostChat(s_.f, n, true, e);
      s_.f.AppendChatLine(n, "SysOp chat with " + p.name + " on node " + std::to_string(n));
      Report(n, "enters the chat with the SysOp");
      p.chatUntil = Later(25, 45);
      p.chatLineAt = Later(2, 4);
      return;
    }
    // The chat goes before all else: the return below holds back actions and passing statuses
    // until it is over.
    if (p.chatting) {
      HostNodeRecord own;
      // The chat ends when the monitor shows status 9, or at chatUntil if it never does.
      bool closed = s_.f.ReadNode(s_.t.ownNode, own) && own.status == 9;
      if (closed || s_.now >= p.chatUntil) {
        p.chatting = false;
        std::string e;
        HostChat(s_.f, n, false, e);
        Log(n, logline::ChatEnded());
        p.nextAt = Later(2, 5);
      } else if (s_.now >= p.chatLineAt) {
        std::string line = RandomChatLine(s_.rng) + "\r";
        Say(n, line);
        // The "\r" goes to the monitor but is cut off for the chat log.
        s_.f.AppendChatLine(n, "User : " + line.substr(0, line.size() - 1));
        p.chatLineAt = Later(4, 8);
      }
      return;
    }
    if (p.statusUntil > 0 && s_.now >= p.statusUntil) {
      p.statusUntil = 0;
      Status(n, 1, 0);
      if (!p.afterStatus.empty()) Log(n, p.afterStatus);
      p.afterStatus.clear();
    }
    if (s_.now < p.nextAt) return;
    // A caller who asked for a chat does nothing else until waitInviteUntil; an invitation in that
    // time is taken up further above.
    if (p.chatRequested && s_.now < p.waitInviteUntil) return;
    p.chatRequested = false;
    // Tested before it is lowered: with 3 left there are three more actions, and the fourth time
    // the caller logs out.
    if (p.actionsLeft-- <= 0) {
      Logout(n, p);
      return;
    }
    if (CallerAction(s_, n, p)) {
      Logout(n, p);
      return;
    }
    // When the action started a passing status, Passing has already set nextAt.
    if (p.statusUntil == 0) p.nextAt = Later(3, 9);
  }

  void Logout(int n, NodePlay& p) {
    if (p.chatting) {
      std::string e;
      HostChat(s_.f, n, false, e);
      p.chatting = false;
    }
    CallState s;
    // The file minutes are counted in NodePlay, but HostLogout takes them from the call file, so
    // they must be saved there first.
    if (LoadCallState(s_.t, n, s)) {
      s.fileMinutes = p.fileMinutes;
      SaveCallState(s_.t, n, s);
    }
    std::string e;
    if (!HostLogout(s_.f, n, e))
      Report(n, "logout failed: " + e);
    else
      Report(n, "logout " + p.name);
    p.on = false;
    p.invited = false;
    p.nextAt = Later(4, 15);
  }

  double Later(double lo, double hi) { return s_.Later(lo, hi); }
  void Report(int n, const std::string& what) { s_.Report(n, what); }
  void Log(int n, const std::string& text) { s_.Log(n, text); }
  void Status(int n, int code, int arg) { s_.Status(n, code, arg); }
  void Say(int n, const std::string& text) { s_.Say(n, text); }

  Stage s_;
  std::vector<NodePlay> nodes_;
};

}  // namespace

int Play(const HostFiles& files, const PlayOptions& options, std::ostream& out,
         const std::function<bool(int waitMs)>& stop) {
  PlayOptions o = options;
  // Delays are divided by the speed, so it must be above 0.
  if (o.speed <= 0) o.speed = 1;
  Player player(files, o, out);
  auto start = Clock::now();
  for (;;) {
    double now = std::chrono::duration<double>(Clock::now() - start).count();
    if (o.seconds > 0 && now >= o.seconds) break;
    player.Step(now);
    if (stop(200)) break;
  }
  // Both ways out of the loop pass here, so callers are logged out whether time ran out or stop
  // asked for the end.
  player.LogoutAll();
  return 0;
}

}  // namespace tw::sim
