/*
 * Builds small host trees in temporary folders and reads them back as raw bytes, checking the
 * files against the options and against each other. The tests take a tree from the builder, get
 * real paths from its accessors, and decode records with the monitor's own record types, so writer
 * and reader must agree on the layouts. Further tests cover DOS path translation, the copied
 * sample texts, options and folders that must be refused, and name generation for a large user
 * base.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "brelmsim/commands.h"
#include "brelmsim/content.h"
#include "brelmsim/hostfiles.h"
#include "brelmsim/rng.h"
#include "common/bytestr.h"
#include "common/host_config.h"
#include "common/lecodec.h"
#include "common/name_key.h"
#include "config/record/config_record.h"
#include "support/host_tree.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

using test::ReadFileBytes;

// Gives -1 for a file that cannot be sized, so a missing file differs from an empty one. The queue
// and log checks that expect 0 therefore also prove that the file exists.
int64_t SizeOf(const std::string& path) {
  std::error_code ec;
  auto s = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<int64_t>(s);
}

// The parameter goes into dosPaths: true for DOS style paths, false for Linux ones.
class HostTreeTest : public ::testing::TestWithParam<bool> {};

// Both path styles give a tree whose files have the documented sizes and
// whose records agree with each other.
TEST_P(HostTreeTest, FilesAreCompleteAndConsistent) {
  test::TempDir dir;
  sim::HostTreeOptions o = test::SmallTreeOptions();
  o.dosPaths = GetParam();
  o.users = 12;
  o.messages = 6;
  o.files = 8;
  o.logLines = 9;
  o.nodeCount = 5;
  o.ownNode = 2;
  sim::HostTree t = test::BuildSmallHostTree(dir.Path(), o);
  ASSERT_FALSE(t.UsersDat().empty());

  // users.dat and users.idx: one record and one key per user, the keys the host's.
  std::string users = ReadFileBytes(t.UsersDat()), idx = ReadFileBytes(t.UsersIdx());
  // These two sizes must be asserted before the loop, which reads 12 records and 12 keys through
  // raw pointers with no bounds check of its own.
  ASSERT_EQ(users.size(), 12u * UserRecord::kSize);
  ASSERT_EQ(idx.size(), 12u * 2);
  int deleted = 0;
  for (size_t i = 0; i < 12; ++i) {
    UserRecord u;
    u.Load(reinterpret_cast<const uint8_t*>(users.data()) + i * UserRecord::kSize);
    // Keys are two bytes each in record order, so the key of record 3 sits at bytes 6 and 7.
    EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(idx.data()), i * 2), HostNameKey(u.name)) << u.name;
    EXPECT_NE(u.Membership(0), 0xFFFF) << "everybody is a member of conference 0";
    deleted += u.deleted != 0;
    if (i == 0) {
      EXPECT_TRUE(u.Access(0) & kAccessZ) << "record 0 is the SysOp";
    }
  }
  EXPECT_EQ(deleted, 1);

  // The host configuration names the tree's own files.
  HostConfigRecord h;
  std::string hb = ReadFileBytes(t.HostConfigFile());
  // The copy below writes as many bytes as the file holds, so the size must be exactly one record
  // first.
  ASSERT_EQ(hb.size(), HostConfigRecord::kSize);
  std::copy(hb.begin(), hb.end(), h.Data());
  EXPECT_EQ(h.FormatMark(), 'B');
  // DataDir() ends in its separator, as the file name is appended directly. Resolve turns the path
  // as the host writes it into the one the test can open.
  EXPECT_EQ(t.Resolve(h.DataDir() + "users.dat"), t.UsersDat());
  EXPECT_EQ(t.Resolve(h.NodesFilePath()), t.NodesFile());
  bool resume = false, fileInfo = false;
  for (int c = 0; c <= h.HighestConference(); ++c) {
    // The mask keeps bits 7 and 3. Flags of 0x81 give 0x80, bit 7 alone, and count for resume;
    // flags of 0x8A give 0x88, both bits, and count for fileInfo. One conference cannot satisfy
    // both, so the tree needs at least two.
    resume = resume || (h.ConferenceFlags(c) & 0x88) == 0x80;
    fileInfo = fileInfo || (h.ConferenceFlags(c) & 0x88) == 0x88;
  }
  EXPECT_TRUE(resume && fileInfo);

  // Message bases: index, headers and texts agree; replies are linked both ways.
  for (int c = 0; c <= h.HighestConference(); ++c) {
    std::string hdrs = ReadFileBytes(t.ConferenceFile("message.", c));
    std::string mindex = ReadFileBytes(t.ConferenceFile("mindex.", c));
    int64_t textSize = SizeOf(t.ConferenceFile("mtext.", c));
    ASSERT_EQ(hdrs.size(), 6u * MessageHeader::kSize) << c;
    ASSERT_EQ(mindex.size(), 6u * 2) << c;
    std::vector<MessageHeader> m(6);
    for (size_t i = 0; i < 6; ++i) {
      m[i].Load(reinterpret_cast<const uint8_t*>(hdrs.data()) + i * MessageHeader::kSize);
      EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(mindex.data()), i * 2), m[i].number);
      EXPECT_LE(m[i].textPosition + m[i].textLength, textSize);
    }
    for (const auto& msg : m) {
      // 0xFFFF marks a message without replies. Any other value must be the number of a message in
      // the same conference whose replyTo points back here.
      if (msg.firstReply == 0xFFFF) continue;
      bool found = false;
      for (const auto& r : m) found = found || (r.number == msg.firstReply && r.replyTo == msg.number);
      EXPECT_TRUE(found) << "conference " << c << " message " << msg.number;
    }
  }

  EXPECT_EQ(SizeOf(t.Fildir()), 8 * static_cast<int64_t>(FileRecord::kSize));
  EXPECT_EQ(SizeOf(t.NodesFile()), 5 * static_cast<int64_t>(HostNodeRecord::kSize));
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(SizeOf(t.QueueFile(n)), 0) << n;
    // The own node's log exists but is empty; each other node has 9 records of 72 bytes, 648 in
    // all.
    EXPECT_EQ(SizeOf(t.LogFile(n)), n == 2 ? 0 : 9 * 72) << n;
    if (n != 2) {  // whole calls: every login has its logout, the last line is one
      std::string log = test::ReadFileBytes(t.LogFile(n));
      int open = 0;
      for (size_t i = 0; i + 72 <= log.size(); i += 72) {
        // The text is the 64 characters after a 6-character prefix, which leaves two bytes of the
        // 72-byte record.
        std::string e = log.substr(i + 6, 64);
        if (e.rfind("Login: ", 0) == 0) {
          // The old value is compared, so a login must find no call open. A second login before a
          // logout would find 1 and fail, just as a logout with no call open would find 0 below.
          EXPECT_EQ(open++, 0) << n << ": " << e;
        }
        if (e.rfind("Logout: ", 0) == 0) {
          EXPECT_EQ(open--, 1) << n << ": " << e;
        }
      }
      EXPECT_EQ(open, 0) << "node " << n << " ends inside a call";
      // With 648 bytes the last record starts at 576 and its text at 582.
      EXPECT_EQ(log.substr(log.size() - 72 + 6, 8), "Logout: ") << n;
    }
    EXPECT_TRUE(std::filesystem::is_directory(t.HoldDir(n))) << n;
  }

  // TW_CFG names the same files and the node setting.
  ConfigRecord cfg = test::TreeConfig(t);
  EXPECT_EQ(cfg.nodeCount, 5);
  EXPECT_EQ(cfg.ownNode, 2);
  EXPECT_EQ(t.Resolve(cfg.dataDir + "fildir"), t.Fildir());
  EXPECT_EQ(t.Resolve(cfg.queueDir + "MSGQ4"), t.QueueFile(4));
  // logFiles counts from 0 and nodes from 1, so entry 3 belongs to node 4.
  EXPECT_EQ(t.Resolve(cfg.logFiles[3]), t.LogFile(4));
  EXPECT_EQ(t.Resolve(cfg.hostConfigPath), t.HostConfigFile());
  // Character n of the view stands for node n, so the 0 in second place leaves out the own node,
  // 2.
  EXPECT_EQ(cfg.constantView.substr(0, 6), "101111");
  // The resume conference must be one with bit 7 set and bit 3 clear, not merely any conference.
  EXPECT_EQ(h.ConferenceFlags(cfg.resumeConference) & 0x88, 0x80);

  // A later run finds the same tree.
  sim::HostTree again;
  // This tree object starts out blank, so the paths and own node compared below can only come from
  // what OpenHostTree found in the folder.
  std::string error;
  ASSERT_TRUE(sim::OpenHostTree(dir.Path(), again, error)) << error;
  EXPECT_EQ(again.UsersDat(), t.UsersDat());
  EXPECT_EQ(again.LogFile(5), t.LogFile(5));
  EXPECT_EQ(again.ownNode, 2);
}

INSTANTIATE_TEST_SUITE_P(PathStyles, HostTreeTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "DosPaths" : "LinuxPaths"; });

TEST(HostTree, DosPathsResolveThroughTheDriveFolder) {
  test::TempDir dir;
  sim::HostTreeOptions o = test::SmallTreeOptions();
  o.dosPaths = true;
  sim::HostTree t = test::BuildSmallHostTree(dir.Path(), o);
  // dataDir keeps the DOS spelling, while UsersDat() gives the real path below the drive folder.
  EXPECT_EQ(t.dataDir, "C:\\BBS\\DATA\\");
  EXPECT_EQ(t.UsersDat().rfind(t.driveC + "/", 0), 0u) << t.UsersDat();
  ConfigRecord cfg;
  ASSERT_TRUE(LoadConfigFile(t.TwCfg(), cfg));
  EXPECT_EQ(cfg.holdDirs[0], "C:\\BBS\\HOLD1\\");
  EXPECT_EQ(cfg.logFiles[2], "C:\\BBS\\LOGS\\callers3");
}

TEST(HostTree, SamplesGoToTheMonitorFolder) {
  test::TempDir dir;
  sim::HostTreeOptions o = test::SmallTreeOptions();
  o.samplesDir = TW_SAMPLES_DIR;
  sim::HostTree t = test::BuildSmallHostTree(dir.Path(), o);
  for (const char* f : {"TW_HELP", "TW_STAT", "TW_SEEK", "cookies.txt", "sample.scr"})
    EXPECT_GT(SizeOf(t.monitorDir + "/" + f), 0) << f;
  int64_t coo = SizeOf(t.monitorDir + "/TW_COO");
  EXPECT_GT(coo, 0);
  // TW_COO is made of 73-byte records; a remainder would mean one was cut short.
  EXPECT_EQ(coo % 73, 0);
  // Every language of its users has the three texts that callers ask for
  // (HELP, STAT, SEEK); Norwegian its own, the others the default ones.
  sim::HostFiles files(t, FileRetry{10, 100});
  std::set<char> languages;
  UserRecord u;
  // Users with language 0 are left out, since there is no letter to form a file extension from.
  // The set keeps each remaining letter once.
  for (int n = 0; n < files.UserCount(); ++n)
    if (files.ReadUser(n, u) && u.language != 0) languages.insert(static_cast<char>(u.language));
  // With a single language the loop below could not compare Norwegian texts with default ones.
  EXPECT_GT(languages.size(), 1u);
  for (char key : languages)
    for (const std::string stem : {"TW_HELP", "TW_STAT", "TW_SEEK"}) {
      const std::string text = test::ReadFileBytes(t.monitorDir + "/" + stem + "." + key);
      EXPECT_EQ(text, test::ReadFileBytes(std::string(TW_SAMPLES_DIR) + "/" + stem + (key == 'N' ? ".N" : "")))
          << stem << "." << key;
    }
}

TEST(HostTree, RefusesWhatCannotWork) {
  test::TempDir dir;
  sim::HostTree t;
  std::string error;
  sim::HostTreeOptions o = test::SmallTreeOptions();
  o.ownNode = 5;
  EXPECT_FALSE(sim::BuildHostTree(dir.Path(), o, t, error));
  // Fresh options take back the refused own node, so the folder's length is what fails next.
  o = test::SmallTreeOptions();
  std::string deep = dir.Path() + "/a-folder-far-too-deep-for-forty";
  EXPECT_FALSE(sim::BuildHostTree(deep, o, t, error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  EXPECT_FALSE(sim::OpenHostTree(dir.Path() + "/nothing", t, error));
}

TEST(HostTree, FortyThousandUsersGetDistinctNamesThatFit) {
  sim::Rng rng(7);
  const std::vector<std::string> names = sim::UserNames(40000, rng);
  ASSERT_EQ(names.size(), 40000u);
  // The set drops duplicates, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& n : names) EXPECT_LE(n.size(), 30u) << n;
}

TEST(HostTree, InitRefusesANodeMapTheMonitorWouldRefuse) {
  test::TempDir dir;
  auto noStop = [](int) { return true; };
  struct Case {
    const char* view;
    int code;
  } cases[] = {
      {"111111111111", 2},           // eleven nodes shown
      {"0010", 2},                   // only the own node (3)
      {"1x11", 2},                   // not a switchboard
      {"111111111111111111111", 2},  // 21 characters
      {"1111111111101", 0},          // node 3 is the own node and node 13 does not exist: ten shown
  };
  // The own node is not counted and ten shown nodes are the most accepted. Twelve 1s less node 3
  // make eleven, which is refused. In the last view nodes 1 to 11 are on, less node 3 makes ten,
  // and position 13 lies beyond the 12 nodes, so it passes.
  for (const Case& c : cases) {
    std::ostringstream out, err;
    // The index of the case names its folder, t0 to t4, so no case meets what another one left
    // behind.
    const std::string where = dir.Path() + "/t" + std::to_string(&c - cases);
    EXPECT_EQ(sim::RunCommand({"init", where, "--nodes", "12", "--own", "3", "--users", "12", "--view", c.view}, out,
                              err, noStop),
              c.code)
        << c.view << ": " << err.str();
  }
}

}  // namespace
}  // namespace tw
