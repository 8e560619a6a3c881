// CRUMBLER: records of the cookie text, long and empty lines, an empty
// source, the two documented errors, a source too large for the monitor and
// a UTF-8 text in the board's code page.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"
#include "utils/crumbler/crumbler.h"

namespace tw {
namespace {

using test::ReadFileBytes;
using test::WriteFileBytes;

struct Result {
  int code;
  std::string out;
};

Result Crumble(const std::vector<std::string>& args) {
  std::string out;
  int code = RunCrumbler(args, CodePage::Default(), [&](const std::string& s) { out += s; });
  return {code, out};
}

std::string Record(const std::string& text) {
  std::string r(73, '\0');
  r[0] = static_cast<char>(text.size());
  r.replace(1, text.size(), text);
  return r;
}

TEST(Crumbler, ThreeLinesTheSecondEmpty) {
  test::TempDir dir;
  WriteFileBytes("cookies.txt", "First cookie\r\n\r\nThird one\r\n");
  Result r = Crumble({"cookies.txt"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "\nCookie format...Ok\n");
  const std::string coo = ReadFileBytes("TW_COO");
  ASSERT_EQ(coo.size(), 219u);
  EXPECT_EQ(coo, Record("First cookie") + Record("") + Record("Third one"));
}

TEST(Crumbler, LongLinesAreCutAndAnEmptySourceGivesNoCookies) {
  test::TempDir dir;
  const std::string longLine(28, 'a');
  WriteFileBytes("long.txt", std::string(72, 'x') + longLine + "\nshort");  // no line end at the end
  EXPECT_EQ(Crumble({"long.txt"}).code, 0);
  EXPECT_EQ(ReadFileBytes("TW_COO"), Record(std::string(72, 'x')) + Record("short"));
  WriteFileBytes("empty.txt", "");
  EXPECT_EQ(Crumble({"empty.txt"}).code, 0);
  EXPECT_EQ(ReadFileBytes("TW_COO"), "");
}

TEST(Crumbler, Errors) {
  test::TempDir dir;
  WriteFileBytes("TW_COO", Record("old"));
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    Result r = Crumble(args);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "\nUse: CRUMBLER <name_of_cookie_file>\n");
  }
  Result missing = Crumble({"nothere.txt"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "\nFile not found!\n");
  // More cookies than the monitor can pick from: refused, the old file kept.
  WriteFileBytes("huge.txt", std::string(static_cast<size_t>(kMaxCookies) + 1, '\n'));
  Result huge = Crumble({"huge.txt"});
  EXPECT_EQ(huge.code, 1);
  EXPECT_NE(huge.out.find("Too many cookies: 65536 lines"), std::string::npos) << huge.out;
  WriteFileBytes("full.txt", std::string(static_cast<size_t>(kMaxCookies), '\n'));
  EXPECT_EQ(ReadFileBytes("TW_COO"), Record("old"));
  EXPECT_EQ(Crumble({"full.txt"}).code, 0);
  EXPECT_EQ(ReadFileBytes("TW_COO").size(), 73u * 65535u);
}

std::vector<std::string> In437(const std::vector<std::string>& lines) {
  return CookieLinesToCodePage(lines, CodePage::Default());
}

TEST(Crumbler, Utf8TextBecomesThePcCodePage) {
  const std::vector<std::string> utf8 = {"Caf\xC3\xA9 s\xC3\xA5 \xE2\x82\xAC", "plain"};
  EXPECT_EQ(In437(utf8), (std::vector<std::string>{"Caf\x82 s\x86 ?", "plain"}));
  // A tab and the other control bytes are bytes of the text, as in a PC text.
  EXPECT_EQ(In437({"Caf\xC3\xA9\tand\x01"
                   "end"}),
            (std::vector<std::string>{"Caf\x82\tand\x01"
                                      "end"}));
  // Bytes that are no UTF-8 are PC characters already.
  const std::vector<std::string> pc = {"Caf\x82", "\xC3"};
  EXPECT_EQ(In437(pc), pc);
  // A byte-order mark is no part of the first cookie.
  EXPECT_EQ(In437({"\xEF\xBB\xBF"
                   "Caf\xC3\xA9",
                   "\xEF\xBB\xBF"}),
            (std::vector<std::string>{"Caf\x82", "?"}));
  EXPECT_EQ(In437({"\xEF\xBB\xBF"
                   "plain"}),
            (std::vector<std::string>{"plain"}));
  // The cut counts characters, not UTF-8 bytes.
  std::string oe;
  for (int i = 0; i < 80; ++i) oe += "\xC3\xA9";
  EXPECT_EQ(CookieRecords(In437({oe})), Record(std::string(72, '\x82')));
}

// The board's code page decides the bytes: o-slash is 155 under 865 and
// lacking (a cent sign is 155) under 437; Cyrillic is there under 866.
TEST(Crumbler, TheBoardsCodePageDecidesTheBytes) {
  const std::optional<CodePage> cp865 = CodePage::Load(865), cp866 = CodePage::Load(866);
  ASSERT_TRUE(cp865 && cp866) << "iconv lacks CP865 or CP866";
  const std::vector<std::string> text = {"Bj\xC3\xB8rn D\xC3\xA6hl \xC3\x85se",
                                         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC2\xA2"};
  EXPECT_EQ(CookieLinesToCodePage(text, *cp865), (std::vector<std::string>{"Bj\x9Brn D\x91hl \x8Fse", "?????? ?"}));
  EXPECT_EQ(CookieLinesToCodePage(text, *cp866),
            (std::vector<std::string>{"Bj?rn D?hl ?se", "\x8F\xE0\xA8\xA2\xA5\xE2 ?"}));
  EXPECT_EQ(In437(text), (std::vector<std::string>{"Bj?rn D\x91hl \x8Fse", "?????? \x9B"}));

  // The program takes the code page it is given.
  test::TempDir dir;
  WriteFileBytes("cookies.txt", "Bj\xC3\xB8rn\n");
  std::string out;
  EXPECT_EQ(RunCrumbler({"cookies.txt"}, *cp865, [&](const std::string& s) { out += s; }), 0);
  EXPECT_EQ(ReadFileBytes("TW_COO"), Record("Bj\x9Brn"));
}

}  // namespace
}  // namespace tw
