/*
 * Checks how a DOS path becomes a Linux one: the drive letter is looked up in a TW_DRIVE_
 * variable, and each further name is matched on disk without regard to case. The fixture builds a
 * small tree in a temporary folder and keeps the variables in a map, which Env() hands to
 * ResolveDosPath and PathCache in place of the real environment. Tests of relative paths change
 * the current folder of the whole process and must put it back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/dospath.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in the string itself, so it needs a writable buffer, and the
    // folder's name is known only after the call.
    std::string tmpl = (fs::temp_directory_path() / "tw_dospath_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // Mixed and MIXED stand side by side, so the tests need a temporary folder on a file system
    // that tells case apart.
    for (const char* d : {"c/BBS/Logs", "c/Mixed", "c/MIXED", "d"}) fs::create_directories(root_ / d);
    // The two user files differ in the case of their extension, so a result also shows in which
    // folder the name was matched.
    for (const char* f : {"c/BBS/USERS.dat", "c/BBS/Logs/callers3", "c/USERS.DAT"}) std::ofstream(root_ / f) << "x";
    vars_["TW_DRIVE_C"] = (root_ / "c").string();
    // The slash at the end must not be doubled in the result: d:\Node1.Dat is expected as
    // d/Node1.Dat.
    vars_["TW_DRIVE_D"] = (root_ / "d").string() + "/";
  }
  void TearDown() override { fs::remove_all(root_); }

  // The lookup reads vars_ at each call, so a PathCache made earlier sees a variable set later. It
  // holds this and must not outlive the fixture.
  EnvLookup Env() {
    return [this](const std::string& name) -> std::optional<std::string> {
      auto it = vars_.find(name);
      if (it == vars_.end()) return std::nullopt;
      return it->second;
    };
  }
  std::string Under(const std::string& rel) const { return (root_ / rel).string(); }

  fs::path root_;
  std::map<std::string, std::string> vars_;
};

// A name that is missing ends the matching: in C:\bbs\NewDir\logs\Sub.Txt, bbs becomes BBS, but
// logs stays as typed although BBS/Logs exists. C:BBS without a backslash counts from the drive's
// root.
TEST_F(DosPathTest, DrivePathsFindTheCaseOnDisk) {
  struct Case {
    const char* dos;
    const char* expected;  // below the temporary root
  } cases[] = {
      {"C:\\BBS\\Users.DAT", "c/BBS/USERS.dat"},
      {"c:\\bbs\\logs\\CALLERS3", "c/BBS/Logs/callers3"},
      {"C:/bbs//users.dat", "c/BBS/USERS.dat"},
      {"C:BBS\\USERS.DAT", "c/BBS/USERS.dat"},
      // What does not exist yet keeps its case, and so does all below it.
      {"C:\\BBS\\New.Log", "c/BBS/New.Log"},
      {"C:\\bbs\\NewDir\\logs\\Sub.Txt", "c/BBS/NewDir/logs/Sub.Txt"},
      // Several entries match: the exact one wins.
      {"C:\\Mixed", "c/Mixed"},
      {"C:\\MIXED", "c/MIXED"},
      {"C:\\", "c"},
      {"d:\\Node1.Dat", "d/Node1.Dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    ResolvedPath r = ResolveDosPath(c.dos, Env());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.path, Under(c.expected));
  }
}

TEST_F(DosPathTest, UnmappedDriveNamesItsVariable) {
  for (const char* dos : {"E:\\BBS\\USERS.DAT", "e:users.dat"}) {
    ResolvedPath r = ResolveDosPath(dos, Env());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.unmappedDrive, 'E');
  }
  // A variable that is set but empty counts as no mapping.
  vars_["TW_DRIVE_F"] = "";
  EXPECT_EQ(ResolveDosPath("F:\\X", Env()).unmappedDrive, 'F');
  EXPECT_EQ(UnmappedDriveNotice('c'), "Drive C: is not mapped; set TW_DRIVE_C to the folder that holds it");
}

TEST_F(DosPathTest, LinuxAndRelativePaths) {
  // A leading slash marks a Linux path, in which a backslash is an ordinary character of a name.
  ResolvedPath abs = ResolveDosPath("/var/Tmp\\odd name", Env());
  EXPECT_TRUE(abs.ok);
  EXPECT_EQ(abs.path, "/var/Tmp\\odd name");

  fs::path saved = fs::current_path();
  fs::current_path(root_ / "c");
  EXPECT_EQ(ResolveDosPath("users.dat", Env()).path, "USERS.DAT");
  EXPECT_EQ(ResolveDosPath("bbs\\LOGS\\Callers3", Env()).path, "BBS/Logs/callers3");
  EXPECT_EQ(ResolveDosPath("Fresh.TXT", Env()).path, "Fresh.TXT");
  // Restored before TearDown deletes the tree the process stands in. The checks above are EXPECTs,
  // so a failing one does not skip this line.
  fs::current_path(saved);
}

TEST_F(DosPathTest, DotDotStopsAtTheDrivesRoot) {
  struct Case {
    const char* dos;
    const char* under;
  } cases[] = {
      {"C:\\..\\..\\etc\\passwd", "c/etc/passwd"},
      {"C:..", "c"},
      {"c:\\bbs\\..\\users.dat", "c/USERS.DAT"},
      {"C:\\BBS\\.\\logs\\..\\..\\BBS\\Logs\\CALLERS3", "c/BBS/Logs/callers3"},
      {"C:\\new\\..\\bbs\\users.dat", "c/BBS/USERS.dat"},
  };
  for (const Case& k : cases) {
    ResolvedPath r = ResolveDosPath(k.dos, Env());
    EXPECT_TRUE(r.ok) << k.dos;
    // Both sides are normalized, so what counts is where the path leads, not how it is spelled.
    EXPECT_EQ(fs::path(r.path).lexically_normal(), fs::path(Under(k.under)).lexically_normal()) << k.dos;
  }
  // Without a drive the path is relative to the current folder and may leave it.
  fs::path saved = fs::current_path();
  fs::current_path(root_ / "c" / "BBS");
  // From c/BBS the parent is c, whose file is USERS.DAT; a match in BBS itself would have given
  // USERS.dat.
  EXPECT_EQ(ResolveDosPath("..\\users.dat", Env()).path, "../USERS.DAT");
  fs::current_path(saved);
}

TEST_F(DosPathTest, CacheKeepsAPathUntilForgotten) {
  PathCache cache(Env());
  EXPECT_EQ(cache.Resolve("C:\\BBS\\Later.dat").path, Under("c/BBS/Later.dat"));
  std::ofstream(root_ / "c/BBS/LATER.DAT") << "x";
  // LATER.DAT is on disk by now and a new lookup would find it, but the cache still answers with
  // the path it kept. Only Forget makes it look again.
  EXPECT_EQ(cache.Resolve("C:\\BBS\\Later.dat").path, Under("c/BBS/Later.dat"));
  cache.Forget("C:\\BBS\\Later.dat");
  EXPECT_EQ(cache.Resolve("C:\\BBS\\Later.dat").path, Under("c/BBS/LATER.DAT"));

  EXPECT_FALSE(cache.Resolve("G:\\X").ok);
  vars_["TW_DRIVE_G"] = Under("d");
  EXPECT_TRUE(cache.Resolve("G:\\X").ok);  // a failure is not kept
}

}  // namespace
}  // namespace tw
