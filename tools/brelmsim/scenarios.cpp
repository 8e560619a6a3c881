/*
 * Plays two scripted callers from login to result and returns 0 or 1. Both make sure the node has
 * a call, then alternate between sending through the player steps and AwaitReply, which polls the
 * node's queue. Each poll empties that queue, so a text used up by one wait cannot satisfy a later
 * one, and the order of the waits matters.
 */
#include "scenarios.h"

#include <chrono>
#include <vector>

#include "player.h"

namespace tw::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the node's queue brings a text that satisfies done (or any
// text when done is empty); every text that arrives is printed.
bool AwaitReply(const HostFiles& f, int node, double seconds, std::ostream& out, const std::function<bool(int)>& stop,
                const std::function<bool(const QueueRecord&)>& done) {
  // The steady clock keeps the limit unaffected by changes of the system time; 0.2 seconds become
  // 200 ms.
  const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  while (Clock::now() < until) {
    std::vector<QueueRecord> got;
    std::string e;
    if (!DrainToTranscript(f, node, &got, e)) return false;
    bool ok = false;
    // Goes on after a match, because the whole batch has already left the queue and the rest would
    // otherwise go unprinted.
    for (const auto& q : got) {
      out << "  " << TranscriptLine(q) << std::endl;
      ok = ok || !done || done(q);
    }
    if (ok) return true;
    // stop is also the pause between polls. False therefore has three causes: the time ran out,
    // the caller was stopped, or the queue could not be read.
    if (stop(200)) return false;
  }
  return false;
}

bool Contains(const QueueRecord& q, const std::string& s) { return q.text.find(s) != std::string::npos; }

// Logs the named caller in unless the node has one already.
bool EnsureCaller(const HostFiles& f, int node, const ScenarioOptions& o, std::ostream& out) {
  // A call already on the node is kept whoever it belongs to, so the caller need not be o.name.
  CallState s;
  if (LoadCallState(f.Tree(), node, s)) return true;
  std::string e;
  if (!HostLogin(f, node, o.name, 14400, true, e)) {
    out << "login failed: " << e << std::endl;
    return false;
  }
  out << "login " << o.name << " on node " << node << std::endl;
  return true;
}

}  // namespace

int RemoteScenario(const HostFiles& f, int node, const ScenarioOptions& o, std::ostream& out,
                   const std::function<bool(int)>& stop) {
  if (!EnsureCaller(f, node, o, out)) return 1;
  // The greeting comes first; what is asked is answered after it.
  AwaitReply(f, node, 5, out, stop, nullptr);
  struct Ask {
    std::string text;
    std::function<bool(const QueueRecord&)> done;
  };
  // A request without a test is met by the first text that arrives. The others pass over texts
  // until one holds the phrase, so early SEEK messages do not end the wait.
  const std::vector<Ask> asks{
      {"HELP", nullptr},
      {"STAT T", [](const QueueRecord& q) { return Contains(q, "Mins used in file areas"); }},
      {"STAT D V", [](const QueueRecord& q) { return Contains(q, "01  03  05"); }},
      {"JOKE", nullptr},
      {"SEEK " + o.seekWords, [](const QueueRecord& q) { return Contains(q, "Check your HOLD directory"); }},
      {"CALL " + o.callPassword, nullptr},
  };
  int unanswered = 0;
  for (const auto& a : asks) {
    out << "asks " << a.text << std::endl;
    std::string e;
    if (!HostSay(f, node, a.text, e)) {
      out << "cannot send: " << e << std::endl;
      return 1;
    }
    // A missing answer is counted and the next request still goes out, whereas a failed send ends
    // the run.
    if (!AwaitReply(f, node, o.seconds, out, stop, a.done)) {
      out << "no answer to " << a.text << std::endl;
      ++unanswered;
    }
  }
  std::vector<std::string> lines;
  const bool seekOut = ReadTextLines(f.Tree().Resolve(f.Tree().HoldRecordPath(node) + "SEEK.OUT"), f.Retry(), lines);
  out << (seekOut ? "SEEK.OUT has " + std::to_string(lines.size()) + " lines" : std::string("no SEEK.OUT"))
      << std::endl;
  return unanswered == 0 && seekOut ? 0 : 1;
}

int ChatScenario(const HostFiles& f, int node, const ScenarioOptions& o, std::ostream& out,
                 const std::function<bool(int)>& stop) {
  if (!EnsureCaller(f, node, o, out)) return 1;
  // With own node 3 this looks for "CHAT 3" anywhere in the text.
  const std::string invite = "CHAT " + std::to_string(f.Tree().ownNode);
  out << "waiting for the invitation" << std::endl;
  if (!AwaitReply(f, node, o.seconds, out, stop, [&](const QueueRecord& q) { return Contains(q, invite); })) {
    out << "no invitation" << std::endl;
    return 1;
  }
  std::string e;
  if (!HostChat(f, node, true, e)) return 1;
  out << "invited; enters the chat" << std::endl;
  static const char* kLines[] = {"Hello SysOp, thanks for the invitation!",
                                 "I wondered about the supercalifragilisticexpialidocious file area",
                                 "Could you raise my download limit a little?", "Bye for now"};
  // The four lines repeat in turn: the fifth (i = 4) is the first again.
  for (int i = 0; i < o.lines; ++i) {
    const std::string line = kLines[i % 4];
    if (!HostSay(f, node, line + "\r", e)) return 1;
    out << "types " << line << std::endl;
    // Spaces the typed lines and prints what the SysOp sends; silence is no failure here.
    AwaitReply(f, node, 1, out, stop, nullptr);
  }
  // No HostChat(false) comes first, so the node goes from status 6 straight to 0, as when a line
  // is lost.
  if (o.drop) {
    out << "drops out of the chat" << std::endl;
    return HostLogout(f, node, e) ? 0 : 1;
  }
  // The SysOp ends the chat: the monitor shows itself as exited (status 9)
  // and, once it has given up waiting, as waiting for nobody.
  const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long long>(o.seconds * 1000));
  HostNodeRecord own;
  // A record that cannot be read counts as not ended, and the loop below asks again.
  auto ended = [&] {
    return f.ReadNode(f.Tree().ownNode, own) && (own.status == 9 || (own.status == 10 && own.argument != node));
  };
  while (Clock::now() < until && !ended()) {
    AwaitReply(f, node, 0.2, out, stop, nullptr);
    if (stop(0)) break;
  }
  // Asked once more, since the loop can also end by time or stop. The result depends on the
  // monitor's state, not on how the loop ended.
  const bool closed = ended();
  HostChat(f, node, false, e);
  out << (closed ? "the SysOp ended the chat; leaves it" : "the SysOp did not end the chat; leaves it") << std::endl;
  return closed ? 0 : 1;
}

}  // namespace tw::sim
