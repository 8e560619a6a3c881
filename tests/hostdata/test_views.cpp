// The SysOp's views of the ToSysOp file, a user's uploads and a node's log.
#include <gtest/gtest.h>

#include "common/bytestr.h"
#include "hostdata/reader_fixture.h"
#include "hostdata/views.h"
#include "logmon/logmon_fixture.h"
#include "outbound/filedir.h"
#include "platform/termout.h"

namespace tw {
namespace {

class Views : public test::ReaderFixture {
 protected:
  // The ToSysOp file consists of records of 72 bytes without separators, so each test line is
  // padded or cut to that length.
  static std::string Line72(const std::string& s) { return PadCut(s, 72); }

  static std::string FileBytes(const FileRecord& f) {
    uint8_t b[FileRecord::kSize] = {};
    f.Store(b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
  }
  // The uploader is a record number in the user file. In these tests 1 is Ann Author and 2 is Rob
  // Reader.
  static FileRecord File(const std::string& name, uint16_t uploader, int32_t size = 1000, int32_t downloads = 2) {
    FileRecord f;
    f.name = name;
    f.uploader = uploader;
    f.size = size;
    f.downloads = downloads;
    f.description = "A file";
    return f;
  }
  void WriteFildir(const std::vector<FileRecord>& files) {
    std::string b;
    for (const auto& f : files) b += FileBytes(f);
    test::WriteFileBytes(cfg.dataDir + "fildir", b);
  }
  // Nodes count from 1 and the list of log files from 0, hence the node - 1.
  void WriteLog(int node, const std::vector<std::string>& lines) {
    std::string b;
    for (const auto& l : lines) b += test::LogRecord(l);
    test::WriteFileBytes(cfg.logFiles[static_cast<size_t>(node - 1)], b);
  }
  // The start is held to the number of lines, so output that is too short gives an empty list and
  // a failed comparison instead of an iterator past the end.
  std::vector<std::string> From(size_t first) {
    auto l = Lines();
    return std::vector<std::string>(l.begin() + static_cast<long>(std::min(first, l.size())), l.end());
  }
};

TEST_F(Views, ToSysOpFile) {
  ShowToSysOpMessages(M().hostDataRoom);
  EXPECT_EQ(Take(), (std::vector<std::string>{"", "Brelm to SysOp messages:", std::string(23, '\xC4'),
                                              "No new messages to SysOp", ""}));
  // The seven bytes of "partial" do not fill a record and are not shown. In the second record byte
  // 14 turns into a blank, while byte 27 stays and is shown like any other character.
  test::WriteFileBytes(cfg.toSysOpPath, Line72("New user Kari Nordmann") +
                                            Line72("Bad\x1B[2J\x0E"
                                                   "bytes") +
                                            "partial");
  ShowToSysOpMessages(M().hostDataRoom);
  EXPECT_EQ(Take(), (std::vector<std::string>{"", "Brelm to SysOp messages:", std::string(23, '\xC4'),
                                              "New user Kari Nordmann", "Bad\x1B[2J bytes", ""}));
}

TEST_F(Views, UploadLinesAndFlags) {
  FileRecord info = File("INFO.ZIP", 1, 12345, 7), note = File("NOTE.ZIP", 1), hidden = File("HIDE.ZIP", 1),
             priv = File("PRIV.ZIP", 1), slash = File("SLASH.ZIP", 1), all = File("ALL.ZIP", 1);
  info.infoMessage = 4;
  note.notify = 1;
  hidden.directory = -1;
  priv.privateConference = 2;
  slash.description = "/secret";
  all.infoMessage = -1;  // no information message
  FileRecord everything = File("EVERY.ZIP", 1);
  everything.infoMessage = 9;
  everything.notify = 1;
  everything.directory = -1;
  WriteFildir({info, File("OTHER.ZIP", 2), note, hidden, priv, slash, all, everything});
  ShowUploads(M().outboundRoom, "ann author");
  auto l = Lines();
  ASSERT_GE(l.size(), 11u);
  EXPECT_EQ(l[1], "Locating files uploaded by ann author:");
  EXPECT_EQ(l[2], std::string(37, '\xC4'));
  std::vector<std::string> want = {
      "I   INFO.ZIP         12345    7 A file",  "N   NOTE.ZIP          1000    2 A file",
      "*   HIDE.ZIP          1000    2 A file",  "*   PRIV.ZIP          1000    2 A file",
      "*   SLASH.ZIP         1000    2 /secret", "    ALL.ZIP           1000    2 A file",
      "IN* EVERY.ZIP         1000    2 A file",
  };
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(l[3 + i], want[i]);
  EXPECT_EQ(From(10), (std::vector<std::string>{
                          "", "Actual stats for ann author read from FILDIR:", std::string(45, '\xC4'),
                          "Total files still in FILDIR : 7", "Total bytes in these files  : 18345",
                          "Downloaded by other users   : 19 times", "Killed files from this user : 0", ""}));
}

// "Searching..." stands on the event window's empty bottom row while the
// files are looked for; a terminal of 24 rows shows it too, and leaves
// that row out again afterwards.
TEST_F(Views, SearchingShowsOnA24RowTerminal) {
  WriteFildir({File("A.ZIP", 1), File("B.ZIP", 1)});
  int shown = 0;
  hp.console.onPresentIfDue = [&](const ScreenModel& s) {
    const int row = M().nodes.eventBottom;
    if (s.RowText(row).rfind("Searching...", 0) != 0) return;  // the index brought up to date first
    // TerminalRow gives 0 for a screen row that the smaller terminal leaves out, so any other
    // value means the text can be seen.
    EXPECT_NE(TerminalRow(PlaceScreen(s, 80, 24), row), 0);
    ++shown;
  };
  ShowUploads(M().outboundRoom, "ann author");
  // The callback holds references to this test's local variables, so it is taken away before they
  // go out of scope.
  hp.console.onPresentIfDue = nullptr;
  // The count also proves that the check inside the callback ran; without it a search that put up
  // no text would pass.
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(M().Screen().LeftOutRow(), M().nodes.eventBottom);
}

TEST_F(Views, UploadLimitsAndTotals) {
  // 180 is the most that is listed. Exactly 180 files bring no error, and with 200 the list stops
  // at 180 while the totals still cover all 200 files and their 2000 bytes.
  struct Case {
    int files;
    size_t listed;
    bool tooMany;
  } cases[] = {{200, 180, true}, {180, 180, false}, {0, 0, false}};
  for (const auto& c : cases) {
    std::vector<FileRecord> files;
    for (int i = 0; i < c.files; ++i) files.push_back(File("F" + std::to_string(i) + ".ZIP", 2, 10, 1));
    // An empty name marks a killed file. It still carries its uploader, so it counts under "Killed
    // files" but not in the file, byte or download totals.
    files.push_back(File("", 2));  // a killed upload
    files.push_back(File("ANN.ZIP", 1));
    WriteFildir(files);
    std::remove("TW_FIL");  // fildir shrank between cases
    ShowUploads(M().outboundRoom, "Rob Reader");
    auto l = Take();
    size_t listed = 0;
    bool tooMany = false, none = false;
    for (const auto& x : l) {
      // The four blanks are the empty flag columns and their gap, which keeps the totals and
      // headings out of the count.
      if (x.rfind("    F", 0) == 0) ++listed;
      if (x == "Error : Too many files found to display all") tooMany = true;
      if (x == "No files found...") none = true;
    }
    EXPECT_EQ(listed, c.listed) << c.files;
    EXPECT_EQ(tooMany, c.tooMany) << c.files;
    EXPECT_EQ(none, c.files == 0) << c.files;
    // Gives the text after a label, or "missing" when no line has it, so a lost total fails the
    // comparison with a readable value.
    auto total = [&](const std::string& label) {
      for (const auto& x : l)
        if (x.rfind(label, 0) == 0) return x.substr(label.size());
      return std::string("missing");
    };
    EXPECT_EQ(total("Total files still in FILDIR : "), std::to_string(c.files));
    EXPECT_EQ(total("Total bytes in these files  : "), std::to_string(10 * c.files));
    EXPECT_EQ(total("Downloaded by other users   : "), std::to_string(c.files) + " times");
    EXPECT_EQ(total("Killed files from this user : "), "1");
  }
}

// "Ann Aux" has the same name key as Ann Author, 1 * 1024 + 1 * 32 + 21 = 1077, so the failed
// lookup leaves that near match as the prompt's new input. No search may start, so no "Locating"
// heading appears.
TEST_F(Views, UploadsOfAnUnknownUserReopenThePrompt) {
  WriteFildir({File("A.ZIP", 1)});
  ShowUploads(M().outboundRoom, "Ann Aux");
  EXPECT_TRUE(M().prompt.open);
  EXPECT_EQ(M().prompt.kind, 8);
  EXPECT_EQ(M().prompt.text, "Show uploaded files for which user: ");
  EXPECT_EQ(M().prompt.input, "ANN AUTHOR");
  for (const auto& l : Lines()) EXPECT_EQ(l.find("Locating"), std::string::npos);
}

TEST_F(Views, NodeLogBackToTheWantedLogin) {
  std::vector<std::string> log;
  for (int call = 1; call <= 6; ++call) {
    log.push_back("10:0" + std::to_string(call) + " Login: Caller " + std::to_string(call));
    log.push_back("10:0" + std::to_string(call) + " Logout: Caller " + std::to_string(call));
  }
  WriteLog(2, log);
  // The log is read from its end, and the walk stops at the login after the wanted number. With 4,
  // the logins of calls 6, 5, 4 and 3 are passed and call 2's, record 2, is the last shown. With 0
  // it stops at record 10, and 10 asks for more than the six logins there are, so the whole file
  // is shown.
  struct Case {
    int logins;
    size_t first;  // the oldest record shown
  } cases[] = {{4, 2}, {0, 10}, {10, 0}};
  for (const auto& c : cases) {
    ShowNodeLog(M().hostDataRoom, 2, c.logins);
    auto l = Take();
    ASSERT_EQ(l.size(), 3 + (log.size() - c.first) + 1) << c.logins;
    EXPECT_EQ(l[1], "User log for node 2:");
    EXPECT_EQ(l[2], std::string(20, '\xC4'));
    for (size_t i = 0; i < log.size() - c.first; ++i) EXPECT_EQ(l[3 + i], log[log.size() - 1 - i]) << c.logins;
    EXPECT_EQ(l.back(), "");
  }
}

TEST_F(Views, AnEmptyNodeLogShowsOnlyTheHeading) {
  WriteLog(1, {});
  ShowNodeLog(M().hostDataRoom, 1, 4);
  // A blank line, the heading, its rule and the closing blank line.
  EXPECT_EQ(Lines().size(), 4u);
}

}  // namespace
}  // namespace tw
