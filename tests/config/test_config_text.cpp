// TW_CFG as text: the export, the import through the dialogue's checks, and
// the round trip that changes no byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "common/lecodec.h"
#include "config/config_text.h"
#include "config/record/config_record.h"
#include "support/temp_dir.h"

namespace tw {
namespace {

std::string Bytes(const ConfigRecord& c) {
  std::string b(ConfigRecord::kSize, '\0');
  c.Store(reinterpret_cast<uint8_t*>(b.data()));
  return b;
}

// A TW_CFG with what a file made elsewhere may hold: a flag byte of 2, a
// switchboard saved short, bytes after a text's length, colour codes and
// edge blanks in a message, a Norwegian letter, and bytes after the record.
std::string OddFile() {
  ConfigRecord c = DefaultConfigRecord();
  c.hostConfigPath = "C:\\BBS\\BRELM.CFG";
  c.bbsName = "Bj\x9Brn's \"BBS\"";
  c.loginMsg1 = "\x0E Welcome!  ";
  c.loginMsg2 = "\"Quoted\" \\ and\x7F";
  std::string b = Bytes(c);
  b[1] = 2;               // UnderWindows: any non-zero byte is yes
  b[3117] = 4;            // SoundEvents saved as "1111" with the rest behind it
  b[3092 + 1 + 4] = 'X';  // behind CallPassword "WREN"
  b[2991] = 7;            // the reserved bytes after BbsName
  return b + "tail";
}

ConfigRecord Loaded(const std::string& b) {
  ConfigRecord c;
  c.Load(reinterpret_cast<const uint8_t*>(b.data()));
  return c;
}

TEST(ConfigText, AnExportImportedAgainChangesNoByte) {
  const std::string file = OddFile();
  const std::string text = ConfigAsText(Loaded(file));
  // A line per field, in the record's order, the odd values quoted.
  EXPECT_EQ(text.rfind("UnderDesqView = Y\nUnderWindows = Y\nDirectScreenWrites = Y\nSpeedIndex = 1\n", 0), 0u);
  for (const char* line : {"\nHoldDirs[3] = c:\\bbs\\hold3\\\n", "\nTrimTime = 04:30\n", "\nLogMaxLines = 2000\n",
                           "\nConstantView = 11111111111111111111\n", "\nLoginMsg1 = \"\\x0E Welcome!  \"\n",
                           "\nLoginMsg2 = \"\\\"Quoted\\\" \\\\ and\\x7F\"\n", "\nBbsName = Bj\x9Brn's \"BBS\"\n",
                           "\nQwkId =\n", "\nTunes[10] = c3\n", "\nFileInfoConference = 0\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  const ConfigImport again = ImportConfigText(text, file);
  EXPECT_TRUE(again.errors.empty()) << again.errors.front();
  EXPECT_TRUE(again.changed.empty());
  EXPECT_EQ(again.bytes, file);
}

TEST(ConfigText, AChangedFieldChangesOnlyItsBytes) {
  const std::string file = OddFile();
  // Values as a person writes them: blanks around, another case, a number
  // with a leading zero; comments and blank lines; CR LF line ends.
  const ConfigImport r = ImportConfigText(
      "# one log limit, one tune\r\n\r\n  LogMaxLines   =  3000 \r\nUnderWindows = y\r\nSpeedIndex = 01\r\n"
      "Tunes[2] = c1c1\r\nLoginMsg1 = \"\\x0E Welcome!  \"\r\n",
      file);
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(r.changed, (std::vector<std::string>{"LogMaxLines", "Tunes[2]"}));
  ASSERT_EQ(r.bytes.size(), file.size());
  for (size_t i = 0; i < file.size(); ++i) {
    const bool logLimit = i >= 3113 && i < 3117, tune = i >= 3153 + 41 && i < 3153 + 41 + 5;
    if (!logLimit && !tune) {
      EXPECT_EQ(r.bytes[i], file[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(GetI32(reinterpret_cast<const uint8_t*>(r.bytes.data()), 3113), 3000);
  EXPECT_EQ(Loaded(r.bytes).tunes[1], "c1c1");
}

TEST(ConfigText, ARefusedTextNamesTheLineTheFieldTheValueAndWhy) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"LogMaxLines 3000\n", "line 1: \"LogMaxLines 3000\" is no \"Name = value\" line"},
      {"# x\nLogLines = 3000\n", "line 2: LogLines is no field of TW_CFG (TW_CFG --export names them all)"},
      {"NodeCount = 4\nNodeCount = 5\n", "line 2: NodeCount is given twice (also on line 1)"},
      {"ScrollbackLines = 700\n", "line 1: ScrollbackLines = 700: it must be 200 to 600"},
      {"ChatMaxBytes = 8 000\n", "line 1: ChatMaxBytes = 8 000: it is no number; it must be 2000 to 10000"},
      {"OwnNode = 5\n", "line 1: OwnNode = 5: it must be 1 to NodeCount (4)"},
      {"UnderWindows = ja\n", "line 1: UnderWindows = ja: answer Y or N"},
      {"SoundEvents = 101\n",
       "line 1: SoundEvents = \"101\": it has 3 characters; give all 10 characters, 1 for on, 0 for off"},
      {"BbsName = Fjordheim Harbour BBS\n",
       "line 1: BbsName = \"Fjordheim Harbour BBS\": it has 21 characters; at "
       "most 16 characters fit"},
      {"Tunes[1] = c0\n",
       "line 1: Tunes[1] = \"c0\": character 2, \"0\", is no length: a digit 1 to 9 follows every "
       "note"},
      {"LoginMsg1 = \"open\n", "line 1: LoginMsg1: the double quote is not closed"},
      {"LoginMsg1 = \"a\\qb\"\n", "line 1: LoginMsg1: a backslash in double quotes goes before \\, \" or xNN"},
      // The monitor's checks of the whole record, as in the dialogue.
      {"TrimTime = 25:00\n",
       "TrimTime = \"25:00\": it is not a time of day (H:MM, 0:00 to 23:59) (TW_CFG: \"Enter the time of day to trim "
       "chat and log files (HH:MM format):\")"},
      {"NodeCount = 2\n", "OwnNode = 3: it must be 1 to NodeCount (2)"},
  };
  const std::string file = OddFile();
  for (const Case& k : cases) {
    const ConfigImport r = ImportConfigText(k.text, file);
    ASSERT_FALSE(r.errors.empty()) << k.text;
    EXPECT_EQ(r.errors.front().substr(0, std::string(k.error).size()), k.error) << k.text;
    EXPECT_TRUE(r.bytes.empty()) << k.text;
    EXPECT_TRUE(r.changed.empty()) << k.text;
  }
  // Every refused line is named, not just the first.
  EXPECT_EQ(ImportConfigText("A = 1\nB = 2\nLogMaxLines = 1\n", file).errors.size(), 3u);
  EXPECT_EQ(ImportConfigText("", std::string(100, '\0')).errors.front(),
            "TW_CFG is 100 bytes long, shorter than its record of 3834 bytes");
}

TEST(ConfigText, WithoutAFileTheImportStartsFromTheDefaults) {
  const ConfigImport r = ImportConfigText("HostConfigPath = C:\\BBS\\C1\nNodeCount = 6\n", "");
  ASSERT_TRUE(r.errors.empty()) << r.errors.front();
  ConfigRecord want = DefaultConfigRecord();
  want.hostConfigPath = "C:\\BBS\\C1";
  want.nodeCount = 6;
  EXPECT_EQ(r.bytes, Bytes(want));
}

// The program: --export prints, --import writes or leaves TW_CFG alone.
struct Ran {
  int code;
  std::string out;
};
Ran Program(const std::string& args) {
  const std::string cmd = std::string(TW_BINARY_DIR) + "/TW_CFG " + args + " </dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ConfigText, TheProgramExportsAndImportsInTheCurrentFolder) {
  test::TempDir dir;
  const Ran none = Program("--export");
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.out.find("there is no TW_CFG to export in this folder"), std::string::npos) << none.out;
  const std::string file = OddFile();
  test::WriteFileBytes(dir / "TW_CFG", file);
  const Ran exported = Program("--export");
  ASSERT_EQ(exported.code, 0) << exported.out;
  test::WriteFileBytes(dir / "all.txt", exported.out);
  EXPECT_EQ(Program("--import all.txt").code, 0);
  EXPECT_EQ(test::ReadFileBytes(dir / "TW_CFG"), file);

  test::WriteFileBytes(dir / "bad.txt", "LogMaxLines = 3000\nScrollbackLines = 700\n");
  const Ran refused = Program("--import bad.txt");
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("TW_CFG: line 2: ScrollbackLines = 700: it must be 200 to 600\n"), std::string::npos)
      << refused.out;
  EXPECT_NE(refused.out.find("TW_CFG is as it was"), std::string::npos) << refused.out;
  EXPECT_EQ(test::ReadFileBytes(dir / "TW_CFG"), file);

  test::WriteFileBytes(dir / "one.txt", "LogMaxLines = 3000\n");
  const Ran one = Program("--import=one.txt");
  EXPECT_EQ(one.code, 0) << one.out;
  EXPECT_NE(one.out.find("TW_CFG written; changed: LogMaxLines"), std::string::npos) << one.out;
  EXPECT_EQ(Loaded(test::ReadFileBytes(dir / "TW_CFG")).logMaxLines, 3000);
  EXPECT_EQ(Program("--import").code, 64);
  EXPECT_EQ(Program("--export C:\\\\BBS\\\\C1").code, 64);
}

}  // namespace
}  // namespace tw
