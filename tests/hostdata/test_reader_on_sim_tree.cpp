// The reader and the views on a whole tree as the host substitute builds
// it: replies, quotes, private and killed messages, resumes, uploads and
// node logs, all readable without one error line.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "core/lifecycle.h"
#include "hostdata/message_reader.h"
#include "hostdata/views.h"
#include "nodeevents/trim.h"
#include "outbound/filedir.h"
#include "support/host_tree.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

class OnSimTree : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::HostTreeOptions o = test::SmallTreeOptions();
    o.users = 12;
    o.messages = 20;
    o.files = 60;
    o.logLines = 30;
    tree = test::BuildSmallHostTree(dir.Path(), o);
    test::EnterMonitorFolder(tree);
    StartMonitor(m);
    mark = m.screen.scroll.write;
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    const auto& sb = m.screen.scroll;
    for (int k = mark; k != sb.write; k = k % static_cast<int>(sb.ring.size()) + 1)
      out.push_back(test::Visible(m.screen.scroll.ring[static_cast<size_t>(k - 1)]));
    mark = m.screen.scroll.write;
    return out;
  }
  static int Count(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const auto& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }

  test::TempDir dir;
  sim::HostTree tree;
  test::HeadlessPlatform hp;
  Monitor m{hp.platform};
  int mark = 1;
};

TEST_F(OnSimTree, EveryMessageOfEveryConference) {
  int shown = 0, replies = 0;
  for (int c = 0; c <= 9; ++c) {
    for (int n = 1; n <= 20; ++n) {
      ShowMessage(m.hostDataRoom, c, n);
      auto l = Lines();
      EXPECT_EQ(Count(l, "Error : "), 0) << c << "/" << n;
      shown += Count(l, "Msg #" + std::to_string(n) + " ");
      if (m.hostData.ring.currentReplyTo != 0) {
        ShowReferencedMessage(m.hostDataRoom);
        auto parent = Lines();
        EXPECT_EQ(Count(parent, "Error : "), 0);
        replies += Count(parent, "Info   : ");
      }
    }
  }
  EXPECT_EQ(shown, 200);
  EXPECT_GT(replies, 0);
}

TEST_F(OnSimTree, ResumesUploadsLogsAndToSysOp) {
  auto users = test::HostFilesFor(tree);
  int resumes = 0, uploads = 0;
  for (int u = 0; u < users.UserCount(); ++u) {
    UserRecord rec;
    ASSERT_TRUE(users.ReadUser(u, rec));
    if (rec.deleted) continue;
    ShowResume(m.hostDataRoom, rec.name);
    auto l = Lines();
    EXPECT_EQ(Count(l, "Error : "), 0) << rec.name;
    resumes += Count(l, "Conf   : Resumes");
    ShowUploads(m.outboundRoom, rec.name);
    l = Lines();
    EXPECT_EQ(Count(l, "Actual stats for "), 1) << rec.name;
    uploads += Count(l, "Total files still in FILDIR : ") && Count(l, "No files found...") == 0;
  }
  EXPECT_GT(resumes, 0);
  EXPECT_GT(uploads, 0);

  ShowNodeLog(m.hostDataRoom, 1, 4);
  auto l = Lines();
  EXPECT_EQ(l[1], "User log for node 1:");
  EXPECT_GT(Count(l, "Login:"), 0);

  ShowToSysOpMessages(m.hostDataRoom);
  l = Lines();
  EXPECT_EQ(Count(l, "No new messages to SysOp"), 0);
  EXPECT_GT(Count(l, "From "), 0);
}

}  // namespace
}  // namespace tw
