// keyscan: the line of each kind of key, and the real program in a
// pseudo-terminal, whose screen is read back with libvterm.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

#include "platform/cp437.h"
#include "utils/keyscan/keyscan.h"

#ifdef TW_HAVE_VTERM
#include <vterm.h>
#endif

namespace tw {
namespace {

TEST(Keyscan, Lines) {
  struct Case {
    int code;
    bool extended;
    std::string line;
  };
  const Case cases[] = {
      {68, true, "FUNCTION KEY code is: \"^@D\"" + std::string(26, ' ')},   // F10
      {16, true, "FUNCTION KEY code is: \"^@^P\" (\x10 = ASCII #16)    "},  // Alt-Q
      {1, false, "NORMAL KEY code is: ^A (\x01 = ASCII #1)" + std::string(9, ' ')},
      {13, false, "NORMAL KEY code is: ^M (\r = ASCII #13)" + std::string(9, ' ')},
      {'a', false, "NORMAL KEY code is: a" + std::string(32, ' ')},
      {' ', false, "NORMAL KEY code is:  " + std::string(32, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeLine(c.code, c.extended), c.line) << c.code;
}

#ifdef TW_HAVE_VTERM

// The keyscan program on a pseudo-terminal of 80x25, read into libvterm.
class KeyscanPty {
 public:
  // codePage: the TW_CODEPAGE the program runs with ("" leaves it unset).
  explicit KeyscanPty(const char* codePage = "") : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      if (*codePage)
        setenv("TW_CODEPAGE", codePage, 1);
      else
        unsetenv("TW_CODEPAGE");
      const std::string prog = std::string(TW_BINARY_DIR) + "/keyscan";
      execl(prog.c_str(), prog.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~KeyscanPty() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    vterm_free(vt_);
  }
  bool Ok() const { return pid_ > 0; }
  void Type(const std::string& s) {
    raw_.clear();
    ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size()));
  }
  // Reads what the program writes until row shows text, for up to ten
  // seconds (a time only a program that never answers reaches).
  bool AwaitRow(int row, const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Row(row) != text && std::chrono::steady_clock::now() < limit) Read(100);
    return Row(row) == text;
  }
  // Reads what has come within ms milliseconds; false when nothing came.
  bool Read(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    raw_.append(buf, static_cast<size_t>(n));
    vterm_input_write(vt_, buf, static_cast<size_t>(n));
    return true;
  }
  std::string Row(int row) const {
    std::string out;
    for (int col = 0; col < 80; ++col) {
      VTermScreenCell c{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &c);
      AppendUtf8(out, c.chars[0] ? static_cast<char32_t>(c.chars[0]) : U' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }
  VTermPos Cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  // What the last Type made the program write.
  const std::string& Raw() const { return raw_; }
  // The exit code, waiting up to ten seconds; -1 when it did not end.
  int Wait() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (!Read(10)) usleep(10000);  // a closed terminal makes Read return at once
    }
    return -1;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string raw_;
};

TEST(Keyscan, RealKeysThroughThePseudoTerminal) {
  KeyscanPty k;
  ASSERT_TRUE(k.Ok());
  ASSERT_TRUE(k.AwaitRow(1, "Press any key to see the scan-code, or ENTER to quit:")) << k.Row(1);
  const std::string at20(19, ' ');

  k.Type("\x1b[21~");  // F10 as xterm sends it
  EXPECT_TRUE(k.AwaitRow(10, at20 + "FUNCTION KEY code is: \"^@D\"")) << k.Row(10);
  EXPECT_EQ(k.Cursor().row, 0);
  EXPECT_EQ(k.Cursor().col, 54);

  k.Type("\x1b[1;3A");  // Alt-Up: scan code 152
  EXPECT_TRUE(k.AwaitRow(10, at20 + "FUNCTION KEY code is: \"^@\xC3\xBF\"")) << k.Row(10);

  k.Type("\x01");  // Ctrl-A: the raw character 1 shows as its PC glyph
  EXPECT_TRUE(k.AwaitRow(10, at20 + "NORMAL KEY code is: ^A (\xE2\x98\xBA = ASCII #1)")) << k.Row(10);

  // Ctrl-G: the raw character rings the terminal's bell, and is no cell.
  k.Type("\x07");
  EXPECT_TRUE(k.AwaitRow(10, at20 + "NORMAL KEY code is: ^G ( = ASCII #7)")) << k.Row(10);
  EXPECT_NE(k.Raw().find('\a'), std::string::npos);

  // Esc: the raw character 27 is drawn as its glyph, never sent as an escape.
  k.Type("\x1b");
  EXPECT_TRUE(k.AwaitRow(10, at20 + "NORMAL KEY code is: ^[ (\xE2\x86\x90 = ASCII #27)")) << k.Row(10);

  k.Type("\r");  // Enter: its line, then the program ends
  EXPECT_EQ(k.Wait(), 0);
}

// A letter is taken and shown in the board's code page: a Cyrillic one
// under 866, o-slash under 865, the cent sign under 437 (the default).
TEST(Keyscan, LettersInTheBoardsCodePage) {
  const struct {
    const char* codePage;
    std::string typed, shown;
  } cases[] = {
      {"866", "\xD0\x96", "\xD0\x96"},
      {"865", "\xC3\xB8", "\xC3\xB8"},
      {"", "\xC2\xA2", "\xC2\xA2"},
  };
  for (const auto& c : cases) {
    KeyscanPty k(c.codePage);
    ASSERT_TRUE(k.Ok());
    ASSERT_TRUE(k.AwaitRow(1, "Press any key to see the scan-code, or ENTER to quit:")) << k.Row(1);
    k.Type(c.typed);
    EXPECT_TRUE(k.AwaitRow(10, std::string(19, ' ') + "NORMAL KEY code is: " + c.shown))
        << "TW_CODEPAGE=" << c.codePage << ": " << k.Row(10);
    k.Type("\r");
    EXPECT_EQ(k.Wait(), 0);
  }
}

#endif

}  // namespace
}  // namespace tw
