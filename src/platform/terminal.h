// The real console: our own small termios layer over the terminal on the
// standard input and output. Raw mode (Ctrl-C arrives as key 3, not as a
// signal), the alternate screen, the cursor hidden until the model shows it;
// all of it undone on every way out (Restore, the destructor, exit, the stop
// and crash signals).
//
// Stop requests: SIGTERM, SIGHUP, SIGINT and SIGQUIT only set a flag; the
// program polls StopRequested() (or the static StopSignalled()) and runs
// its orderly stop. WaitForKey returns early when one arrives, and ReadKey
// returns Esc (27). A closed input (the terminal went away) counts as a
// stop request too. SIGPIPE and SIGXFSZ are ignored, so that the write
// fails with its error; every other signal that ends the program gives
// the terminal back first. The handlers leave errno as they found it.
//
// Only one TerminalConsole may be active at a time: the signal handlers need
// the saved terminal state in one process-wide place.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/keydecoder.h"
#include "platform/termout.h"

namespace tw {

struct TerminalOptions {
  int inFd = 0;
  int outFd = 1;
  // Signal handlers and the exit hook; tests driving a pseudo-terminal turn
  // them off.
  bool installHandlers = true;
  // UTF-8 output and input: -1 asks the locale (nl_langinfo(CODESET)),
  // 0 forces ASCII stand-ins, 1 forces UTF-8.
  int utf8 = -1;
  // The terminal type; nullptr reads TERM. "linux" is the Linux console.
  const char* term = nullptr;
  // The board's code page for glyphs and typed letters; nullptr is 437.
  const CodePage* codePage = nullptr;
};

class TerminalConsole : public Console {
 public:
  // Takes over the terminal; see Ok() and Error() for whether it could.
  explicit TerminalConsole(const TerminalOptions& options = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Whether the terminal was taken over; else Error() says why.
  bool Ok() const { return active_; }
  const std::string& Error() const { return error_; }
  // Whether glyphs go out as UTF-8 (else as ASCII stand-ins).
  bool Utf8() const { return caps_.utf8; }
  // The code page of glyphs and typed letters.
  const CodePage& Page() const { return page_; }
  // Whether a stop signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) arrived since
  // the start.
  static bool StopSignalled();

  ScreenModel& Screen() override { return screen_; }
  bool KeyPressed() override;
  int ReadKey() override;
  WaitEnd WaitFor(int hundredths, std::span<const int> fds) override;
  void Delay(int milliseconds) override;
  void Present() override;
  void PresentIfDue() override;
  bool StopRequested() override;
  void Suspend() override;
  void Resume() override;
  void Restore() override;
  void Bell() override { bellDue_ = true; }

 private:
  bool EnterRaw();
  void HandleSignals();
  void QuerySize();
  // Waits for input as KeyReader::Fill; a letter the code page lacks rings
  // the bell with the next drawing.
  bool FillKeys(int timeoutMs);

  TerminalOptions options_;
  CodePage page_;
  TermCaps caps_;
  ScreenModel screen_;
  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<KeyReader> reader_;
  std::string error_;
  bool ownsPipe_ = false;
  bool active_ = false;
  bool suspended_ = false;
  bool fullRepaint_ = true;
  bool small_ = false;
  bool noticeShown_ = false;
  bool inputClosed_ = false;
  int cols_ = kScreenCols, rows_ = kScreenRows;
  Placement placed_;  // where the last frame stood on the terminal
  std::string lastCursor_;
  bool bellDue_ = false;
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace tw
