/*
 * Marks texts as frames and joins them, keeping the flags in step with the bytes.
 */
#include "services/screen_text.h"

namespace tw {

ScreenText Frame(std::string text) {
  ScreenText t(std::move(text));
  t.frame.assign(t.bytes.size(), '\1');
  return t;
}

ScreenText operator+(ScreenText a, const ScreenText& b) {
  if (!b.frame.empty()) {
    // A plain left part gets zero flags first, so b's flags meet b's bytes.
    a.frame.resize(a.bytes.size(), '\0');
    a.frame += b.frame;
  }
  a.bytes += b.bytes;
  if (!a.frame.empty()) a.frame.resize(a.bytes.size(), '\0');
  return a;
}

}  // namespace tw
