// The fields of TW_CFG by the names that its error lines, its text form
// (TW_CFG --export) and the manual use: the record's own names, an element
// of a list with its number ("HoldDirs[3]"), in the record's order. Each
// has the check that the dialogue and the import make on a new value.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/record/config_record.h"

namespace tw {

enum class FieldKind {
  Flag,         // Y or N
  Number,       // a decimal number within lo..hi
  Text,         // at most capacity characters
  Switchboard,  // exactly capacity characters
  Tune,         // a tune of at most capacity characters
};

struct ConfigField {
  std::string name;
  FieldKind kind;
  size_t capacity = 0;
  int64_t lo = 0, hi = 0;  // a number's range; hi kUpToNodeCount: 1 to the record's NodeCount
  std::function<std::string(const ConfigRecord&)> get;         // the value as text
  std::function<void(ConfigRecord&, const std::string&)> set;  // a value that passed its check
};

inline constexpr int64_t kUpToNodeCount = -1;

// Every field of the record, in the order of its bytes.
const std::vector<ConfigField>& ConfigFields();
// The field of that name; nullptr when there is none.
const ConfigField* FindConfigField(std::string_view name);

// Why the value cannot go into the field of record c, "" when it can: a
// flag that is not Y or N (either case), a number out of its range, a text
// too long, a switchboard of another length, a tune that does not play.
// The checks of the whole record (CheckConfigRecord) come on top.
std::string FieldValueProblem(const ConfigField& f, const std::string& value, const ConfigRecord& c);

// "Field = value: reason", the line that refuses a value, with a text
// value in double quotes.
std::string RefusalText(const ConfigField& f, const std::string& value, const std::string& reason);

}  // namespace tw
