// Tarnsweep on a small host tree whose records are built by hand: the
// nine-versus-ten rule, the message and file cases, a record that the host
// rewrites during the sweep, and the errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/host_config.h"
#include "common/lecodec.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "utils/tarnsweep/tarnsweep.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

std::string UserBytes(const std::string& name, bool killed) {
  std::string r(1024, '\x11');  // bytes the sweep must never touch
  r[0] = static_cast<char>(name.size());
  r.replace(1, name.size(), name);
  r[275] = killed ? 1 : 0;
  return r;
}

std::string MessageBytes(int16_t author, int16_t addressee, uint8_t state = 0, char fill = 'm') {
  std::string r(62, fill);
  auto* b = reinterpret_cast<uint8_t*>(r.data());
  PutU8(b, 2, state);
  PutI16(b, 4, author);
  PutI16(b, 6, addressee);
  return r;
}

std::string FileBytes(uint16_t uploader, uint16_t receiver, uint8_t notify = 1) {
  std::string r(256, 'f');
  auto* b = reinterpret_cast<uint8_t*>(r.data());
  PutU16(b, 125, uploader);
  PutU16(b, 127, receiver);
  PutU8(b, 141, notify);
  return r;
}

class SweepTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  std::string out;
  std::function<void(const std::string&)> onOut;  // a test's look at the run as it goes
  bool terminal = true;

  // Users: 0 the SysOp, then `killed` killed users, then living ones up to
  // 20 records; highest conference 2 (MESSAGE.00 to .02) plus a stray
  // MESSAGE.03 that must stay as it is.
  void Build(int killed) {
    std::filesystem::create_directories(dir / "bbs/data");
    HostConfigRecord h;
    h.SetDataDir("C:\\BBS\\DATA\\");
    h.SetHighestConference(2);
    WriteFileBytes(dir / "bbs/brelm.cfg", std::string(reinterpret_cast<const char*>(h.Data()), h.kSize));
    std::string users = UserBytes("Sam Sysop", false);
    for (int i = 1; i < 20; ++i) users += UserBytes("User " + std::to_string(i), i <= killed);
    WriteFileBytes(Data("users.dat"), users);
    for (int c = 0; c <= 3; ++c) WriteFileBytes(Data("message.0" + std::to_string(c)), MessageBytes(1, -1));
    WriteFileBytes(Data("fildir"), FileBytes(1, 0));
  }
  std::string Data(const std::string& name) { return dir / ("bbs/data/" + name); }
  int Sweep(const std::vector<std::string>& args = {"C:\\BBS\\BRELM.CFG"}) {
    out.clear();
    SweepIo io{[this](const std::string& s) {
                 out += s;
                 if (onOut) onOut(s);
               },
               [this](const std::string& name) -> std::optional<std::string> {
                 if (name == "TW_DRIVE_C") return dir.Path();
                 return std::nullopt;
               },
               FileRetry{1, 2}, terminal};
    return RunTarnsweep(args, io);
  }
};

TEST_F(SweepTest, NineKilledUsersAreReportedAndNothingIsSwept) {
  Build(9);
  const std::string before = ReadFileBytes(Data("message.00")) + ReadFileBytes(Data("fildir"));
  EXPECT_EQ(Sweep(), 0);
  EXPECT_EQ(out, "\nTarnsweep startup\n" + std::string(15, '\xC4') + "\n\n" + "........." +
                     "\n\nCan free your system from 9 killed users\nNo need to compress userfile.\n\n");
  EXPECT_EQ(ReadFileBytes(Data("message.00")) + ReadFileBytes(Data("fildir")), before);
}

TEST_F(SweepTest, TenKilledUsersSweepMessagesAndFiles) {
  Build(10);
  // Record 11 is the host's statistics record: killed, neither counted nor
  // dotted, but its references are cleared all the same.
  std::string users = ReadFileBytes(Data("users.dat"));
  users.replace(11 * 1024, 1024, UserBytes("*killedstatistics*", true));
  WriteFileBytes(Data("users.dat"), users);
  const std::string msgs = MessageBytes(3, -1) +      // killed to all: author 0, state 2
                           MessageBytes(12, 13, 1) +  // two living users: untouched
                           MessageBytes(12, 4) +      // to a killed user
                           MessageBytes(5, 6) +       // both killed
                           MessageBytes(11, 0) +      // the statistics record
                           MessageBytes(20, 25) +     // not record numbers of the user file
                           MessageBytes(-1, -7);
  WriteFileBytes(Data("message.00"), msgs);
  WriteFileBytes(Data("message.02"), MessageBytes(0, 2));
  WriteFileBytes(Data("message.03"), MessageBytes(2, 2));  // above the highest conference
  WriteFileBytes(Data("fildir"), FileBytes(2, 0) + FileBytes(12, 3) + FileBytes(13, 14) + FileBytes(40000, 15));
  const std::string usersBefore = ReadFileBytes(Data("users.dat"));

  EXPECT_EQ(Sweep(), 0);
  std::string progress = "\nMessage updates :      0";
  for (int n = 1; n <= 6; ++n) progress += "\b\b\b\b\b\b     " + std::to_string(n);
  progress += "\n\nFile updates    :      0";
  for (int n = 1; n <= 2; ++n) progress += "\b\b\b\b\b\b     " + std::to_string(n);
  EXPECT_EQ(out, "\nTarnsweep startup\n" + std::string(15, '\xC4') + "\n\n" + std::string(10, '.') +
                     "\n\nCan free your system from 10 killed users\n" + progress +
                     "\n\nTarnsweep ends. All killed users (max 250 at a time) can now be\n"
                     "removed using \"! PUS\" in Brelm\n\n");
  EXPECT_EQ(ReadFileBytes(Data("message.00")), MessageBytes(0, -1, 2) + MessageBytes(12, 13, 1) +
                                                   MessageBytes(12, 0, 2) + MessageBytes(0, 0, 2) +
                                                   MessageBytes(0, 0, 2) + MessageBytes(20, 25) + MessageBytes(-1, -7));
  EXPECT_EQ(ReadFileBytes(Data("message.01")), MessageBytes(0, -1, 2));
  EXPECT_EQ(ReadFileBytes(Data("message.02")), MessageBytes(0, 0, 2));
  EXPECT_EQ(ReadFileBytes(Data("message.03")), MessageBytes(2, 2));
  EXPECT_EQ(ReadFileBytes(Data("fildir")),
            FileBytes(0, 0, 0) + FileBytes(12, 0, 1) + FileBytes(13, 14) + FileBytes(40000, 15));
  EXPECT_EQ(ReadFileBytes(Data("users.dat")), usersBefore);
}

// In a pipe or a cron job's mail the counters are plain lines with their
// final counts, also when an error ends the sweep half-way.
TEST_F(SweepTest, WithoutATerminalTheCountsAreWrittenOnceWhenFinal) {
  terminal = false;
  Build(10);
  EXPECT_EQ(Sweep(), 0);
  EXPECT_EQ(out.find('\b'), std::string::npos) << out;
  EXPECT_NE(out.find("killed users\n\nMessage updates :      3\n\nFile updates    :      1\n\nTarnsweep ends."),
            std::string::npos)
      << out;
  Build(10);
  std::filesystem::remove(Data("message.01"));
  EXPECT_EQ(Sweep(), 1);
  EXPECT_NE(out.find("\nMessage updates :      1\nError #6!\n"), std::string::npos) << out;
}

TEST_F(SweepTest, TheHighestConferenceNeedsNoFile) {
  Build(10);
  std::filesystem::remove(Data("message.02"));
  EXPECT_EQ(Sweep(), 0) << out;
  EXPECT_EQ(ReadFileBytes(Data("message.00")), MessageBytes(0, -1, 2));
  EXPECT_EQ(ReadFileBytes(Data("message.01")), MessageBytes(0, -1, 2));
  EXPECT_FALSE(FileExists(Data("message.02")));
  EXPECT_EQ(ReadFileBytes(Data("message.03")), MessageBytes(1, -1));
}

TEST_F(SweepTest, ALinuxDataFolderIsSweptUnderTheHostsFileNames) {
  Build(10);
  HostConfigRecord h;
  h.SetDataDir(dir / "bbs/data/");
  h.SetHighestConference(2);
  WriteFileBytes(dir / "linux.cfg", std::string(reinterpret_cast<const char*>(h.Data()), h.kSize));
  EXPECT_EQ(Sweep({dir / "linux.cfg"}), 0) << out;
  EXPECT_EQ(ReadFileBytes(Data("message.02")), MessageBytes(0, -1, 2));
  EXPECT_EQ(ReadFileBytes(Data("fildir")), FileBytes(0, 0, 0));
}

TEST_F(SweepTest, ARecordTheHostRewritesMeanwhileIsPatchedAsTheHostLeftIt) {
  Build(10);
  WriteFileBytes(Data("message.00"), MessageBytes(1, -1) + MessageBytes(2, -1) + MessageBytes(3, -1));
  // While the first change is written, the host rewrites the other two:
  // one with a new text and the killed author still in it, one for a
  // living author.
  bool hostWrote = false;
  onOut = [&](const std::string& s) {
    if (hostWrote || s != "\b\b\b\b\b\b     1") return;
    std::string b = ReadFileBytes(Data("message.00"));
    b.replace(62, 124, MessageBytes(2, -1, 0, 'H') + MessageBytes(15, -1, 0, 'H'));
    WriteFileBytes(Data("message.00"), b);
    hostWrote = true;
  };
  EXPECT_EQ(Sweep(), 0);
  EXPECT_EQ(ReadFileBytes(Data("message.00")),
            MessageBytes(0, -1, 2) + MessageBytes(0, -1, 2, 'H') + MessageBytes(15, -1, 0, 'H'));
}

TEST_F(SweepTest, Errors) {
  const std::string disk = "Disk access error! Run \"CHKDSK /F\" or other disk utilities";
  auto errorText = [](int n, const std::string& text) {
    return "\nError #" + std::to_string(n) + "!\n" + text + "\n\n";
  };
  Build(10);
  EXPECT_EQ(Sweep({}), 1);
  EXPECT_EQ(out, errorText(2, "Give drive:\\path\\name to one of your Brelm config files as a parameter"));
  EXPECT_EQ(Sweep({"a", "b"}), 1);
  EXPECT_EQ(Sweep({"C:\\BBS\\NONE.CFG"}), 1);  // where the name led, before the error
  const std::string missing = errorText(1, "Cannot find/read configfile given as parameter");
  EXPECT_EQ(out.rfind("C:\\BBS\\NONE.CFG, mapped to /", 0), 0u) << out;
  EXPECT_NE(out.find("NONE.CFG: No such file or directory; check TW_DRIVE_C ("), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - std::min(out.size(), missing.size())), missing);
  EXPECT_EQ(Sweep({"D:\\BBS\\BRELM.CFG"}), 1);  // drive D: is not mapped: say so
  EXPECT_EQ(out, "Drive D: is not mapped; set TW_DRIVE_D to the folder that holds it\n" +
                     errorText(1, "Cannot find/read configfile given as parameter"));
  WriteFileBytes(dir / "short.cfg", "B");
  EXPECT_EQ(Sweep({dir / "short.cfg"}), 1);
  EXPECT_EQ(out, errorText(1, "Cannot find/read configfile given as parameter"));

  std::filesystem::rename(Data("fildir"), Data("fildir.away"));
  EXPECT_EQ(Sweep(), 1);
  EXPECT_EQ(out, errorText(3, "Information in your Brelm configfile does not appear to be correct"));
  std::filesystem::rename(Data("fildir.away"), Data("fildir"));

  // A missing message file stops the sweep; what was rewritten stays so.
  std::filesystem::remove(Data("message.01"));
  EXPECT_EQ(Sweep(), 1);
  EXPECT_TRUE(out.ends_with(errorText(6, disk))) << out;
  EXPECT_EQ(ReadFileBytes(Data("message.00")), MessageBytes(0, -1, 2));
  WriteFileBytes(Data("message.01"), MessageBytes(1, -1));

  // Another program keeps a file open for reading: the rewrite cannot
  // have it (7 for a message file, 9 for the file directory).
  {
    SharedFile reader;
    ASSERT_EQ(reader.Open(Data("message.01"), ShareMode::ReadDenyWrite, FileRetry{1, 1}), kDosOk);
    EXPECT_EQ(Sweep(), 1);
    EXPECT_TRUE(out.ends_with(errorText(7, disk))) << out;
  }
  {
    SharedFile reader;
    ASSERT_EQ(reader.Open(Data("fildir"), ShareMode::ReadDenyWrite, FileRetry{1, 1}), kDosOk);
    EXPECT_EQ(Sweep(), 1);
    EXPECT_TRUE(out.ends_with(errorText(9, disk))) << out;
  }
}

TEST_F(SweepTest, AUserFileLargerThanTheKeepTableIsRefusedBeforeAnyWrite) {
  Build(10);
  std::string users = ReadFileBytes(Data("users.dat"));
  users.resize(static_cast<size_t>(kSweepMaxUsers + 1) * 1024, '\0');
  WriteFileBytes(Data("users.dat"), users);
  const std::string before = ReadFileBytes(Data("message.00")) + ReadFileBytes(Data("fildir"));
  EXPECT_EQ(Sweep(), 1);
  EXPECT_NE(out.find("\nError #4!\nYour user file has 40001 records"), std::string::npos) << out;
  EXPECT_EQ(ReadFileBytes(Data("message.00")) + ReadFileBytes(Data("fildir")), before);
  // 40000 records are swept, record numbers above 32767 included.
  users.resize(static_cast<size_t>(kSweepMaxUsers) * 1024);
  users[35000 * 1024 + 275] = 1;
  WriteFileBytes(Data("users.dat"), users);
  const int16_t high = static_cast<int16_t>(35000);
  WriteFileBytes(Data("message.00"), MessageBytes(high, -1) + MessageBytes(static_cast<int16_t>(35001), -1));
  EXPECT_EQ(Sweep(), 0);
  EXPECT_EQ(ReadFileBytes(Data("message.00")), MessageBytes(0, -1, 2) + MessageBytes(static_cast<int16_t>(35001), -1));
}

TEST(Sweep, MessageFileNames) {
  EXPECT_EQ(MessageFileName(0), "message.00");
  EXPECT_EQ(MessageFileName(7), "message.07");
  EXPECT_EQ(MessageFileName(12), "message.12");
  EXPECT_EQ(MessageFileName(123), "message.123");
}

}  // namespace
}  // namespace tw
