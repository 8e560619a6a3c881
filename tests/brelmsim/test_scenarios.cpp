// The scripted callers against a real monitor on the same tree, stepped
// pass by pass between the caller's polls: every remote function is
// answered, and a chat runs from the invitation to its end.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "brelmsim/player.h"
#include "brelmsim/scenarios.h"
#include "core/lifecycle.h"
#include "nodeevents/chat.h"
#include "support/host_tree.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

// Runs caller and monitor in one thread on one tree. The monitor moves only when the scenario
// calls its wait function, so the two take turns and the tests need no locks.
class ScenarioTest : public ::testing::Test {
 protected:
  // The tree must exist and its monitor folder be entered before the monitor is made and started,
  // and the cycle must have begun before the first pass.
  void SetUp() override {
    sim::HostTreeOptions o = test::SmallTreeOptions();
    o.samplesDir = TW_SAMPLES_DIR;  // help texts and cookies
    tree = test::BuildSmallHostTree(dir.Path(), o);
    test::EnterMonitorFolder(tree);
    mon = std::make_unique<Monitor>(hp.platform);
    StartMonitor(*mon);
    BeginCycle(*mon);
  }
  // One pass of the monitor each time the caller waits.
  std::function<bool(int)> Passes(std::function<void()> sysop = nullptr) {
    // The sysop step runs after the pass, so it sees the state that pass left behind. Returning
    // false lets the scenario go on waiting; it ends by its own rules and not through this
    // function.
    return [this, sysop](int) {
      RunPass(*mon);
      if (sysop) sysop();
      return false;
    };
  }
  std::string Transcript(int node) {
    std::string all;
    for (const auto& l : sim::ReadTranscript(tree, node)) all += l + "\n";
    return all;
  }

  // Members are destroyed from the last to the first: the monitor goes before the platform it was
  // built on, and the temporary folder goes last.
  test::TempDir dir;
  test::HeadlessPlatform hp;
  sim::HostTree tree;
  std::unique_ptr<Monitor> mon;
};

TEST_F(ScenarioTest, ACallerGetsEveryRemoteFunctionAnswered) {
  sim::HostFiles files = test::HostFilesFor(tree);
  sim::ScenarioOptions o;
  o.seconds = 10;
  std::ostringstream out;
  EXPECT_EQ(sim::RemoteScenario(files, 2, o, out, Passes()), 0) << out.str();
  const std::string t = Transcript(2);
  for (const char* s : {"Tarnwick remote functions", "Todays statistics since 00:00", "Visitors the last 24 hours",
                        "Search completed!", "Calling for SysOp... please hold."})
    EXPECT_NE(t.find(s), std::string::npos) << s << "\n" << t;
  EXPECT_NE(out.str().find("SEEK.OUT has"), std::string::npos);
}

TEST_F(ScenarioTest, ACallerChatsWithTheSysOp) {
  sim::HostFiles files = test::HostFilesFor(tree);
  sim::ScenarioOptions o;
  o.seconds = 10;
  o.lines = 2;
  bool invited = false, answered = false;
  // Called after each pass, so the two flags make each action happen once. The invitation waits
  // until the monitor has noticed the login on node 2.
  auto sysop = [&] {
    if (!invited && mon->nodes.State(2).userOn) {
      RequestChat(mon->eventsRoom, 2);
      invited = true;
    }
    // Answers when the chat is with node 2 and the caller's greeting has reached the screen;
    // typing earlier would come before the chat is open.
    if (!answered && mon->events.chatNode == 2 && mon->Screen().Dump().find("Hello SysOp") != std::string::npos) {
      for (char c : std::string("Hi!\r")) ChatKey(mon->eventsRoom, c);
      // 27 is ESC, which ends the chat from the monitor's side.
      ChatKey(mon->eventsRoom, 27);
      answered = true;
    }
  };
  std::ostringstream out;
  EXPECT_EQ(sim::ChatScenario(files, 2, o, out, Passes(sysop)), 0) << out.str();
  EXPECT_TRUE(answered);
  EXPECT_EQ(mon->events.chatNode, 0);
  // Typed just before ESC, and still sent, unchanged.
  EXPECT_NE(Transcript(2).find("kind 255 from 3: Hi!\\x0D"), std::string::npos) << Transcript(2);
}

TEST_F(ScenarioTest, ACallerWhoDropsEndsTheChat) {
  sim::HostFiles files = test::HostFilesFor(tree);
  sim::ScenarioOptions o;
  o.seconds = 10;
  o.lines = 1;
  o.drop = true;
  bool invited = false;
  // This sysop only invites and never types, so the end of the chat has to come from the caller's
  // side.
  auto sysop = [&] {
    if (!invited && mon->nodes.State(2).userOn) {
      RequestChat(mon->eventsRoom, 2);
      invited = true;
    }
  };
  std::ostringstream out;
  EXPECT_EQ(sim::ChatScenario(files, 2, o, out, Passes(sysop)), 0) << out.str();
  // One more pass lets the monitor take in what the caller wrote after its last wait.
  RunPass(*mon);
  EXPECT_EQ(mon->events.chatNode, 0);
  EXPECT_FALSE(mon->nodes.State(2).userOn);
}

}  // namespace
}  // namespace tw
