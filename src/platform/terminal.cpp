#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tw {

namespace {

// The one process-wide state of the console: signal handlers run outside
// any object and must find the saved terminal modes and the way to undo the
// screen set-up here. Everything a handler touches is async-signal-safe.
struct TerminalGlobals {
  volatile sig_atomic_t active = 0;  // the terminal is in our modes
  volatile sig_atomic_t stop = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int inFd = 0, outFd = 1;
  int wakeRead = -1, wakeWrite = -1;
  termios saved{};
  char undo[96] = {};
  size_t undoLen = 0;
  bool atexitDone = false;
  bool handlersInstalled = false;
  struct sigaction old[NSIG] = {};
};

TerminalGlobals g;

// A kill -INT or -QUIT from outside is a stop request like SIGTERM: raw
// mode turns off only the keys that would send them.
constexpr int kStopSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGWINCH, SIGCONT};
// A write to a closed pipe or past the file size limit fails with its
// error (EPIPE, EFBIG), which the program handles, instead of ending it.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
// Every other signal that would end the program; the real-time signals
// (SIGRTMIN to SIGRTMAX) too. These end it as they would, but with the
// terminal given back first.
constexpr int kEndingSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGIO,
                                  SIGPWR,  SIGSYS,  SIGTRAP, SIGXCPU,   SIGSTKFLT};

// Calls f for every signal that ends the program without a handler of its own.
template <typename F>
void ForEachEndingSignal(F&& f) {
  for (int s : kCrashSignals) f(s);
  for (int s : kEndingSignals) f(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
}

// Keeps errno as the interrupted code had it, whatever the handler calls.
struct KeepErrno {
  int saved = errno;
  ~KeepErrno() { errno = saved; }
};

void Wake() {
  if (g.wakeWrite >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = write(g.wakeWrite, &b, 1);
  }
}

// Puts the terminal back; safe in a signal handler.
void UndoTerminal() {
  if (!g.active) return;
  g.active = 0;
  size_t done = 0;
  while (done < g.undoLen) {
    const ssize_t n = write(g.outFd, g.undo + done, g.undoLen - done);
    if (n > 0)
      done += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;
  }
  tcsetattr(g.inFd, TCSAFLUSH, &g.saved);
}

void OnStop(int) {
  KeepErrno keep;
  g.stop = 1;
  Wake();
}

void OnOther(int sig) {
  KeepErrno keep;
  if (sig == SIGWINCH)
    g.resized = 1;
  else
    g.continued = 1;
  Wake();
}

// A signal that ends the program (a crash, or one whose default is to end
// it): the terminal is given back first, then the signal does what it
// would have done.
void OnEndingSignal(int sig) {
  KeepErrno keep;
  UndoTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void AtExit() { UndoTerminal(); }

void Install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(sig, &sa, &g.old[sig]);
}

void InstallHandlers() {
  for (int s : kStopSignals) Install(s, OnStop);
  ForEachEndingSignal([](int s) { Install(s, OnEndingSignal); });
  for (int s : kOtherSignals) Install(s, OnOther);
  for (int s : kIgnoredSignals) Install(s, SIG_IGN);
  g.handlersInstalled = true;
  if (!g.atexitDone) {
    std::atexit(AtExit);
    g.atexitDone = true;
  }
}

void RemoveHandlers() {
  if (!g.handlersInstalled) return;
  for (int s : kStopSignals) sigaction(s, &g.old[s], nullptr);
  ForEachEndingSignal([](int s) { sigaction(s, &g.old[s], nullptr); });
  for (int s : kOtherSignals) sigaction(s, &g.old[s], nullptr);
  for (int s : kIgnoredSignals) sigaction(s, &g.old[s], nullptr);
  g.handlersInstalled = false;
}

// Writes all of data, waiting while the terminal is full. Gives up when the
// terminal is gone.
void WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

bool LocaleIsUtf8() {
  // Ask the environment's locale without leaving it set for the program.
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string before = current ? current : "C";
  bool utf8 = false;
  if (setlocale(LC_CTYPE, "") != nullptr) {
    const char* cs = nl_langinfo(CODESET);
    utf8 = cs && (strcmp(cs, "UTF-8") == 0 || strcmp(cs, "utf8") == 0);
  }
  setlocale(LC_CTYPE, before.c_str());
  return utf8;
}

class FdByteSource : public ByteSource {
 public:
  FdByteSource(int fd, bool& closed) : fd_(fd), closed_(closed) {}
  std::string Read(int timeoutMs) override {
    pollfd p[2] = {{closed_ ? -1 : fd_, POLLIN, 0}, {g.wakeRead, POLLIN, 0}};
    const int r = poll(p, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (r <= 0) return "";
    if (p[1].revents & POLLIN) {
      char sink[64];
      while (read(g.wakeRead, sink, sizeof sink) > 0) {
      }
    }
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) return "";
    char buf[256];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) closed_ = true;
    return "";
  }

 private:
  int fd_;
  bool& closed_;
};

int MsSince(std::chrono::steady_clock::time_point t) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

}  // namespace

TerminalConsole::TerminalConsole(const TerminalOptions& options)
    : options_(options), page_(options.codePage ? *options.codePage : CodePage::Default()) {
  const char* term = options.term ? options.term : std::getenv("TERM");
  caps_.linuxConsole = term && strcmp(term, "linux") == 0;
  caps_.utf8 = options.utf8 < 0 ? LocaleIsUtf8() : options.utf8 == 1;
  caps_.page = &page_;
  source_ = std::make_unique<FdByteSource>(options.inFd, inputClosed_);
  reader_ = std::make_unique<KeyReader>(*source_, caps_.utf8, page_);
  if (g.wakeRead >= 0) {
    error_ = "the terminal is already in use by another console";
    return;
  }
  if (!isatty(options.inFd) || !isatty(options.outFd)) {
    error_ = "the standard input and output must be a terminal";
    return;
  }
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error_ = std::string("cannot create a pipe: ") + strerror(errno);
    return;
  }
  g.wakeRead = fds[0];
  g.wakeWrite = fds[1];
  ownsPipe_ = true;
  g.inFd = options.inFd;
  g.outFd = options.outFd;
  g.stop = 0;
  if (tcgetattr(options.inFd, &g.saved) != 0) {
    error_ = std::string("cannot read the terminal modes: ") + strerror(errno);
    return;
  }
  std::string undo = "\x1b[0m\x1b[?25h";
  if (caps_.linuxConsole)
    undo += "\x1b[?0c\x1b[2J\x1b[H";
  else
    undo += "\x1b[0 q\x1b[?1036r\x1b[?1049l";
  memcpy(g.undo, undo.data(), undo.size());
  g.undoLen = undo.size();
  if (!caps_.utf8 && options.installHandlers)
    WriteAll(2, "Tarnwick: the terminal's character set is not UTF-8; line drawing is shown in plain ASCII.\r\n");
  if (options.installHandlers) InstallHandlers();
  active_ = EnterRaw();
}

TerminalConsole::~TerminalConsole() {
  Restore();
  RemoveHandlers();
  if (ownsPipe_) {
    close(g.wakeRead);
    close(g.wakeWrite);
    g.wakeRead = g.wakeWrite = -1;
  }
}

bool TerminalConsole::EnterRaw() {
  termios raw = g.saved;
  cfmakeraw(&raw);  // among others ISIG off: Ctrl-C is a key
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(options_.inFd, TCSAFLUSH, &raw) != 0) {
    error_ = std::string("cannot set the terminal modes: ") + strerror(errno);
    return false;
  }
  g.active = 1;
  std::string enter = caps_.linuxConsole ? "" : "\x1b[?1049h\x1b[?1036s\x1b[?1036h";
  enter += "\x1b[?25l\x1b[0m\x1b[2J";
  WriteAll(options_.outFd, enter);
  fullRepaint_ = true;
  noticeShown_ = false;
  lastCursor_.clear();
  QuerySize();
  return true;
}

void TerminalConsole::QuerySize() {
  winsize ws{};
  if (ioctl(options_.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
  small_ = cols_ < kMinTerminalCols || rows_ < kMinTerminalRows;
  noticeShown_ = false;
  fullRepaint_ = true;
}

void TerminalConsole::HandleSignals() {
  if (g.continued) {
    // Someone stopped and continued us; the shell may have reset the modes.
    g.continued = 0;
    if (active_ && !suspended_) EnterRaw();
  }
  if (g.resized) {
    g.resized = 0;
    if (active_ && !suspended_) QuerySize();
  }
}

bool TerminalConsole::StopSignalled() { return g.stop != 0; }

bool TerminalConsole::StopRequested() { return g.stop != 0 || inputClosed_; }

void TerminalConsole::Present() {
  if (!active_ || suspended_) return;
  HandleSignals();
  lastPresent_ = std::chrono::steady_clock::now();
  if (small_) {
    if (!noticeShown_) {
      WriteAll(options_.outFd, RenderSmallNotice(cols_, rows_));
      noticeShown_ = true;
    }
    return;  // the model keeps its damage for the repaint once enlarged
  }
  // A row left out on a 24-row terminal can change (the saver, a program
  // whose text reaches the bottom): the picture is then drawn afresh.
  const Placement place = PlaceScreen(screen_, cols_, rows_);
  if (place != placed_) fullRepaint_ = true;
  placed_ = place;
  std::string out;
  if (fullRepaint_) out += "\x1b[0m\x1b[2J";
  std::string rows = RenderRows(screen_, caps_, fullRepaint_, place);
  if (!rows.empty()) out += "\x1b[?25l" + rows;
  std::string cursor = RenderCursor(screen_, caps_, place);
  if (!out.empty() || cursor != lastCursor_) out += cursor;
  lastCursor_ = cursor;
  if (screen_.TakeBells() > 0 || bellDue_) out += '\a';
  bellDue_ = false;
  screen_.ClearDamage();
  fullRepaint_ = false;
  if (!out.empty()) WriteAll(options_.outFd, out);
}

void TerminalConsole::PresentIfDue() {
  if (MsSince(lastPresent_) >= 40) Present();
}

bool TerminalConsole::FillKeys(int timeoutMs) {
  const bool got = reader_->Fill(timeoutMs);
  if (reader_->TakeRefused() > 0) bellDue_ = true;
  return got;
}

bool TerminalConsole::KeyPressed() {
  if (reader_->HasKey()) return true;
  if (!active_) return false;
  return FillKeys(0);
}

int TerminalConsole::ReadKey() {
  while (!reader_->HasKey()) {
    if (!active_ || StopRequested()) return 27;
    Present();
    FillKeys(-1);
  }
  return reader_->Take();
}

WaitEnd TerminalConsole::WaitFor(int hundredths, std::span<const int> fds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(hundredths * 10);
  std::vector<pollfd> p;
  for (;;) {
    Present();
    if (reader_->HasKey()) return WaitEnd::Key;
    if (!active_ || StopRequested()) return WaitEnd::Timeout;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // The keyboard, the signal pipe and the extra descriptors in one poll;
    // the key reader then takes what the keyboard has.
    p.assign({{inputClosed_ ? -1 : options_.inFd, POLLIN, 0}, {g.wakeRead, POLLIN, 0}});
    for (int fd : fds)
      if (fd >= 0) p.push_back(pollfd{fd, POLLIN, 0});
    const int r = poll(p.data(), p.size(), left > 0 ? static_cast<int>(left) : 0);
    if (r < 0 && errno != EINTR) return WaitEnd::Timeout;
    if (r > 0 && (p[0].revents | p[1].revents) != 0 && FillKeys(0)) return WaitEnd::Key;
    for (size_t i = 2; r > 0 && i < p.size(); ++i)
      if (p[i].revents != 0) return WaitEnd::Ready;
    if (left <= 0) return WaitEnd::Timeout;
  }
}

void TerminalConsole::Delay(int milliseconds) {
  Present();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    pollfd p{g.wakeRead, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) > 0) {
      char sink[64];
      while (read(g.wakeRead, sink, sizeof sink) > 0) {
      }
      HandleSignals();
    }
  }
}

void TerminalConsole::Suspend() {
  if (!active_ || suspended_) return;
  UndoTerminal();
  suspended_ = true;
}

void TerminalConsole::Resume() {
  if (!active_ || !suspended_) return;
  suspended_ = false;
  EnterRaw();
  screen_.DamageAll();
  Present();
}

void TerminalConsole::Restore() {
  if (!active_) return;
  if (!suspended_) UndoTerminal();
  active_ = false;
  suspended_ = false;
}

}  // namespace tw
