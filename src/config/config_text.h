// TW_CFG as text, for a diff, version control or a provisioning tool: one
// "Name = value" line per field of the record, in the record's order, with
// the names of config_fields.h and the values in the board's code page as
// the record holds them. A value with a blank at either end, a leading
// double quote or a control byte is written in double quotes, with \\, \"
// and \xNN for what needs it. The import takes such text back through the
// dialogue's checks and changes only the bytes of the fields whose value
// it changes, so an export imported again changes no byte.
#pragma once

#include <string>
#include <vector>

#include "config/record/config_record.h"
#include "platform/dospath.h"

namespace tw {

// The record as text, one line per field, each ended by a line feed.
std::string ConfigAsText(const ConfigRecord& c);

struct ConfigImport {
  // Why the text is refused, one line each: a line that is no "Name =
  // value" or names no field, or a field twice (with its line number); a
  // value that fails its field's check or the monitor's checks of the
  // record (the field, the value and why). Nothing is to be written then.
  std::vector<std::string> errors;
  std::vector<std::string> changed;  // the fields whose value the text changes, in the record's order
  std::string bytes;                 // the file to write: the old one with the bytes of those fields changed
};

// Reads the text over a TW_CFG file's bytes (its record and whatever
// follows it); empty bytes stand for no file: the defaults of a first
// configuration. A field the text does not name, or names with the value
// it has (a flag's Y or N in either case, a number however written),
// keeps its bytes.
ConfigImport ImportConfigText(const std::string& text, const std::string& file);

// TW_CFG --export: the text of the TW_CFG in the current folder into out;
// 0, or 1 with the reason in err.
int ExportConfigFile(std::string& out, std::string& err);
// TW_CFG --import PATH ("-" for the standard input): writes the TW_CFG of
// the current folder (made from the defaults when there is none) unless
// the text is refused; out says what changed, err why nothing was written,
// and the HOLD folders that do not exist, as the dialogue warns before it
// saves. Returns 0, or 1 when nothing was written.
int ImportConfigFile(const std::string& path, const EnvLookup& env, std::string& out, std::string& err);

}  // namespace tw
