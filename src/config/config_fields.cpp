/*
 * Builds a table of text accessors for the configuration record from the compile-time layout in
 * config_layout::kFields. Each layout entry goes to the Add overload that fits its codec and
 * member type, which appends fields with a kind, limits, a getter and a setter. Ranges and tune
 * kinds come from kChecks, matched by name and verified by the compiler. A caller finds a field,
 * passes the new text to FieldValueProblem and calls set if no problem comes back, because the
 * setters check nothing themselves.
 */
#include "config/config_fields.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>
#include <type_traits>

#include "common/bytestr.h"
#include "config/record/config_layout.h"
#include "config/tune_player.h"

namespace tw {

namespace {

using C = ConfigRecord;
using layout::Field;

// What the dialogue and the import check on top of the layout: the range
// of each number, and the texts that are tunes. Whether TrimTime is a time
// of day is the record's check, the monitor's own.
struct Check {
  // Must equal the layout's name exactly. For a list that is the name without an index, and the
  // one entry then covers every element.
  std::string_view name;
  FieldKind kind;
  // Used by numbers; a tune leaves both at 0, since its limit is the capacity from the layout.
  int64_t lo = 0, hi = 0;
};
// clang-format off
constexpr Check kChecks[] = {
    {"SpeedIndex",         FieldKind::Number, 1,    4},
    {"NodeCount",          FieldKind::Number, 1,    C::kMaxNodes},
    {"OwnNode",            FieldKind::Number, 1,    kUpToNodeCount},
    {"ResumeConference",   FieldKind::Number, 0,    65535},
    {"ScrollbackLines",    FieldKind::Number, 200,  600},
    {"ScrollbackTimeout",  FieldKind::Number, 20,   125},
    {"OutputFilter",       FieldKind::Number, 0,    3},
    {"ChatMaxBytes",       FieldKind::Number, 2000, 10000},
    {"LogMaxLines",        FieldKind::Number, 1000, 40000},
    {"Tunes",              FieldKind::Tune},
    {"ScreenSaverSeconds", FieldKind::Number, 60,   999},
    {"FileInfoConference", FieldKind::Number, 0,    65535},
};
// clang-format on

constexpr const Check* CheckOf(std::string_view name) {
  for (const Check& c : kChecks)
    if (c.name == name) return &c;
  return nullptr;
}
// A text without an entry in kChecks is plain Text; the Tune entry is what makes FieldValueProblem
// call TuneProblem.
constexpr FieldKind TextKind(std::string_view name) {
  const Check* c = CheckOf(name);
  return c ? c->kind : FieldKind::Text;
}

// bool is an integral type in C++, so it is excluded here. Otherwise ChecksFit would demand a
// range for every flag.
template <typename T>
constexpr bool kIsNumber = std::is_integral_v<T> && !std::is_same_v<T, bool>;
template <typename Codec, typename T>
constexpr bool IsNumber(const Field<Codec, T C::*>&) {
  return kIsNumber<T>;
}
template <typename Codec>
constexpr bool IsNumber(const Field<Codec>&) {
  return false;
}

// Every number of the layout has its range, no other field has one, and
// every check names a field.
constexpr bool ChecksFit() {
  bool fit = true;
  size_t named = 0;
  const auto one = [&](const auto& f) {
    const Check* c = CheckOf(f.name);
    if (c) ++named;
    if (IsNumber(f) != (c && c->kind == FieldKind::Number)) fit = false;
  };
  std::apply([&](const auto&... f) { (one(f), ...); }, config_layout::kFields);
  // Counting from the layout's side also catches a misspelt or doubled entry in kChecks: it adds
  // to the table's size but not to named, so 12 entries with one misspelt give 11 and the build
  // stops.
  return fit && named == std::size(kChecks);
}
static_assert(ChecksFit());

// The setter stores false for anything but Y or y, so a wrong answer has to be refused before it
// gets here.
ConfigField Flag(std::string_view name, bool C::*member) {
  return {std::string(name),
          FieldKind::Flag,
          1,
          0,
          0,
          [member](const ConfigRecord& c) { return std::string(c.*member ? "Y" : "N"); },
          [member](ConfigRecord& c, const std::string& v) { c.*member = UpCaseNational(v) == "Y"; }};
}

// The setter dereferences the result of ParseInt32, so it may be given only a text that
// FieldValueProblem accepted; one that does not parse leaves nothing to dereference.
template <typename T>
ConfigField Number(std::string_view name, T C::*member) {
  // No null test is needed: ChecksFit has proved at compile time that each number in the layout
  // has an entry.
  const Check& check = *CheckOf(name);
  return {std::string(name),
          FieldKind::Number,
          0,
          check.lo,
          check.hi,
          [member](const ConfigRecord& c) { return IntToStr(c.*member); },
          [member](ConfigRecord& c, const std::string& v) { c.*member = static_cast<T>(*ParseInt32(v)); }};
}

// Getter and setter share one accessor that returns a mutable reference. The getter casts const
// away just to call it, then copies the string out and changes nothing.
ConfigField Text(std::string name, FieldKind kind, size_t capacity, std::function<std::string&(ConfigRecord&)> field) {
  return {std::move(name),
          kind,
          capacity,
          0,
          0,
          [field](const ConfigRecord& c) { return field(const_cast<ConfigRecord&>(c)); },
          [field](ConfigRecord& c, const std::string& v) { field(c) = v; }};
}

ConfigField Text(std::string_view name, std::string C::*member, size_t capacity, FieldKind kind) {
  // The return type must be written out: without it the lambda would return a copy, which cannot
  // stand for the record's own string.
  return Text(std::string(name), kind, capacity, [member](ConfigRecord& c) -> std::string& { return c.*member; });
}

// A field of the layout as the fields of the text form: a list as one
// field per element, numbered from 1; bytes the record does not own as
// none.
void Add(std::vector<ConfigField>&, const Field<layout::Unowned>&) {}
template <typename Codec>
void Add(std::vector<ConfigField>& out, const Field<Codec, bool C::*>& f) {
  out.push_back(Flag(f.name, f.member));
}
template <typename Codec, typename T>
requires kIsNumber<T>
void Add(std::vector<ConfigField>& out, const Field<Codec, T C::*>& f) { out.push_back(Number(f.name, f.member)); }
void Add(std::vector<ConfigField>& out, const Field<layout::Text, std::string C::*>& f) {
  out.push_back(Text(f.name, f.member, f.codec.capacity, TextKind(f.name)));
}
// The count of Chars is an exact length, not a maximum, hence the kind whose check demands
// precisely that many characters.
void Add(std::vector<ConfigField>& out, const Field<layout::Chars, std::string C::*>& f) {
  out.push_back(Text(f.name, f.member, f.codec.count, FieldKind::Switchboard));
}
// Names count from 1 and the array from 0, so index 2 of HoldDirs becomes "HoldDirs[3]". The
// lambda copies the member pointer and i because it outlives the loop.
template <size_t N>
void Add(std::vector<ConfigField>& out,
         const Field<layout::Each<layout::Text, N>, std::array<std::string, N> C::*>& f) {
  for (size_t i = 0; i < N; ++i)
    out.push_back(Text(std::string(f.name) + "[" + std::to_string(i + 1) + "]", TextKind(f.name),
                       f.codec.element.capacity,
                       [member = f.member, i](ConfigRecord& c) -> std::string& { return (c.*member)[i]; }));
}

std::vector<ConfigField> MakeFields() {
  std::vector<ConfigField> fields;
  // The comma fold runs from left to right, so the fields keep the layout's order, which
  // ImportConfigText depends on when it checks OwnNode.
  std::apply([&](const auto&... f) { (Add(fields, f), ...); }, config_layout::kFields);
  return fields;
}

std::string Characters(size_t n) { return IntToStr(static_cast<int64_t>(n)) + (n == 1 ? " character" : " characters"); }

}  // namespace

const std::vector<ConfigField>& ConfigFields() {
  // Built on the first call and never changed afterwards, so pointers to its elements stay valid;
  // ImportConfigText uses them as map keys.
  static const std::vector<ConfigField> fields = MakeFields();
  return fields;
}

const ConfigField* FindConfigField(std::string_view name) {
  const auto& fields = ConfigFields();
  const auto it = std::find_if(fields.begin(), fields.end(), [&](const ConfigField& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

std::string FieldValueProblem(const ConfigField& f, const std::string& value, const ConfigRecord& c) {
  switch (f.kind) {
    case FieldKind::Flag: {
      const std::string v = UpCaseNational(value);
      return v == "Y" || v == "N" ? "" : "answer Y or N";
    }
    case FieldKind::Number: {
      // The limit comes from the record passed in: with a nodeCount of 4, OwnNode 5 is refused
      // with "it must be 1 to NodeCount (4)".
      const int64_t hi = f.hi == kUpToNodeCount ? c.nodeCount : f.hi;
      const std::string range =
          IntToStr(f.lo) + " to " + (f.hi == kUpToNodeCount ? "NodeCount (" + IntToStr(hi) + ")" : IntToStr(hi));
      // Digits alone are let through, so a sign, a blank or a decimal point is reported as no
      // number before any range is looked at.
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return "it is no number; it must be " + range;
      const std::optional<int32_t> v = ParseInt32(value);
      // Digits that ParseInt32 gives no value for, such as a number beyond 32 bits, get the range
      // as their reason.
      return v && *v >= f.lo && *v <= hi ? "" : "it must be " + range;
    }
    case FieldKind::Text:
      return value.size() <= f.capacity
                 ? ""
                 : "it has " + Characters(value.size()) + "; at most " + Characters(f.capacity) + " fit";
    case FieldKind::Switchboard:
      return value.size() == f.capacity ? ""
                                        : "it has " + Characters(value.size()) + "; give all " +
                                              Characters(f.capacity) + ", 1 for on, 0 for off";
    case FieldKind::Tune:
      if (value.size() > f.capacity)
        return "it has " + Characters(value.size()) + "; at most " + Characters(f.capacity) + " fit";
      return TuneProblem(value);
  }
  return {};
}

std::string RefusalText(const ConfigField& f, const std::string& value, const std::string& reason) {
  // An empty number is quoted as well, so that the line shows "" and not a gap before the colon.
  const bool quoted = f.kind != FieldKind::Flag && (f.kind != FieldKind::Number || value.empty());
  return f.name + " = " + (quoted ? "\"" + PlainText(value) + "\"" : PlainText(value)) + ": " + reason;
}

}  // namespace tw
