// Frames and letters on every code page this system opens: a line or block
// byte the monitor writes as part of a frame shows its 437 glyph, and the
// same byte in a text (a name, a message) the code page's own letter, on
// the terminal (UTF-8 and ASCII) and on the web page alike. The letters are
// taken from iconv here, not from the code page's own table.
#include <gtest/gtest.h>
#include <iconv.h>

#include <sstream>
#include <vector>

#include "platform/codepage.h"
#include "platform/cp437.h"
#include "platform/termout.h"
#include "web/screen_rows.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

namespace tw {
namespace {

std::vector<int> OpenedCodePages() {
  std::vector<int> pages;
  std::istringstream list(AcceptedCodePages());
  for (std::string n; std::getline(list, n, ',');) pages.push_back(std::stoi(n));
  return pages;
}

// The character iconv gives for byte b of the code page, or 437's where it
// gives none (an undefined byte, a control character).
char32_t IconvLetter(int page, uint8_t b) {
  iconv_t cd = iconv_open("UTF-32LE", ("CP" + std::to_string(page)).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-32LE", ("IBM" + std::to_string(page)).c_str());
  char32_t cp = 0;
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    char in = static_cast<char>(b);
    char* ip = &in;
    size_t il = 1;
    char out[8];
    char* op = out;
    size_t ol = sizeof out;
    if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && op - out == 4)
      cp = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
           static_cast<unsigned char>(out[2]) << 16 | static_cast<unsigned char>(out[3]) << 24;
    iconv_close(cd);
  }
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) ? Cp437ToUnicode(b) : cp;
}

// Row 1 of the terminal's picture: the glyphs without the sequences.
std::string TerminalRowOne(const ScreenModel& s, const TermCaps& caps) {
  const std::string all = RenderRows(s, caps, true);
  const size_t from = all.find("\x1b[1;1H") + 6;
  const std::string row = all.substr(from, all.find("\x1b[2;1H") - from);
  std::string glyphs;
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] != '\x1b') {
      glyphs += row[i];
      continue;
    }
    while (i < row.size() && row[i] != 'm') ++i;
  }
  return glyphs;
}

TEST(FrameGlyphs, FrameBytesShowTheFrameAndTextBytesTheLetterOnEveryCodePage) {
  const std::vector<int> pages = OpenedCodePages();
  ASSERT_GE(pages.size(), 10u) << AcceptedCodePages();
  int letters = 0;  // frame bytes that are a letter (or other character) of their code page
  for (int number : pages) {
    SCOPED_TRACE("code page " + std::to_string(number));
    const std::optional<CodePage> page = CodePage::Load(number);
    ASSERT_TRUE(page);
    // Each frame byte twice: written as part of a frame, then as text.
    ScreenModel s;
    std::string utf8, ascii;
    for (uint8_t b : FrameBytes()) {
      s.SetFrame(true);
      s.Write(std::string(1, static_cast<char>(b)));
      s.SetFrame(false);
      s.Write(std::string(1, static_cast<char>(b)));
      const char32_t letter = IconvLetter(number, b);
      if (letter != Cp437ToUnicode(b)) ++letters;
      AppendUtf8(utf8, Cp437ToUnicode(b));
      AppendUtf8(utf8, letter);
      ascii += Cp437ToAscii(b);
      ascii += page->Ascii(b);
      const int in437 = UnicodeToCp437(letter);
      if (in437 >= 0) EXPECT_EQ(page->Ascii(b), Cp437ToAscii(static_cast<uint8_t>(in437))) << int(b);
    }
    const std::string blanks(80 - 2 * FrameBytes().size(), ' ');
    EXPECT_EQ(TerminalRowOne(s, TermCaps{true, false, &*page}), utf8 + blanks);
    EXPECT_EQ(TerminalRowOne(s, TermCaps{false, false, &*page}), ascii + blanks);
    EXPECT_EQ(ClosingScreenText(s, true, false, *page), utf8 + "\n");
#if TW_HAVE_WEB
    const std::string event = RowsEvent(CopyCells(s), nullptr, *page);
    ASSERT_EQ(event.rfind("data: ", 0), 0u);
    const nlohmann::json rows = nlohmann::json::parse(event.substr(6))["rows"];
    std::string web;
    for (const auto& run : rows[0]["s"]) web += run[1].get<std::string>();
    EXPECT_EQ(rows[0]["r"], 1);
    EXPECT_EQ(web, utf8 + blanks);
#endif
  }
  EXPECT_GE(letters, 40) << "the code pages put letters on frame bytes (850's 181 is an A with acute accent)";
}

}  // namespace
}  // namespace tw
