// Change notices through watches on folders: appends, replacements and new
// files mark the watched file; other files in the folder do not.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/file_watch.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

// The zero timeout makes poll return at once, so a quiet descriptor gives false instead of hanging
// the test.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

// Append mode creates a missing file, even for an empty text, which the "create" case relies on.
// The stream closes at the end of the statement, so the write is done on return.
void Append(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

TEST(FileWatch, WritesToTheWatchedFileAreNoticedAndOthersAreNot) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "logs");
  Append(dir / "logs/CALLERS1", "old");
  FileWatcher w;
  const int log = w.Watch(dir / "logs/callers1");  // DOS names ignore case
  const int queue = w.Watch(dir / "logs/MSGQ3");   // not there yet
  ASSERT_GE(log, 0);
  ASSERT_GE(queue, 0);
  EXPECT_FALSE(w.Drain());

  Append(dir / "logs/other.txt", "x");
  // The watch is on the folder, so a write to another file wakes the descriptor too; Drain reads
  // that notice and reports that no watched file changed.
  EXPECT_TRUE(Readable(w.Fd()));
  EXPECT_FALSE(w.Drain());
  EXPECT_FALSE(w.TakeChanged(log));

  struct Case {
    const char* what;
    std::function<void()> act;
    int id;
  };
  // The cases run in this order on the same files. The truncate comes after the rename, so it also
  // shows that the watch goes by name and outlives the replaced file.
  const Case cases[] = {
      {"append", [&] { Append(dir / "logs/CALLERS1", "more"); }, log},
      {"replace by rename",
       [&] {
         Append(dir / "logs/new.tmp", "replaced");
         std::rename((dir / "logs/new.tmp").c_str(), (dir / "logs/CALLERS1").c_str());
       },
       log},
      {"create", [&] { Append(dir / "logs/MSGQ3", ""); }, queue},
      {"truncate", [&] { std::filesystem::resize_file(dir / "logs/CALLERS1", 0); }, log},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(w.Drain()) << c.what;
    EXPECT_TRUE(w.TakeChanged(c.id)) << c.what;
    EXPECT_FALSE(w.TakeChanged(c.id)) << c.what << ": the mark is taken once";
    // A change must mark its own file alone, though both files share one folder.
    EXPECT_FALSE(w.TakeChanged(c.id == log ? queue : log)) << c.what;
  }
  EXPECT_FALSE(Readable(w.Fd()));
}

TEST(FileWatch, AFolderThatGoesAwayMarksItsFilesAndEndsTheirWatch) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "q");
  FileWatcher w;
  const int id = w.Watch(dir / "q/MSGQ1");
  ASSERT_TRUE(w.Watched(id));
  std::filesystem::remove_all(dir / "q");
  // Losing the folder counts as a change, so the caller looks at the file once more before the
  // watch is gone.
  EXPECT_TRUE(w.Drain());
  EXPECT_TRUE(w.TakeChanged(id));
  EXPECT_FALSE(w.Watched(id)) << "its file is polled from now on";
}

TEST(FileWatch, AMissingFolderCannotBeWatched) {
  test::TempDir dir;
  FileWatcher w;
  EXPECT_EQ(w.Watch(dir / "none/MSGQ1"), -1);
  // The -1 of a failed Watch can be passed on as an id: it reads as not watched and never changed.
  EXPECT_FALSE(w.Watched(-1));
  EXPECT_FALSE(w.TakeChanged(-1));
}

}  // namespace
}  // namespace tw
