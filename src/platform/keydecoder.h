// Terminal input to PC key codes. A plain key is its byte; an extended key
// is 0 followed by its PC scan code (F1 59..F10 68, Home 71, Up 72, PgUp 73,
// Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83, Ctrl-Left 115,
// Ctrl-Right 116, Alt-letters by their key's scan code).
//
// The decoder is pure: it looks at bytes already read and says how many it
// used. Timing (a lone Esc, a sequence split by the network) is the
// KeyReader's business, over any ByteSource.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace tw {

// Decodes whole keys from the front of bytes, appending their PC codes to
// keys; returns the number of bytes used. Unless final, an escape sequence
// or UTF-8 letter that may still be growing is left unused at the end; when
// final (its wait is over) everything is used: a lone Esc is 27, Esc and a
// key are Alt and the key, a broken sequence is dropped. With utf8 off,
// bytes from 0x80 are read as Latin-1. A letter is its byte in the board's
// code page; one the code page lacks gives no key and is counted in
// refused (when given), so that it can be answered with the bell.
size_t DecodeKeys(std::string_view bytes, bool final, bool utf8, std::vector<int>& keys,
                  const CodePage& page = CodePage::Default(), int* refused = nullptr);
// How long to wait for the rest of an unfinished input: 30 ms after a lone
// Esc, 100 ms inside a begun sequence.
int PendingWaitMs(std::string_view rest);
// The PC scan code of Alt with this byte (Alt-Q 16 .. Alt-M 50, Alt-1 120
// ..), 0 when it has none.
int AltScanCode(unsigned char c);

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The bytes that arrive within timeoutMs (negative: no limit); "" when
  // none came (a time-out or an interruption).
  virtual std::string Read(int timeoutMs) = 0;
};

// Reads keys from a byte source, waiting for the rest of begun sequences.
class KeyReader {
 public:
  KeyReader(ByteSource& source, bool utf8, const CodePage& page = CodePage::Default())
      : source_(source), utf8_(utf8), page_(page) {}
  // Waits up to timeoutMs (negative: no limit) for input; true when a key
  // is queued.
  bool Fill(int timeoutMs);
  bool HasKey() const { return !keys_.empty(); }
  // The next PC code; only when HasKey.
  int Take();
  // Letters refused since the last call (the code page lacks them).
  int TakeRefused() { return std::exchange(refused_, 0); }
  void SetUtf8(bool on) { utf8_ = on; }

 private:
  void Decode(bool final);

  ByteSource& source_;
  bool utf8_;
  const CodePage& page_;
  int refused_ = 0;
  std::string pending_;
  std::deque<int> keys_;
};

}  // namespace tw
