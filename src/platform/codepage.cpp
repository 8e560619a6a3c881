#include "platform/codepage.h"

#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

namespace tw {

namespace {

// The IBM PC's DOS code pages; those that iconv opens here are taken.
constexpr int kDosCodePages[] = {437, 737, 775, 850, 851, 852, 855, 856, 857, 858,
                                 860, 861, 862, 863, 864, 865, 866, 868, 869, 1125};

// The line and block bytes of the monitor's own picture (frames, box
// titles, rules, the clock line's half blocks, chart bars). Some code pages
// put letters on a few of them (850: 181 is an A with acute accent); a
// frame cell keeps their 437 glyphs so the frames stay whole.
constexpr uint8_t kFrameBytes[] = {179, 180, 181, 186, 187, 188, 191, 192, 195, 196, 197,
                                   198, 200, 201, 205, 217, 218, 219, 220, 221, 222};

bool IsFrameByte(int b) {
  return std::find(std::begin(kFrameBytes), std::end(kFrameBytes), b) != std::end(kFrameBytes);
}

// One iconv conversion, closed with its scope.
class Converter {
 public:
  Converter(const char* to, const std::string& from) : cd_(iconv_open(to, from.c_str())) {}
  ~Converter() {
    if (Ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // The whole input converted; false when iconv cannot convert all of it.
  bool Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in.data());
    size_t il = in.size();
    char buf[32];
    char* op = buf;
    size_t ol = sizeof buf;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) return false;
    out.assign(buf, static_cast<size_t>(op - buf));
    return true;
  }

 private:
  iconv_t cd_;
};

// iconv's name for a DOS code page, "" when it knows none.
std::string IconvName(int number) {
  for (const char* prefix : {"CP", "IBM"}) {
    const std::string name = prefix + std::to_string(number);
    if (Converter("UTF-32LE", name).Ok()) return name;
  }
  return {};
}

bool IsDosCodePage(int number) {
  return std::find(std::begin(kDosCodePages), std::end(kDosCodePages), number) != std::end(kDosCodePages);
}

// The character of one byte in iconv's table, 0 when the code page leaves
// the byte undefined or makes it a control character.
char32_t ByteCharacter(Converter& toUtf32, uint8_t b) {
  std::string out;
  if (!toUtf32.Convert(std::string_view(reinterpret_cast<const char*>(&b), 1), out) || out.size() != 4) return 0;
  const char32_t cp = static_cast<char32_t>(static_cast<uint8_t>(out[0])) |
                      static_cast<char32_t>(static_cast<uint8_t>(out[1])) << 8 |
                      static_cast<char32_t>(static_cast<uint8_t>(out[2])) << 16 |
                      static_cast<char32_t>(static_cast<uint8_t>(out[3])) << 24;
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return 0;
  return cp;
}

// The first letter of iconv's transliteration into ASCII under a UTF-8
// locale (the C locale transliterates next to nothing), 0 when it has none.
// The locale is set for this thread only and put back.
class Transliterator {
 public:
  Transliterator() : loc_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
    if (loc_ != nullptr) old_ = uselocale(loc_);
    conv_.emplace("ASCII//TRANSLIT", "UTF-8");
  }
  ~Transliterator() {
    conv_.reset();
    if (loc_ != nullptr) {
      uselocale(old_);
      freelocale(loc_);
    }
  }
  Transliterator(const Transliterator&) = delete;
  Transliterator& operator=(const Transliterator&) = delete;
  char Of(char32_t cp) {
    std::string in, out;
    AppendUtf8(in, cp);
    if (loc_ == nullptr || !conv_->Ok() || !conv_->Convert(in, out) || out.empty()) return 0;
    const char c = out[0];
    return c > ' ' && c < 0x7F && c != '?' ? c : 0;
  }

 private:
  locale_t loc_;
  locale_t old_ = nullptr;
  std::optional<Converter> conv_;
};

std::string Shown(const std::string& value) {
  std::string s = value.substr(0, 24);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  return s + (value.size() > 24 ? "..." : "");
}

}  // namespace

CodePage::CodePage() {
  for (int b = 0; b < 256; ++b) {
    chars_[b] = frameGlyphs_[b] = Cp437ToUnicode(static_cast<uint8_t>(b));
    ascii_[b] = frameAscii_[b] = Cp437ToAscii(static_cast<uint8_t>(b));
  }
  IndexBytes();
}

void CodePage::IndexBytes() {
  bytes_.clear();
  // A character the code page has among its letters and again among the
  // IBM glyphs of the control bytes (850's paragraph sign) is the letter:
  // the letters go first, and the first of equal characters wins.
  for (int b = 0x80; b < 0x100; ++b) bytes_.emplace_back(chars_[b], static_cast<uint8_t>(b));
  for (int b = 1; b < 0x20; ++b) bytes_.emplace_back(chars_[b], static_cast<uint8_t>(b));
  bytes_.emplace_back(chars_[0x7F], static_cast<uint8_t>(0x7F));
  std::stable_sort(bytes_.begin(), bytes_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

int CodePage::ByteOf(char32_t cp) const {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  const auto it = std::lower_bound(bytes_.begin(), bytes_.end(), cp,
                                   [](const std::pair<char32_t, uint8_t>& e, char32_t c) { return e.first < c; });
  return it != bytes_.end() && it->first == cp ? it->second : -1;
}

std::string CodePage::ToUtf8(std::string_view pc) const {
  std::string out;
  out.reserve(pc.size());
  for (unsigned char c : pc) AppendUtf8(out, chars_[c]);
  return out;
}

const CodePage& CodePage::Default() {
  static const CodePage k;
  return k;
}

std::optional<CodePage> CodePage::Load(int number) {
  if (number == 437) return Default();
  if (!IsDosCodePage(number)) return std::nullopt;
  const std::string name = IconvName(number);
  if (name.empty()) return std::nullopt;
  Converter toUtf32("UTF-32LE", name);
  CodePage p;
  p.number_ = number;
  Transliterator translit;
  for (int b = 0x80; b < 0x100; ++b) {
    // A byte the code page leaves undefined keeps its 437 character.
    if (const char32_t cp = ByteCharacter(toUtf32, static_cast<uint8_t>(b)); cp != 0) p.chars_[b] = cp;
    if (!IsFrameByte(b)) p.frameGlyphs_[b] = p.chars_[b];
    // A stand-in by the look of the glyph: 437's where it has the glyph.
    const int in437 = UnicodeToCp437(p.chars_[b]);
    char ascii = in437 >= 0 ? Cp437ToAscii(static_cast<uint8_t>(in437)) : translit.Of(p.chars_[b]);
    p.ascii_[b] = ascii != 0 ? ascii : '?';
    if (!IsFrameByte(b)) p.frameAscii_[b] = p.ascii_[b];
  }
  p.IndexBytes();
  return p;
}

std::span<const uint8_t> FrameBytes() { return kFrameBytes; }

std::string AcceptedCodePages() {
  std::string list;
  for (int n : kDosCodePages)
    if (n == 437 || !IconvName(n).empty()) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

CodePageChoice ChooseCodePage(const std::optional<std::string>& value) {
  if (!value || value->find_first_not_of(" \t") == std::string::npos) return {CodePage::Default(), ""};
  std::string digits = *value;
  digits.erase(0, digits.find_first_not_of(" \t"));
  digits.erase(digits.find_last_not_of(" \t") + 1);
  for (const char* prefix : {"CP", "IBM"}) {
    const size_t n = std::char_traits<char>::length(prefix);
    if (digits.size() > n && std::equal(prefix, prefix + n, digits.begin(), [](char a, char b) {
          return a == std::toupper(static_cast<unsigned char>(b));
        }))
      digits.erase(0, n);
  }
  int number = 0;
  const bool numeric = !digits.empty() && digits.size() <= 5 &&
                       std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (numeric) number = std::stoi(digits);
  if (numeric)
    if (std::optional<CodePage> p = CodePage::Load(number)) return {*p, ""};
  return {CodePage::Default(), "TW_CODEPAGE=" + Shown(*value) + " is no code page Tarnwick knows; it takes " +
                                   AcceptedCodePages() + " (437 is the default). Going on with 437."};
}

CodePageChoice BoardCodePage(const EnvLookup& env, const char* program) {
  CodePageChoice c = ChooseCodePage(env("TW_CODEPAGE"));
  if (!c.problem.empty()) std::fprintf(stderr, "%s: %s\n", program, c.problem.c_str());
  return c;
}

}  // namespace tw
