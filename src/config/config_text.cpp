/*
 * Writes a configuration record as "Name = value" lines and applies such lines to the bytes of an
 * existing file. Encoded and DecodeValue are two halves of one quoting rule and have to change
 * together, or an export would not read back as the same values. ImportConfigText works in memory:
 * it collects the given values, checks and sets them in the record's order, then patches the bytes
 * that differ. ImportConfigFile reads the files around it and replaces TW_CFG once no error is
 * left.
 */
#include "config/config_text.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <map>

#include "common/bytestr.h"
#include "config/config_fields.h"
#include "config/record/config_check.h"
#include "platform/files.h"

namespace tw {

namespace {

constexpr const char* kConfigFile = "TW_CFG";

// Quotes are needed where DecodeValue would otherwise change the value: it trims blanks at the
// ends and takes a leading double quote as an opening one. A quote further in, as in a"b, can
// stand bare.
bool NeedsQuotes(const std::string& v) {
  if (v.empty()) return false;
  if (v.front() == ' ' || v.back() == ' ' || v.front() == '"') return true;
  // The unsigned type matters: as a signed char, a byte above 127 would be negative, count as less
  // than 32 and be escaped like a control character.
  for (unsigned char ch : v)
    if (ch < 32 || ch == 127) return true;
  return false;
}

std::string Encoded(const std::string& v) {
  if (!NeedsQuotes(v)) return v;
  std::string out = "\"";
  for (unsigned char ch : v) {
    if (ch == '\\' || ch == '"') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 32 || ch == 127) {
      // Room for the backslash, the x, two hex digits and the closing zero.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

std::string TrimBlanks(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// The value after "=": as it stands, blanks at its ends cut, or in
// double quotes with its escapes; false (and why) for a broken quote.
bool DecodeValue(const std::string& raw, std::string& value, std::string& why) {
  const std::string v = TrimBlanks(raw);
  if (v.empty() || v.front() != '"') {
    value = v;
    return true;
  }
  value.clear();
  for (size_t i = 1; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '"') {
      // The value was trimmed above, so blanks after the closing quote do no harm, but anything
      // else there is an error, a # remark included.
      if (i + 1 == v.size()) return true;
      why = "text after the closing double quote";
      return false;
    }
    if (c != '\\') {
      value += c;
      continue;
    }
    if (i + 1 < v.size() && (v[i + 1] == '\\' || v[i + 1] == '"')) {
      value += v[++i];
    } else if (i + 3 < v.size() && v[i + 1] == 'x' && HexDigitValue(v[i + 2]) >= 0 && HexDigitValue(v[i + 3]) >= 0) {
      // For \x41 this gives 4 * 16 + 1 = 65, the letter A. Adding 3 to i, and the loop's own step,
      // then passes all four characters.
      value += static_cast<char>(HexDigitValue(v[i + 2]) * 16 + HexDigitValue(v[i + 3]));
      i += 3;
    } else {
      why = "a backslash in double quotes goes before \\, \" or xNN";
      return false;
    }
  }
  // Reached when the text runs out before a closing quote, also when the value is a single double
  // quote.
  why = "the double quote is not closed";
  return false;
}

// Whether the text says what the field holds: a flag's Y or N in either
// case, a number however it is written, any other value byte for byte.
bool SameValue(const ConfigField& f, const std::string& value, const ConfigRecord& c) {
  const std::string now = f.get(c);
  if (f.kind == FieldKind::Flag) return UpCaseNational(value) == now;
  if (f.kind == FieldKind::Number) {
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto v = ParseInt32(value);
    // Both sides are compared in the form IntToStr writes, so "007" equals a stored 7 and counts
    // as no change.
    return v && IntToStr(*v) == now;
  }
  return value == now;
}

std::string RecordBytes(const ConfigRecord& c) {
  std::string b(ConfigRecord::kSize, '\0');
  c.Store(reinterpret_cast<uint8_t*>(b.data()));
  return b;
}

bool ReadWhole(const std::string& path, std::string& bytes, int& err) {
  SharedFile f;
  if (const int e = f.Open(path, ShareMode::ReadDenyWrite, FileRetry{}); e != kDosOk) {
    // When the file object holds no error code of its own, the cause is worked out from the path.
    err = f.Error() != 0 ? f.Error() : OpenFailureReason(path, false, false);
    return false;
  }
  const int64_t size = f.Size();
  bytes.assign(static_cast<size_t>(size < 0 ? 0 : size), '\0');
  // A failed size query and a short read both count as failure, so a caller never goes on with
  // part of a file.
  if (size < 0 || f.ReadAt(0, bytes.data(), bytes.size()) != size) {
    err = f.Error();
    return false;
  }
  return true;
}

}  // namespace

std::string ConfigAsText(const ConfigRecord& c) {
  std::string out;
  for (const ConfigField& f : ConfigFields()) {
    const std::string v = f.get(c);
    // An empty value ends the line right after "=", which DecodeValue reads back as empty.
    out += f.name + " =" + (v.empty() ? "" : " " + Encoded(v)) + "\n";
  }
  return out;
}

ConfigImport ImportConfigText(const std::string& text, const std::string& file) {
  ConfigImport result;
  std::string base = file;
  if (base.empty()) {
    const ConfigRecord defaults = DefaultConfigRecord();
    base.assign(reinterpret_cast<const char*>(defaults.raw.data()), ConfigRecord::kSize);
  } else if (base.size() < ConfigRecord::kSize) {
    // Only a shorter file is refused. In a longer one, whatever follows the first kSize bytes
    // stays in base and is written back unchanged.
    result.errors.push_back("TW_CFG is " + IntToStr(static_cast<int64_t>(base.size())) +
                            " bytes long, shorter than its record of 3834 bytes");
    return result;
  }
  ConfigRecord before;
  before.Load(reinterpret_cast<const uint8_t*>(base.data()));

  struct Given {
    std::string value;
    int line;
  };
  // Values are collected before any is set, since a line may depend on a later one. The line
  // number is kept for messages that arise after the reading.
  std::map<const ConfigField*, Given> given;
  int lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    // Takes off the carriage return that a text file with DOS line ends leaves before the line
    // feed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    const std::string where = "line " + IntToStr(lineNo) + ": ";
    // The first "=" divides the line, so a value may contain more of them.
    const size_t eq = line.find('=');
    const std::string name = eq == std::string::npos ? "" : TrimBlanks(line.substr(0, eq));
    if (name.empty()) {
      result.errors.push_back(where + "\"" + PlainText(trimmed) + "\" is no \"Name = value\" line");
      continue;
    }
    const ConfigField* f = FindConfigField(name);
    if (!f) {
      result.errors.push_back(where + PlainText(name) + " is no field of TW_CFG (TW_CFG --export names them all)");
      continue;
    }
    std::string value, why;
    if (!DecodeValue(line.substr(eq + 1), value, why)) {
      result.errors.push_back(where + f->name + ": " + why);
      continue;
    }
    // A line refused above was never stored, so a later good line for the same field is not
    // reported as a second one.
    if (auto it = given.find(f); it != given.end()) {
      result.errors.push_back(where + f->name + " is given twice (also on line " + IntToStr(it->second.line) + ")");
      continue;
    }
    given[f] = Given{value, lineNo};
  }

  // In the record's order, so that OwnNode is checked against the new
  // NodeCount; a value the field already has is no change and keeps its
  // bytes, checked or not.
  ConfigRecord after = before;
  // With an old NodeCount of 4, a text that gives OwnNode = 6 first and NodeCount = 8 after it
  // still passes, because NodeCount is set in the record first.
  for (const ConfigField& f : ConfigFields()) {
    const auto it = given.find(&f);
    if (it == given.end() || SameValue(f, it->second.value, after)) continue;
    if (const std::string why = FieldValueProblem(f, it->second.value, after); !why.empty()) {
      result.errors.push_back("line " + IntToStr(it->second.line) + ": " + RefusalText(f, it->second.value, why));
      // Goes on after a refusal, so one run reports every bad value.
      continue;
    }
    f.set(after, it->second.value);
    result.changed.push_back(f.name);
  }
  // The record as a whole must start the monitor, as the dialogue's must.
  if (result.errors.empty())
    for (const ConfigProblem& p : CheckConfigRecord(after)) result.errors.push_back(ConfigProblemText(p));
  if (!result.errors.empty()) {
    // With an error the result carries messages alone: no changed names, and bytes stays empty.
    result.changed.clear();
    return result;
  }
  // Only the bytes that the changed fields store differ between the two.
  const std::string old = RecordBytes(before), now = RecordBytes(after);
  result.bytes = base;
  for (size_t i = 0; i < ConfigRecord::kSize; ++i)
    if (old[i] != now[i]) result.bytes[i] = now[i];
  return result;
}

int ExportConfigFile(std::string& out, std::string& err) {
  std::string bytes;
  int e = 0;
  if (!ReadWhole(kConfigFile, bytes, e)) {
    err = "TW_CFG: there is no TW_CFG to export in this folder: " + FileErrorReason(e) + "\n";
    return 1;
  }
  // This test has to come before Load, which is handed a bare pointer and cannot see how many
  // bytes there are.
  if (bytes.size() < ConfigRecord::kSize) {
    err = "TW_CFG: TW_CFG is " + IntToStr(static_cast<int64_t>(bytes.size())) +
          " bytes long, shorter than its record of 3834 bytes\n";
    return 1;
  }
  ConfigRecord c;
  c.Load(reinterpret_cast<const uint8_t*>(bytes.data()));
  out = ConfigAsText(c);
  return 0;
}

int ImportConfigFile(const std::string& path, const EnvLookup& env, std::string& out, std::string& err) {
  std::string text;
  int e = 0;
  if (path == "-") {
    // Stream buffer iterators take the input byte for byte; formatted reading would skip blanks
    // and line ends.
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else if (!ReadWhole(path, text, e)) {
    err = "TW_CFG: " + path + " cannot be read: " + FileErrorReason(e) + "; TW_CFG is unchanged\n";
    return 1;
  }
  std::string file;
  // A missing TW_CFG is allowed and leaves file empty, but one that exists and cannot be read
  // stops the import, so that it is not replaced by defaults.
  if (FileExists(kConfigFile) && !ReadWhole(kConfigFile, file, e)) {
    err = "TW_CFG: the TW_CFG of this folder cannot be read: " + FileErrorReason(e) + "; it is unchanged\n";
    return 1;
  }
  const bool fresh = file.empty();
  const ConfigImport r = ImportConfigText(text, file);
  if (!r.errors.empty()) {
    for (const std::string& line : r.errors) err += "TW_CFG: " + line + "\n";
    err += "TW_CFG: nothing was written; TW_CFG is as it was\n";
    return 1;
  }
  ConfigRecord c;
  c.Load(reinterpret_cast<const uint8_t*>(r.bytes.data()));
  // These are warnings and do not stop the import. They come before the test for changes, so they
  // appear even when there is nothing to write.
  for (const std::string& w : HoldFolderWarnings(c, env)) err += "TW_CFG: " + w + "\n";
  // A new file is written even without changed fields, so importing an empty text where there is
  // no TW_CFG creates one with the defaults.
  if (r.changed.empty() && !fresh) {
    out = "TW_CFG: nothing to change; TW_CFG is as it was\n";
    return 0;
  }
  if (const int w = ReplaceFileContents(kConfigFile, r.bytes, &e); w != kDosOk) {
    // Appended, not assigned, because err may already hold the folder warnings.
    err += "TW_CFG: TW_CFG cannot be written: " + FileErrorReason(e) + "; it is as it was\n";
    return 1;
  }
  std::string names;
  for (const std::string& n : r.changed) names += (names.empty() ? "" : ", ") + n;
  out = std::string(fresh ? "TW_CFG: a new TW_CFG written from the defaults" : "TW_CFG: TW_CFG written") +
        (names.empty() ? "" : "; changed: " + names) + "\n";
  return 0;
}

}  // namespace tw
