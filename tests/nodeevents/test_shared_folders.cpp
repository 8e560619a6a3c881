// Another local user who may write the board's shared folders (a BBS run
// under its own account, group-writable folders) puts a link of theirs, or
// a FIFO, where the monitor writes: the login bulletin, SEEK.OUT in a HOLD
// folder, a node's queue, the node-status file, a node log that the trim
// cuts, and TW_$$$, the journal of a cut. Nothing is written through it, a line names the file
// and why, and the monitor goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "board/node_table.h"
#include "logmon/logmon_fixture.h"
#include "nodeevents/remote.h"
#include "nodeevents/remote_fixture.h"
#include "nodeevents/trim.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "platform/head_cut.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class SharedFolders : public test::RemoteFixture {
 protected:
  // The event lines since the mark as one text, wrapped lines joined.
  std::string Said() {
    std::string all;
    for (const std::string& l : Lines()) all += l.substr(l.find_first_not_of(" \xFE")) + " ";
    return all;
  }
  std::string Victim() { return dir.Path() + "/victim"; }
};

TEST_F(SharedFolders, NoWriteGoesThroughAnotherUsersLinkOrIntoAFifo) {
  const std::string log(20 * 72, 'L');
  struct Case {
    const char* what;
    std::string path;
    std::function<void()> write;
  } cases[] = {
      {"bulletin", cfg.bulletinPath + ".GR", [&] { AddBulletinLogin(M().outboundRoom, 1); }},
      {"SEEK.OUT", M().cfg.holdDirs[0] + "SEEK.OUT", [&] { HandleRemoteRequest(M().eventsRoom, "seek modem", 1); }},
      {"queue", QueuePath(2), [&] { SendToNode(M().outboundRoom, 2, 255, "hello"); }},
      {"node-status file", cfg.nodesFilePath, [&] { PublishOwnNode(M().nodeRecords, 1, 0, true); }},
      {"node log", cfg.logFiles[0],
       [&] {
         M().cfg.logMaxLines = 10;
         TrimLogFiles(M().eventsRoom);
       }},
  };
  // Only root can give a link to another user.
  for (const bool link : {true, false}) {
    if (link && geteuid() != 0) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (link ? " as another user's link" : " as a FIFO"));
      test::WriteFileBytes(Victim(), log);
      fs::remove(c.path);
      if (link) {
        fs::create_symlink(Victim(), c.path);
        ASSERT_EQ(lchown(c.path.c_str(), 65534, 65534), 0);
      } else {
        ASSERT_EQ(mkfifo(c.path.c_str(), 0644), 0);
      }
      M().files.refusedFilesNoticed.clear();
      Mark();
      EXPECT_EQ(ExitCode(c.write), -1) << "the monitor goes on";
      EXPECT_EQ(test::ReadFileBytes(Victim()), log) << "nothing went through";
      const std::string why =
          link ? "a link that another user owns, which the monitor does not follow" : "Not a regular file";
      EXPECT_NE(Said().find(c.path + " is not written: " + why), std::string::npos) << Said();
      fs::remove(c.path);
      test::WriteFileBytes(c.path, "");
    }
  }
}

// The journal of a broken-off cut is finished only for one of the board's
// chat files or node logs, as the configuration names them: one that
// another user wrote, naming any other file (or the right file for another
// node), cuts nothing and goes.
TEST_F(SharedFolders, AJournalIsFinishedOnlyForTheFileItsNodeTrims) {
  auto lines = [](int first, int count) {
    std::string s;
    for (int k = first; k < first + count; ++k) s += test::LogRecord("10:00 line " + std::to_string(k));
    return s;
  };
  const std::string log1 = fs::absolute(cfg.logFiles[0]).string();
  struct Case {
    std::string path;
    int node;
    bool finished;
  } cases[] = {{Victim(), 1, false}, {log1, 2, false}, {log1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " for node " + std::to_string(c.node));
    test::WriteFileBytes(c.path, lines(1, 20));
    {
      // A cut broken off once its journal is written.
      SharedFile f;
      ASSERT_EQ(f.Open(c.path, ShareMode::ReadWriteDenyAll, FileRetry{0, 0}), kDosOk);
      std::string kept(10 * 72, '\0');
      CutError err;
      try {
        CutFileHead(
            f, HeadCut{"LOG", c.path, c.node, 1, 10 * 72}, kept, "TW_$$$", 72,
            [](const HeadCut&, CutError&) { return true; }, err,
            [](int step) {
              if (step == 1) throw step;
            });
      } catch (int) {
      }
    }
    ASSERT_TRUE(fs::exists("TW_$$$"));
    Mark();
    EXPECT_TRUE(FinishInterruptedTrim(M().eventsRoom));
    EXPECT_FALSE(fs::exists("TW_$$$"));
    EXPECT_EQ(test::ReadFileBytes(c.path) == lines(11, 10), c.finished);
    EXPECT_EQ(test::ReadFileBytes(c.path) == lines(1, 20), !c.finished);
    EXPECT_EQ(Said().find("TW_$$$ named " + c.path + ", which is no chat file or node log of this board") !=
                  std::string::npos,
              !c.finished)
        << Said();
  }
}

}  // namespace
}  // namespace tw
