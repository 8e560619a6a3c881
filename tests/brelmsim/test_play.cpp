#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include "brelmsim/player.h"
#include "brelmsim/simulator.h"
#include "support/host_tree.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

// The entry texts of a node's log, one per 72-byte record.
std::vector<std::string> LogTexts(const sim::HostTree& tree, int node) {
  std::string bytes = test::ReadFileBytes(tree.LogFile(node));
  std::vector<std::string> lines;
  for (size_t i = 0; i + 72 <= bytes.size(); i += 72) lines.push_back(bytes.substr(i + 6, 64));
  return lines;
}

// A fast play against a stand-in monitor that invites every caller to a
// chat: callers log in and out in pairs of notices, accept the invitation
// by chatting with the monitor's node, and nobody is left on at the end.
// The play ends once a caller has entered the chat; its time is only a
// bound that a caller who never takes up the invitation reaches.
TEST(Play, CallersComeChatAndGo) {
  test::TempDir dir;
  sim::HostTree tree = test::BuildSmallHostTree(dir.Path());
  sim::HostFiles files = test::HostFilesFor(tree);
  std::set<int> invited, chatted;
  int logins = 0, logouts = 0;
  auto monitor = [&](int waitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs / 10));
    std::vector<QueueRecord> q;
    EXPECT_TRUE(files.DrainQueue(tree.ownNode, q));
    for (const auto& r : q) {
      int node = r.senderNode;
      if (r.text.rfind("617\x03", 0) == 0) {
        ++logins;
        files.AppendQueue(node, tree.ownNode, 255, ".E/Please enter \"CHAT 3\" to chat with SysOp.");
        invited.insert(node);
      }
      if (r.text.rfind("618\x03", 0) == 0) ++logouts;
    }
    for (int n : invited) {
      HostNodeRecord h;
      if (files.ReadNode(n, h) && h.status == 6 && h.argument == tree.ownNode) chatted.insert(n);
    }
    return !chatted.empty();
  };
  std::vector<size_t> historyLines(static_cast<size_t>(tree.nodeCount + 1));
  for (int n = 1; n <= tree.nodeCount; ++n) historyLines[static_cast<size_t>(n)] = LogTexts(tree, n).size();
  sim::PlayOptions o;
  o.seed = 11;
  o.speed = 30;
  o.seconds = 60;
  std::ostringstream out;
  EXPECT_EQ(sim::Play(files, o, out, monitor), 0);
  monitor(0);
  EXPECT_GT(logins, 0) << out.str();
  EXPECT_EQ(logins, logouts) << out.str();
  EXPECT_FALSE(chatted.empty()) << out.str();
  for (int n = 1; n <= tree.nodeCount; ++n) {
    HostNodeRecord h;
    ASSERT_TRUE(files.ReadNode(n, h));
    EXPECT_EQ(h.status, 0) << "node " << n;
  }
  EXPECT_NE(out.str().find("enters the chat with the SysOp"), std::string::npos);
  // One connect line per call, before its login (a second one would show
  // a stray "Connect detected" or be taken for the next call).
  for (int n = 1; n <= tree.nodeCount; ++n) {
    auto log = LogTexts(tree, n);
    int connects = 0;
    for (size_t i = historyLines[static_cast<size_t>(n)]; i < log.size(); ++i) {
      if (log[i].rfind("------------", 0) == 0) ++connects;
      if (log[i].rfind("Login: ", 0) == 0) {
        EXPECT_EQ(connects, 1) << "node " << n << " line " << i << ": " << log[i];
        connects = 0;
      }
    }
  }
}

}  // namespace
}  // namespace tw
