#include "utils/crumbler/crumbler.h"

#include <algorithm>
#include <string_view>

#include "platform/files.h"

namespace tw {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Decodes one UTF-8 sequence at s[i]; false when it is not one.
bool NextCodePoint(const std::string& s, size_t& i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = b(i);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
  cp = extra == 0 ? c : static_cast<char32_t>(c & (0x3F >> extra));
  for (int k = 1; k <= extra; ++k) {
    if ((b(i + static_cast<size_t>(k)) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(i + static_cast<size_t>(k)) & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF) return false;  // overlong forms are no UTF-8
  i += static_cast<size_t>(extra) + 1;
  return true;
}

bool IsUtf8WithNonAscii(const std::vector<std::string>& lines) {
  bool nonAscii = false;
  for (const std::string& l : lines) {
    for (size_t i = 0; i < l.size();) {
      char32_t cp = 0;
      if (!NextCodePoint(l, i, cp)) return false;
      if (cp >= 0x80) nonAscii = true;
    }
  }
  return nonAscii;
}

}  // namespace

std::string CookieRecords(const std::vector<std::string>& lines) {
  std::string out;
  out.reserve(lines.size() * kCookieRecordSize);
  for (const std::string& l : lines) {
    std::string rec(kCookieRecordSize, '\0');
    const size_t n = std::min<size_t>(l.size(), kCookieRecordSize - 1);
    rec[0] = static_cast<char>(n);
    rec.replace(1, n, l, 0, n);
    out += rec;
  }
  return out;
}

std::vector<std::string> CookieLinesToCodePage(const std::vector<std::string>& lines, const CodePage& page) {
  if (!IsUtf8WithNonAscii(lines)) return lines;
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (std::string l : lines) {
    // Editors that save UTF-8 with a byte-order mark put it before the first
    // cookie; it is no character of the cookie.
    if (out.empty() && l.rfind(kUtf8Bom, 0) == 0) l.erase(0, kUtf8Bom.size());
    std::string pc;
    for (size_t i = 0; i < l.size();) {
      char32_t cp = 0;
      NextCodePoint(l, i, cp);
      // Below 0x80 UTF-8 is the byte itself, also where the code page
      // shows a control byte as a symbol.
      const int b = cp < 0x80 ? static_cast<int>(cp) : page.ByteOf(cp);
      pc += b < 0 ? '?' : static_cast<char>(b);
    }
    out.push_back(pc);
  }
  return out;
}

int RunCrumbler(const std::vector<std::string>& args, const CodePage& page,
                const std::function<void(const std::string&)>& out) {
  if (args.size() != 1) {
    out("\nUse: CRUMBLER <name_of_cookie_file>\n");
    return 1;
  }
  std::vector<std::string> lines;
  if (!ReadTextLines(args[0], FileRetry{}, lines)) {
    out("\nFile not found!\n");
    return 1;
  }
  // Checked before anything is written, so an old TW_COO stays as it was.
  if (static_cast<int64_t>(lines.size()) > kMaxCookies) {
    out("\nToo many cookies: " + std::to_string(lines.size()) + " lines, Tarnwick can use at most " +
        std::to_string(kMaxCookies) + "!\n");
    return 1;
  }
  out("\nCookie format...");
  // The whole file is replaced at once: a failed write leaves the old one.
  if (ReplaceFileContents("TW_COO", CookieRecords(CookieLinesToCodePage(lines, page))) != kDosOk) {
    out("\nCannot write TW_COO!\n");
    return 1;
  }
  out("Ok\n");
  return 0;
}

}  // namespace tw
