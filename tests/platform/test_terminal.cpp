// The real terminal backend, driven through a pseudo-terminal. The picture
// is read back with libvterm where it is installed.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/codepage.h"
#include "platform/terminal.h"
#include "platform/termout.h"

#ifdef TW_HAVE_VTERM
#include <vterm.h>
#endif

namespace tw {
namespace {

// A pseudo-terminal whose output is drained on a thread, so that a large
// frame never blocks the console writing it.
class Pty {
 public:
  Pty(int cols = 80, int rows = 25) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    drain_ = std::thread([this] {
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> lock(mu_);
        out_.append(buf, static_cast<size_t>(n));
        arrived_.notify_all();
      }
    });
  }
  ~Pty() {
    stop_ = true;
    if (drain_.joinable()) drain_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool Ok() const { return master_ >= 0; }
  int Slave() const { return slave_; }
  void Type(std::string_view s) { ASSERT_EQ(write(master_, s.data(), s.size()), static_cast<ssize_t>(s.size())); }
  void Resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  // All the console has written so far: a marker written behind it on the
  // terminal's side comes out after it, so its arrival means all is read.
  std::string Take() {
    const std::string marker = "\x1b_take " + std::to_string(++takes_) + "\x1b\\";
    EXPECT_EQ(write(slave_, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    std::unique_lock<std::mutex> lock(mu_);
    size_t at = std::string::npos;
    const bool came = arrived_.wait_for(lock, std::chrono::seconds(10), [&] {
      at = out_.find(marker);
      return at != std::string::npos;
    });
    EXPECT_TRUE(came) << "the terminal gave nothing back within 10 s";
    std::string s = out_.substr(0, came ? at : out_.size());
    out_.erase(0, came ? at + marker.size() : out_.size());
    return s;
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread drain_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::condition_variable arrived_;
  std::string out_;
  int takes_ = 0;
};

TerminalOptions OptionsFor(const Pty& pty, const char* term = "xterm-256color") {
  TerminalOptions o;
  o.inFd = o.outFd = pty.Slave();
  o.installHandlers = false;
  o.utf8 = 1;
  o.term = term;
  return o;
}

bool Contains(const std::string& hay, std::string_view needle) { return hay.find(needle) != std::string::npos; }

TEST(TerminalConsole, SetsUpRawModeAndUndoesItOnRestore) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  termios before{};
  tcgetattr(pty.Slave(), &before);
  TerminalConsole con(OptionsFor(pty));
  ASSERT_TRUE(con.Ok()) << con.Error();
  const std::string start = pty.Take();
  EXPECT_TRUE(Contains(start, "\x1b[?1049h"));
  EXPECT_TRUE(Contains(start, "\x1b[?1036h"));
  EXPECT_TRUE(Contains(start, "\x1b[?25l"));
  termios raw{};
  tcgetattr(pty.Slave(), &raw);
  EXPECT_FALSE(raw.c_lflag & (ISIG | ICANON | ECHO));

  con.Suspend();
  tcgetattr(pty.Slave(), &raw);
  EXPECT_EQ(raw.c_lflag, before.c_lflag);
  EXPECT_TRUE(Contains(pty.Take(), "\x1b[?1049l"));
  con.Screen().Write("kept");
  con.Resume();
  tcgetattr(pty.Slave(), &raw);
  EXPECT_FALSE(raw.c_lflag & ICANON);
  const std::string again = pty.Take();
  EXPECT_TRUE(Contains(again, "\x1b[?1049h"));
  EXPECT_TRUE(Contains(again, "kept"));  // repainted

  con.Restore();
  con.Restore();
  tcgetattr(pty.Slave(), &raw);
  EXPECT_EQ(raw.c_lflag, before.c_lflag);
  EXPECT_EQ(raw.c_iflag, before.c_iflag);
  const std::string end = pty.Take();
  EXPECT_TRUE(Contains(end, "\x1b[?1049l"));
  EXPECT_TRUE(Contains(end, "\x1b[?25h"));
}

TEST(TerminalConsole, KeysFromTheTerminal) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  TerminalConsole con(OptionsFor(pty));
  ASSERT_TRUE(con.Ok()) << con.Error();
  EXPECT_FALSE(con.KeyPressed());
  EXPECT_FALSE(con.WaitForKey(3));
  pty.Type("\x03\x1bx\x1b[1;5D\xc3\xa9");
  ASSERT_TRUE(con.WaitForKey(200));
  const int expected[] = {3, 0, 45, 0, 115, 130};
  for (int k : expected) EXPECT_EQ(con.ReadKey(), k);
  EXPECT_FALSE(con.KeyPressed());
  EXPECT_FALSE(con.StopRequested());
}

TEST(TerminalConsole, OnlyChangedRowsAreRedrawn) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  TerminalConsole con(OptionsFor(pty));
  ASSERT_TRUE(con.Ok()) << con.Error();
  con.Present();
  pty.Take();
  con.Screen().GotoXY(3, 5);
  con.Screen().Write("x\a");
  con.Present();
  const std::string frame = pty.Take();
  EXPECT_TRUE(Contains(frame, "\x1b[5;1H"));
  EXPECT_FALSE(Contains(frame, "\x1b[4;1H"));
  EXPECT_FALSE(Contains(frame, "\x1b[6;1H"));
  EXPECT_TRUE(Contains(frame, "\a"));
  con.Present();
  EXPECT_EQ(pty.Take(), "");  // nothing changed, nothing written
}

TEST(TerminalConsole, BytesFromFilesNeverReachTheTerminalAsControls) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  TerminalConsole con(OptionsFor(pty));
  ASSERT_TRUE(con.Ok()) << con.Error();
  pty.Take();
  con.Screen().Write(std::string("\x1b[2J\x9b\x0e\x00", 7));
  con.Present();
  const std::string frame = pty.Take();
  size_t clears = 0;
  for (size_t at = frame.find("\x1b[2J"); at != std::string::npos; at = frame.find("\x1b[2J", at + 1)) ++clears;
  EXPECT_EQ(clears, 1u) << "only the repaint's own clear; the written Esc must be a glyph";
  EXPECT_TRUE(Contains(frame, "\xe2\x86\x90[2J"));  // Esc as its arrow glyph
  for (unsigned char c : frame) EXPECT_NE(c, 0x0E);
}

TEST(TerminalConsole, SmallTerminalShowsNoticeUntilEnlarged) {
  Pty pty(60, 20);
  ASSERT_TRUE(pty.Ok());
  TerminalOptions o = OptionsFor(pty);
  o.installHandlers = true;  // to see SIGWINCH and SIGTERM
  TerminalConsole con(o);
  ASSERT_TRUE(con.Ok()) << con.Error();
  con.Screen().Write("picture");
  con.Present();
  std::string out = pty.Take();
  EXPECT_TRUE(Contains(out, "60x20"));
  EXPECT_FALSE(Contains(out, "picture"));

  pty.Resize(100, 30);
  raise(SIGWINCH);
  con.Present();
  out = pty.Take();
  EXPECT_TRUE(Contains(out, "picture"));

  EXPECT_FALSE(TerminalConsole::StopSignalled());
  raise(SIGTERM);
  EXPECT_TRUE(con.StopRequested());
  EXPECT_TRUE(TerminalConsole::StopSignalled());
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(con.WaitForKey(1000));  // returns at once after a stop request
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
  EXPECT_EQ(con.ReadKey(), 27);
}

TEST(TerminalConsole, SignalHandlersKeepErrnoAndWriteSignalsAreIgnored) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  TerminalOptions o = OptionsFor(pty);
  o.installHandlers = true;
  {
    TerminalConsole con(o);
    ASSERT_TRUE(con.Ok()) << con.Error();
    // A write past the file size limit or into a closed pipe fails with
    // its error instead of ending the program.
    raise(SIGPIPE);
    raise(SIGXFSZ);
    // Enough resizes, unread, to fill the wake-up pipe: from then on the
    // handler's own write fails, and must not leave its EAGAIN behind.
    for (int i = 0; i < 70000; ++i) raise(SIGWINCH);
    for (int sig : {SIGWINCH, SIGTERM, SIGINT, SIGQUIT}) {
      errno = EDOM;
      raise(sig);
      EXPECT_EQ(errno, EDOM) << strsignal(sig);
    }
    EXPECT_TRUE(con.StopRequested()) << "SIGINT and SIGQUIT from outside ask for the stop";
  }
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL) << "the console gives the signals back as it found them";
}

TEST(TerminalConsole, RefusesWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalOptions o;
  o.inFd = fds[0];
  o.outFd = fds[1];
  o.installHandlers = false;
  TerminalConsole con(o);
  EXPECT_FALSE(con.Ok());
  EXPECT_FALSE(con.Error().empty());
  EXPECT_EQ(con.ReadKey(), 27);
  close(fds[0]);
  close(fds[1]);
}

// The colour sequences, including the Linux console's bold and blink forms
// of bright colours, which the libvterm check below does not cover.
TEST(TerminalRenderer, AttributeSequences) {
  const struct {
    uint8_t attr;
    bool linuxConsole;
    const char* expected;
  } cases[] = {
      // clang-format off
      {0x07, false, "\x1b[0;37;40m"},  {0x1E, false, "\x1b[0;93;44m"}, {0xC1, false, "\x1b[0;34;101m"},
      {0x5F, false, "\x1b[0;97;45m"},  {0x08, false, "\x1b[0;90;40m"}, {0x07, true, "\x1b[0;37;40m"},
      {0x1E, true, "\x1b[0;1;33;44m"}, {0xC1, true, "\x1b[0;5;34;41m"}, {0xFF, true, "\x1b[0;1;5;37;47m"},
      // clang-format on
  };
  for (const auto& c : cases) {
    TermCaps caps;
    caps.linuxConsole = c.linuxConsole;
    std::string out;
    AppendAttr(out, c.attr, caps);
    EXPECT_EQ(out, c.expected) << "attribute " << int(c.attr) << (c.linuxConsole ? " on the Linux console" : "");
  }
}

// Which model row a 24-row terminal leaves out: the one the program names,
// else the bottom row, or the top one while the cursor is on the bottom row.
TEST(TerminalRenderer, WhichRowAShortTerminalLeavesOut) {
  ScreenModel s;
  EXPECT_EQ(PlaceScreen(s, 80, 25), (Placement{true, 0}));
  EXPECT_EQ(PlaceScreen(s, 132, 43), (Placement{true, 0}));
  EXPECT_FALSE(PlaceScreen(s, 79, 43).fits);
  EXPECT_FALSE(PlaceScreen(s, 80, 23).fits);
  s.GotoXY(1, 10);
  EXPECT_EQ(PlaceScreen(s, 80, 24), (Placement{true, 25}));
  s.GotoXY(1, 25);
  EXPECT_EQ(PlaceScreen(s, 80, 24), (Placement{true, 1})) << "text scrolling up loses its oldest line";
  s.SetSpareRow(17);
  const Placement p = PlaceScreen(s, 80, 24);
  EXPECT_EQ(p, (Placement{true, 17}));
  const int rows[][2] = {{1, 1}, {16, 16}, {17, 0}, {18, 17}, {24, 23}, {25, 24}};
  for (const auto& r : rows) EXPECT_EQ(TerminalRow(p, r[0]), r[1]) << "model row " << r[0];
  EXPECT_EQ(TerminalRow(Placement{true, 0}, 25), 25);
  // The cursor goes with its row, and is hidden on the one left out.
  s.SetCursorShape(CursorShape::Underline);
  s.GotoXY(3, 18);
  EXPECT_EQ(RenderCursor(s, TermCaps{}, p), "\x1b[17;3H\x1b[3 q\x1b[?25h");
  s.GotoXY(3, 17);
  EXPECT_EQ(RenderCursor(s, TermCaps{}, p), "\x1b[?25l");
}

// What a program leaves after the terminal is restored: its rows from the
// first to the last written one, trailing blanks cut, in their colours
// when asked for.
TEST(TerminalRenderer, ClosingScreenText) {
  ScreenModel s;
  s.GotoXY(1, 2);
  s.SetTextColor(15);
  s.Write("ERROR! ");
  s.SetTextColor(13);
  s.Write("Saving");
  s.GotoXY(1, 4);
  s.SetTextColor(12);
  s.Write("Quit");
  s.GotoXY(1, 5);
  s.Write("Bye");
  EXPECT_EQ(ClosingScreenText(s, false), "ERROR! Saving\n\nQuit\nBye\n");
  // The last block: the rows below the last blank one.
  EXPECT_EQ(ClosingScreenText(s, true), "Quit\nBye\n");
  EXPECT_EQ(ClosingScreenText(s, false, true),
            "\x1b[0;97;40mERROR! \x1b[0;95;40mSaving\x1b[0m\n\n\x1b[0;91;40mQuit\x1b[0m\n\x1b[0;91;40mBye\x1b[0m\n");
  // A line the screen broke at its last column, read back whole.
  s.GotoXY(1, 7);
  s.Write(std::string(79, 'x') + "yz");
  EXPECT_EQ(ClosingScreenText(s, true, false, CodePage::Default(), true), std::string(79, 'x') + "yz\n");
  EXPECT_EQ(ClosingScreenText(s, true), std::string(79, 'x') + "y\nz\n");
  // A line broken at a blank comes back with its blank, once the whole
  // screen has scrolled it up; lines of their own stay apart.
  s.GotoXY(1, 25);
  s.WriteLn("");
  s.Write("Error #2!");
  s.WriteLn("");
  s.Write("a long");
  s.BreakLine();
  s.Write("detail");
  s.WriteLn("");
  EXPECT_EQ(ClosingScreenText(s, true, false, CodePage::Default(), true), "Error #2!\na long detail\n");
  EXPECT_EQ(ClosingScreenText(s, true), "Error #2!\na long\ndetail\n");
}

#ifdef TW_HAVE_VTERM

// A libvterm screen fed with what the console wrote.
class VtScreen {
 public:
  explicit VtScreen(int rows = 25, int cols = 80) : vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~VtScreen() { vterm_free(vt_); }
  void Feed(const std::string& s) { vterm_input_write(vt_, s.data(), s.size()); }
  VTermScreenCell Cell(int col, int row) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    return c;
  }
  VTermPos Cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  // The text of a terminal row from a column on, trailing blanks cut.
  std::string Row(int row, int fromCol = 1) const {
    int rows = 0, cols = 0;
    vterm_get_size(vt_, &rows, &cols);
    std::string out;
    for (int col = fromCol; col <= cols; ++col) {
      const uint32_t ch = Cell(col, row).chars[0];
      AppendUtf8(out, ch ? static_cast<char32_t>(ch) : U' ');
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// The xterm palette index of each PC colour.
constexpr int kAnsiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

int Index(const VTermColor& c) { return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1; }

TEST(TerminalRenderer, GlyphsAndColoursReadBackExactly) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  TerminalConsole con(OptionsFor(pty));
  ASSERT_TRUE(con.Ok()) << con.Error();
  ScreenModel& s = con.Screen();
  s.GotoXY(1, 1);
  s.SetTextAttr(0x1E);  // bright yellow on blue
  s.Write("\xc9\xcd\x01");
  s.SetTextAttr(0x07);
  s.Write("grey");
  for (int c = 0; c < 16; ++c) {
    s.GotoXY(c + 1, 3);
    s.SetTextAttr(static_cast<uint8_t>(c));
    s.Write("F");
    s.GotoXY(c + 1, 4);
    s.SetTextAttr(static_cast<uint8_t>(c << 4));
    s.Write("B");
  }
  s.GotoXY(79, 25);
  s.SetTextAttr(0x4F);
  s.Write("\xdb");
  s.GotoXY(10, 20);
  s.SetCursorShape(CursorShape::Underline);
  con.Present();

  VtScreen vt;
  vt.Feed(pty.Take());
  const uint32_t glyphs[] = {0x2554, 0x2550, 0x263A, 'g'};
  for (int col = 1; col <= 4; ++col) EXPECT_EQ(vt.Cell(col, 1).chars[0], glyphs[col - 1]) << "column " << col;
  for (int col = 1; col <= 3; ++col) {
    EXPECT_EQ(Index(vt.Cell(col, 1).fg), 11) << "column " << col;  // bright yellow
    EXPECT_EQ(Index(vt.Cell(col, 1).bg), 4) << "column " << col;   // blue
  }
  EXPECT_EQ(Index(vt.Cell(4, 1).fg), 7);
  EXPECT_EQ(Index(vt.Cell(4, 1).bg), 0);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(Index(vt.Cell(c + 1, 3).fg), kAnsiOfPc[c]) << "foreground " << c;
    EXPECT_EQ(Index(vt.Cell(c + 1, 4).bg), kAnsiOfPc[c]) << "background " << c;
  }
  EXPECT_EQ(vt.Cell(79, 25).chars[0], 0x2588u);
  EXPECT_EQ(Index(vt.Cell(79, 25).fg), 15);
  EXPECT_EQ(Index(vt.Cell(79, 25).bg), 1);
  EXPECT_EQ(vt.Cursor().row, 19);
  EXPECT_EQ(vt.Cursor().col, 9);
}

// One picture on every size the issue of small and large terminals brings:
// a 24-row terminal leaves out the spare row, a larger one has the picture
// at its top left and nothing else, a smaller one the notice; every resize
// draws at once in the new size.
TEST(TerminalConsole, EveryTerminalSizeShowsThePictureWhole) {
  Pty pty(80, 25);
  ASSERT_TRUE(pty.Ok());
  TerminalOptions o = OptionsFor(pty);
  o.installHandlers = true;  // to see SIGWINCH
  TerminalConsole con(o);
  ASSERT_TRUE(con.Ok()) << con.Error();
  ScreenModel& s = con.Screen();
  for (int r = 1; r <= kScreenRows; ++r) {
    if (r == 17) continue;  // the event window's empty bottom row
    s.GotoXY(1, r);
    s.Write("row " + std::to_string(r));
    if (r == kScreenRows) continue;  // its last column would scroll the screen
    s.GotoXY(78, r);
    s.Write("[" + std::to_string(r % 10) + "]");
  }
  s.SetSpareRow(17);
  s.GotoXY(5, 25);
  s.SetCursorShape(CursorShape::Underline);
  // What model row r shows.
  auto written = [](int r) {
    const std::string text = "row " + std::to_string(r);
    return r == kScreenRows ? text : text + std::string(77 - text.size(), ' ') + "[" + std::to_string(r % 10) + "]";
  };
  const struct { int cols, rows; } sizes[] = {{80, 25}, {80, 24}, {60, 20}, {79, 30}, {100, 30}, {132, 43}, {80, 24}};
  for (const auto& size : sizes) {
    const std::string at = std::to_string(size.cols) + "x" + std::to_string(size.rows);
    pty.Resize(size.cols, size.rows);
    raise(SIGWINCH);
    con.Present();
    VtScreen vt(size.rows, size.cols);
    vt.Feed(pty.Take());
    if (size.cols < 80 || size.rows < 24) {
      EXPECT_EQ(vt.Row(1), "The window is " + at + ".") << at;
      EXPECT_EQ(vt.Row(2), "Tarnwick needs at least 80x24:") << at;
      continue;
    }
    for (int r = 1; r <= kScreenRows; ++r) {
      if (r == 17) continue;
      const int termRow = size.rows == 24 && r > 17 ? r - 1 : r;
      EXPECT_EQ(vt.Row(termRow), written(r)) << at << " row " << r;
    }
    for (int r = 1; r <= size.rows; ++r) EXPECT_EQ(vt.Row(r, 81), "") << at << ": right of the picture, row " << r;
    for (int r = 26; r <= size.rows; ++r) EXPECT_EQ(vt.Row(r), "") << at << ": below the picture, row " << r;
    EXPECT_EQ(vt.Cursor().row, size.rows == 24 ? 23 : 24) << at << ": the cursor on the prompt row";
    EXPECT_EQ(vt.Cursor().col, 4) << at;
  }

  // On 80x24, the row left out changes from the spare row to the bottom
  // one: the picture is drawn afresh, each row on its new terminal row.
  VtScreen vt(24, 80);
  raise(SIGWINCH);
  con.Present();
  vt.Feed(pty.Take());
  s.SetSpareRow(0);
  s.GotoXY(5, 10);
  con.Present();
  vt.Feed(pty.Take());
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(vt.Row(r), r == 17 ? "" : written(r)) << "terminal row " << r;
}

// The board's code page on the terminal: its glyphs, its typed letters,
// and the bell for a letter it lacks.
TEST(TerminalConsole, TheBoardsCodePage) {
  const std::optional<CodePage> cp865 = CodePage::Load(865);
  ASSERT_TRUE(cp865) << "iconv lacks CP865";
  for (const CodePage* page : {&CodePage::Default(), &*cp865}) {
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    TerminalOptions o = OptionsFor(pty);
    o.codePage = page;
    TerminalConsole con(o);
    ASSERT_TRUE(con.Ok()) << con.Error();
    con.Screen().Write("Bj\x9Brn Dahl \xc9\xcd\x01");
    con.Present();
    VtScreen vt;
    vt.Feed(pty.Take());
    EXPECT_EQ(vt.Row(1), page->Number() == 865 ? "Bjørn Dahl ╔═☺" : "Bj¢rn Dahl ╔═☺");

    pty.Type(
        "\xc3\xb8\xe2\x82\xac"
        "a");
    ASSERT_TRUE(con.WaitForKey(200));
    if (page->Number() == 865) {
      EXPECT_EQ(con.ReadKey(), 155);
    }
    EXPECT_EQ(con.ReadKey(), 'a') << "the euro sign is no key";
    con.Present();
    EXPECT_TRUE(Contains(pty.Take(), "\a")) << "a letter the code page lacks rings the bell";
  }
}

TEST(TerminalRenderer, AsciiStandInsWithoutUtf8) {
  Pty pty;
  ASSERT_TRUE(pty.Ok());
  TerminalOptions o = OptionsFor(pty);
  o.utf8 = 0;
  TerminalConsole con(o);
  ASSERT_TRUE(con.Ok()) << con.Error();
  con.Screen().Write("\xc9\xcd\xba\x82");
  con.Present();
  VtScreen vt;
  vt.Feed(pty.Take());
  const uint32_t expected[] = {'+', '=', '|', 'e'};
  for (int col = 1; col <= 4; ++col) EXPECT_EQ(vt.Cell(col, 1).chars[0], expected[col - 1]) << "column " << col;
}

#endif

}  // namespace
}  // namespace tw
