// Texts for the screen that carry frames: the line and block bytes of the
// monitor's rules, boxes, charts and clock line are drawn as frames, with
// their 437 glyphs, whatever letters the board's code page has on those
// bytes. Every other byte, and every byte of a plain std::string (names,
// messages, log lines, files shown), is the code page's character.
#pragma once

#include <string>
#include <utility>

namespace tw {

struct ScreenText {
  std::string bytes;  // colour codes and characters, as any screen text
  std::string frame;  // "" for none, else a flag per byte: non-zero is drawn as a frame
  ScreenText() = default;
  ScreenText(std::string text) : bytes(std::move(text)) {}  // NOLINT: a plain text has no frames
};

// The monitor's own text, each of whose line and block bytes is a frame.
ScreenText Frame(std::string text);
ScreenText operator+(ScreenText a, const ScreenText& b);
inline ScreenText operator+(ScreenText a, const std::string& b) { return std::move(a) + ScreenText(b); }

}  // namespace tw
