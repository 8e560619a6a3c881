// The page in a real browser (headless Chromium, driven by page_probe.py):
// it draws the same cells and colours as the monitor's screen after a
// login, and a second login appears in the open page without a reload.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/lifecycle.h"
#include "platform/cp437.h"
#include "services/event_window.h"
#include "web/web_fixture.h"
#include "web/web_mirror.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

extern char** environ;

namespace tw {
namespace {

#if TW_HAVE_WEB

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t at = 0; at <= dirs.size();) {
    const size_t colon = std::min(dirs.find(':', at), dirs.size());
    const std::string candidate = dirs.substr(at, colon - at) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = colon + 1;
  }
  return "";
}

// The probe as a child with pipes to its standard input and output.
struct Probe {
  pid_t pid = -1;
  int in = -1, out = -1;
  std::string buffer;
  ~Probe() {
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
};

const char* const kPalette[16] = {"rgb(0, 0, 0)",     "rgb(0, 0, 170)",    "rgb(0, 170, 0)",    "rgb(0, 170, 170)",
                                  "rgb(170, 0, 0)",   "rgb(170, 0, 170)",  "rgb(170, 85, 0)",   "rgb(170, 170, 170)",
                                  "rgb(85, 85, 85)",  "rgb(85, 85, 255)",  "rgb(85, 255, 85)",  "rgb(85, 255, 255)",
                                  "rgb(255, 85, 85)", "rgb(255, 85, 255)", "rgb(255, 255, 85)", "rgb(255, 255, 255)"};

// The code points of a UTF-8 text.
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (s[i + static_cast<size_t>(k)] & 0x3F);
    out += cp;
    i += static_cast<size_t>(n);
  }
  return out;
}

class BrowserTest : public test::WebFixture {
 protected:
  void SetUp() override {
    chromium = FindProgram("chromium");
    python = FindProgram("python3");
    if (chromium.empty() || python.empty())
      GTEST_SKIP() << "chromium or python3 is not installed (Debian chromium): the page is not tried in a browser";
    WebFixture::SetUp();
  }
  // Holds the screen still for the comparison and marks its last change:
  // the ticker runs its message out (or is stopped), then a line of its
  // own is the last row event the page gets. No pass runs while the page
  // is read, so nothing else moves; and as the page applies the events in
  // order, a page that shows the mark shows everything before it, where
  // the text the test looks for may show an event or two earlier.
  std::string StandStill() {
    for (int i = 0; i < 40 && mon->screen.ticker.active; ++i) RunPass(*mon);
    mon->screen.ticker.active = false;
    const std::string mark = "Screen still " + std::to_string(++marks);
    ShowLine(mon->window, "\x0E" + mark);
    return mark;
  }
  bool Start(Probe& p, const std::vector<std::string>& texts) {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&fa, fromChild[1], 1);
    std::vector<std::string> args = {python, std::string(TW_SOURCE_DIR) + "/tests/web/page_probe.py", chromium,
                                     "http://127.0.0.1:" + std::to_string(port) + "/?token=" + token, shot};
    args.insert(args.end(), texts.begin(), texts.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&p.pid, python.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    p.in = toChild[1];
    p.out = fromChild[0];
    return rc == 0;
  }
  // Serves the mirror until the probe reports a line (60 s at most).
  nlohmann::json Report(Probe& p) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
      if (const size_t nl = p.buffer.find('\n'); nl != std::string::npos) {
        const std::string line = p.buffer.substr(0, nl);
        p.buffer.erase(0, nl + 1);
        return nlohmann::json::parse(line);
      }
      ServeWeb(mon->web);
      pollfd f{p.out, POLLIN, 0};
      if (::poll(&f, 1, 10) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(p.out, buf, sizeof buf);
      if (n <= 0) break;
      p.buffer.append(buf, static_cast<size_t>(n));
    }
    return {{"missing", "no report from the browser"}};
  }
  // Every cell of the page against the monitor's screen: glyph, the
  // attribute's classes and the colours the browser computed for them.
  void ExpectSameCells(const nlohmann::json& page) {
    ASSERT_EQ(page["rows"].size(), 25u) << page.dump().substr(0, 300);
    int wrong = 0;
    for (int r = 1; r <= kScreenRows; ++r) {
      int col = 1;
      for (const auto& run : page["rows"][static_cast<size_t>(r - 1)]) {
        for (char32_t cp : Decode(run[1].get<std::string>())) {
          ASSERT_LE(col, kScreenCols) << "row " << r;
          const Cell& c = mon->Screen().At(col, r);
          const std::string cls = "f" + std::to_string(c.attr & 15) + " b" + std::to_string(c.attr >> 4);
          if (cp != Cp437ToUnicode(c.ch) || run[0] != cls || run[2] != kPalette[c.attr & 15] ||
              run[3] != kPalette[c.attr >> 4]) {
            if (++wrong < 5)
              ADD_FAILURE() << "row " << r << " col " << col << ": page " << run.dump() << ", screen byte " << int(c.ch)
                            << " attr " << int(c.attr);
          }
          ++col;
        }
      }
      EXPECT_EQ(col, kScreenCols + 1) << "row " << r << " has all 80 cells";
    }
    EXPECT_EQ(wrong, 0);
  }

  std::string chromium, python, shot = "page.png";
  int marks = 0;
};

TEST_F(BrowserTest, ThePageDrawsTheScreenAndFollowsIt) {
  Play({"login", "2", "Kari", "Holm", "--speed", "14400"});
  const std::string firstMark = StandStill();
  const std::string secondMark = "Screen still 2";
  Probe p;
  ASSERT_TRUE(Start(p, {firstMark, secondMark}));
  const nlohmann::json first = Report(p);
  ASSERT_FALSE(first.contains("missing")) << first.dump();
  ExpectSameCells(first);
  EXPECT_NE(first.dump().find("Kari Holm"), std::string::npos);
  EXPECT_GT(std::filesystem::file_size(shot), 10000u) << "a screenshot of the drawn screen";

  Play({"login", "4", "Ny", "Bruker", "--speed", "9600"});
  ASSERT_EQ(StandStill(), secondMark);
  ASSERT_EQ(::write(p.in, "go\n", 3), 3);
  const nlohmann::json second = Report(p);
  ASSERT_FALSE(second.contains("missing")) << second.dump();
  EXPECT_GT(second["updates"].get<int>(), first["updates"].get<int>()) << "the same page, updated";
  ExpectSameCells(second);
  EXPECT_NE(second.dump().find("Ny Bruker"), std::string::npos);
}

#endif

}  // namespace
}  // namespace tw
