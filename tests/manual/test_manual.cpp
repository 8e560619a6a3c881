// The SysOp's manual keeps up with the programs: every menu key, every
// fatal error and every exit code of the monitor is in it, and it stays a
// plain 80-column ASCII text.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "config/config_fields.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "panel/menu_bar.h"
#include "support/monitor_fixture.h"

namespace tw {
namespace {

std::string Manual() {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/TARNWICK.DOC", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text from the heading to the next blank-line-separated heading of
// the same kind ("... menu (Fn)"), or to the end of the key lists.
std::string Section(const std::string& doc, const std::string& heading, const std::string& next) {
  const size_t from = doc.find("\n" + heading + "\n");
  if (from == std::string::npos) return {};
  const size_t to = doc.find("\n" + next, from + 1);
  return doc.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

TEST(Manual, IsPlainAsciiOfAtMostEightyColumns) {
  const std::string doc = Manual();
  ASSERT_FALSE(doc.empty()) << "TARNWICK.DOC is missing";
  std::istringstream lines(doc);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    EXPECT_LE(line.size(), 80u) << "line " << n;
    for (unsigned char c : line) EXPECT_TRUE(c >= 32 && c < 127) << "line " << n << " has byte " << int(c);
  }
}

TEST(Manual, TellsEveryKeyOfEveryMenu) {
  const std::string doc = Manual();
  const char* headings[6] = {"Main menu (F1)",    "Statistics menu (F2)", "User menu (F3)",
                             "Message menu (F4)", "Other menu (F5)",      "Prompts"};
  for (int k = 0; k < 5; ++k) {
    const std::string section = Section(doc, headings[k], headings[k + 1]);
    ASSERT_FALSE(section.empty()) << headings[k];
    for (char key : MenuLetters(k))
      EXPECT_NE(section.find(std::string("  [") + key + "]  "), std::string::npos)
          << "key " << key << " of " << headings[k];
  }
  const std::string global = Section(doc, "Global keys, in every menu:", "Main menu (F1)");
  for (const char* key : {"[ALT-X]", "[ALT-S]", "[TAB]", "[INS]", "[HOME]", "[DEL]", "[UP]", "[DOWN]", "[PAGE UP]",
                          "[PAGE DN]", "[END]", "[ESC]", "F1 ... F5", "1 ... 9, 0"})
    EXPECT_NE(global.find(key), std::string::npos) << key;
}

TEST(Manual, TellsEveryFatalErrorAndExitCode) {
  const std::string doc = Manual();
  test::HeadlessPlatform hp;
  Monitor m(hp.platform);
  const std::string unknown = FatalErrorText(m, 0);
  EXPECT_NE(doc.find(unknown), std::string::npos);
  for (int n = 1; n <= 255; ++n) {
    const std::string text = FatalErrorText(m, n);
    if (text == unknown) continue;
    // The start of the text, before the number or name an error fills in.
    EXPECT_NE(doc.find(Cut(text, 24)), std::string::npos) << text;
  }
  const std::string codes = Section(doc, "Exit codes", "6. THE SCREEN");
  for (int code : {0, 1, 64, kExitAlreadyRunning, 99, 100, 255})
    EXPECT_NE(codes.find("  " + IntToStr(code) + "   "), std::string::npos) << "exit code " << code;
  EXPECT_NE(doc.find("Config file error! Be sure to configure Tarnwick before you run it."), std::string::npos);
}

// The table of TW_CFG's text form names every field, a list's once as
// "HoldDirs[n]", a pair of message lines once as "LoginMsg1, 2".
TEST(Manual, NamesEveryFieldOfTheConfigurationAsText) {
  const std::string doc = Manual();
  const size_t from = doc.find("\n  Name                  Meaning");
  ASSERT_NE(from, std::string::npos) << "no table of TW_CFG's names";
  const std::string table = doc.substr(from, doc.find("\n\n", from + 1) - from);
  for (const ConfigField& f : ConfigFields()) {
    std::string shown = f.name;
    if (const size_t bracket = shown.find('['); bracket != std::string::npos) shown = shown.substr(0, bracket) + "[n]";
    if (shown.size() > 4 && shown.compare(shown.size() - 4, 3, "Msg") == 0)
      shown = shown.substr(0, shown.size() - 1) + "1, 2";
    EXPECT_NE(table.find("\n  " + shown + " "), std::string::npos) << shown;
  }
}

}  // namespace
}  // namespace tw
