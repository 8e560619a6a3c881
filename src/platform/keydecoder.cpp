#include "platform/keydecoder.h"

#include <array>
#include <cstdint>

namespace tw {

namespace {

// Scan codes of a key alone and with Shift, Ctrl or Alt.
struct KeyCodes {
  int plain, shift, ctrl, alt;
};

// clang-format off
enum KeyId { kUp, kDown, kRight, kLeft, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
             kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12, kShiftTab, kKeyCount };
// clang-format on

// clang-format off
constexpr std::array<KeyCodes, kKeyCount> kKeys = {{
    {72, 72, 141, 152}, {80, 80, 145, 160}, {77, 77, 116, 157}, {75, 75, 115, 155},
    {71, 71, 119, 151}, {79, 79, 117, 159}, {73, 73, 132, 153}, {81, 81, 118, 161},
    {82, 82, 146, 162}, {83, 83, 147, 163},
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {15, 15, 15, 15}}};
// clang-format on

struct SeqEntry {
  std::string_view seq;  // after the Esc, with any modifier parameter removed
  KeyId key;
};

// xterm, tmux/screen, rxvt and the Linux console.
constexpr SeqEntry kSequences[] = {
    // clang-format off
    {"[A", kUp},    {"[B", kDown},  {"[C", kRight}, {"[D", kLeft},  {"[H", kHome},  {"[F", kEnd},
    {"OA", kUp},    {"OB", kDown},  {"OC", kRight}, {"OD", kLeft},  {"OH", kHome},  {"OF", kEnd},
    {"[P", kF1},    {"[Q", kF2},    {"[R", kF3},    {"[S", kF4},
    {"OP", kF1},    {"OQ", kF2},    {"OR", kF3},    {"OS", kF4},
    {"[1~", kHome}, {"[2~", kIns},  {"[3~", kDel},  {"[4~", kEnd},  {"[5~", kPgUp}, {"[6~", kPgDn},
    {"[7~", kHome}, {"[8~", kEnd},
    {"[11~", kF1},  {"[12~", kF2},  {"[13~", kF3},  {"[14~", kF4},  {"[15~", kF5},
    {"[17~", kF6},  {"[18~", kF7},  {"[19~", kF8},  {"[20~", kF9},  {"[21~", kF10},
    {"[23~", kF11}, {"[24~", kF12},
    {"[[A", kF1},   {"[[B", kF2},   {"[[C", kF3},   {"[[D", kF4},   {"[[E", kF5},
    {"[Z", kShiftTab},
    // clang-format on
};

void PushExtended(std::vector<int>& keys, int scan) {
  keys.push_back(0);
  keys.push_back(scan);
}

// Emits the key of a sequence (normalised, without Esc) and its xterm
// modifier parameter (1 none, 2 Shift, 3 Alt, 5 Ctrl, sums of these plus 1).
// An unknown sequence gives nothing.
void EmitSequence(std::string_view seq, int modifier, std::vector<int>& keys) {
  for (const SeqEntry& e : kSequences) {
    if (e.seq != seq) continue;
    const KeyCodes& k = kKeys[e.key];
    const int bits = modifier > 1 ? modifier - 1 : 0;
    PushExtended(keys, (bits & 4) ? k.ctrl : (bits & 2) ? k.alt : (bits & 1) ? k.shift : k.plain);
    return;
  }
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A CSI sequence starting at s[0] == Esc, s[1] == '['. Returns bytes used, 0
// when unfinished and more may come.
size_t DecodeCsi(std::string_view s, bool final, std::vector<int>& keys) {
  if (s.size() >= 3 && s[2] == '[') {  // the Linux console's function keys
    if (s.size() < 4) {
      if (!final) return 0;
      return s.size();
    }
    EmitSequence(s.substr(1, 3), 1, keys);
    return 4;
  }
  size_t i = 2;
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x3F) ++i;
  if (i == s.size()) {
    if (!final) return 0;
    if (s.size() == 2) PushExtended(keys, AltScanCode('['));
    return s.size();  // a broken sequence is dropped
  }
  const auto fin = static_cast<unsigned char>(s[i]);
  if (fin < 0x40 || fin > 0x7E) {
    if (i == 2) {  // Esc '[' and then a control byte: Alt-[ typed
      PushExtended(keys, AltScanCode('['));
      return 2;
    }
    return i;  // drop the broken start, decode the byte after it afresh
  }
  // Parameters: "n" or "n;m"; the first selects the key for '~', the second
  // is the modifier.
  const std::string_view params = s.substr(2, i - 2);
  std::string_view first = params;
  int modifier = 1;
  if (size_t semi = params.find(';'); semi != std::string_view::npos) {
    first = params.substr(0, semi);
    modifier = 0;
    for (size_t j = semi + 1; j < params.size() && IsDigit(params[j]) && modifier < 100; ++j)
      modifier = modifier * 10 + (params[j] - '0');
  }
  std::string norm = "[";
  if (fin == '~') norm += first;
  norm += static_cast<char>(fin);
  EmitSequence(norm, modifier, keys);
  return i + 1;
}

// An SS3 sequence: Esc 'O', an optional modifier digit, a final letter.
size_t DecodeSs3(std::string_view s, bool final, std::vector<int>& keys) {
  size_t i = 2;
  int modifier = 1;
  if (i < s.size() && IsDigit(s[i])) modifier = s[i++] - '0';
  if (i == s.size()) {
    if (!final) return 0;
    if (s.size() == 2) PushExtended(keys, AltScanCode('O'));
    return s.size();
  }
  const auto fin = static_cast<unsigned char>(s[i]);
  if (fin < 0x40 || fin > 0x7E) {
    if (i == 2) {
      PushExtended(keys, AltScanCode('O'));
      return 2;
    }
    return i;
  }
  const char norm[] = {'O', static_cast<char>(fin)};
  std::vector<int> found;
  EmitSequence(std::string_view(norm, 2), modifier, found);
  if (found.empty() && i == 2) {  // Esc 'O' and a key that is no SS3 final: Alt-O, then the key
    PushExtended(keys, AltScanCode('O'));
    return 2;
  }
  keys.insert(keys.end(), found.begin(), found.end());
  return i + 1;
}

size_t DecodeEscape(std::string_view s, bool final, std::vector<int>& keys) {
  if (s.size() == 1) {
    if (!final) return 0;
    keys.push_back(27);
    return 1;
  }
  const auto next = static_cast<unsigned char>(s[1]);
  if (next == '[') return DecodeCsi(s, final, keys);
  if (next == 'O') return DecodeSs3(s, final, keys);
  if (const int scan = AltScanCode(next); scan != 0) {
    PushExtended(keys, scan);
    return 2;
  }
  keys.push_back(27);  // Esc and a key without an Alt code: both as typed
  return 1;
}

// Where typed letters go: the keys and the count of refused ones.
struct LetterSink {
  std::vector<int>& keys;
  const CodePage& page;
  int* refused;
};

// A letter becomes its byte in the code page. A C1 control is dropped; a
// letter the code page lacks, or has only among its control bytes (a typed
// smiley), is refused: it never becomes a wrong byte or a control key.
void EmitLetter(char32_t cp, LetterSink& out) {
  if (cp < 0xA0) return;
  const int c = out.page.ByteOf(cp);
  if (c >= 0x80)
    out.keys.push_back(c);
  else if (out.refused != nullptr)
    ++*out.refused;
}

size_t DecodeUtf8(std::string_view s, bool final, LetterSink& letters) {
  const auto lead = static_cast<unsigned char>(s[0]);
  size_t len = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    len = 2, cp = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    len = 3, cp = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    len = 4, cp = lead & 0x07;
  else
    return 1;  // not a lead byte: dropped
  size_t i = 1;
  for (; i < len && i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return i;  // cut short: drop what came so far
    cp = (cp << 6) | (b & 0x3F);
  }
  if (i < len) return final ? s.size() : 0;
  EmitLetter(cp, letters);
  return len;
}

}  // namespace

int AltScanCode(unsigned char c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    if (size_t p = kRows[r].find(static_cast<char>(c)); p != std::string_view::npos)
      return kFirst[r] + static_cast<int>(p);
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  switch (c) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case 0x7F:
    case 0x08: return 14;
    case 0x0D: return 28;
    case 0x09: return 165;
    default: return 0;
  }
}

size_t DecodeKeys(std::string_view bytes, bool final, bool utf8, std::vector<int>& keys, const CodePage& page,
                  int* refused) {
  LetterSink letters{keys, page, refused};
  size_t pos = 0;
  while (pos < bytes.size()) {
    const std::string_view rest = bytes.substr(pos);
    const auto b = static_cast<unsigned char>(rest[0]);
    size_t used = 1;
    if (b == 0x1B) {
      used = DecodeEscape(rest, final, keys);
    } else if (b == 0x7F || b == 0x08) {
      keys.push_back(8);
    } else if (b >= 0x80) {
      if (utf8)
        used = DecodeUtf8(rest, final, letters);
      else
        EmitLetter(b, letters);
    } else {
      keys.push_back(b);
    }
    if (used == 0) break;  // unfinished; wait for more
    pos += used;
  }
  return pos;
}

int PendingWaitMs(std::string_view rest) { return rest == "\x1b" ? 30 : 100; }

void KeyReader::Decode(bool final) {
  std::vector<int> out;
  const size_t used = DecodeKeys(pending_, final, utf8_, out, page_, &refused_);
  pending_.erase(0, used);
  if (final) pending_.clear();
  keys_.insert(keys_.end(), out.begin(), out.end());
}

bool KeyReader::Fill(int timeoutMs) {
  if (!keys_.empty()) return true;
  std::string got = source_.Read(timeoutMs);
  if (got.empty()) return false;
  pending_ += got;
  Decode(false);
  while (!pending_.empty()) {
    std::string more = source_.Read(PendingWaitMs(pending_));
    if (more.empty()) {
      Decode(true);
      break;
    }
    pending_ += more;
    Decode(false);
  }
  return !keys_.empty();
}

int KeyReader::Take() {
  const int k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace tw
