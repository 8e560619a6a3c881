// The checks the monitor makes on TW_CFG at every start, in one place, so
// that TW_CFG refuses to save a record the monitor would refuse to run
// with. A failed check names the field, its value, why it fails and the
// TW_CFG question that sets it. Also the HOLD folders that do not exist,
// which only warn: a caller's SEEK needs them, the start does not.
#pragma once

#include <string>
#include <vector>

#include "config/record/config_record.h"
#include "platform/dospath.h"

namespace tw {

// The TW_CFG questions a check can send the SysOp back to.
enum class ConfigQuestion { NodeCount, OwnNode, ScrollbackLines, TrimTime, ConstantView, HoldDir, LogFile };

// The question's text as TW_CFG asks it (without its colour); n is the
// node count for OwnNode and the node number for ConstantView, HoldDir and
// LogFile.
std::string QuestionText(ConfigQuestion q, int n);

struct ConfigProblem {
  ConfigQuestion question;
  std::string field;   // the record's field, as TW_CFG's README and manual name it
  std::string value;   // the field's value as the record holds it
  std::string reason;  // why the monitor refuses it
  std::string asked;   // the question as TW_CFG asks it ("node #n" for the per-node ones)
};

// Every failed start-up check of the record, in the order the monitor makes
// them; empty when the monitor accepts it. A new check is one more block
// here (and a question, when TW_CFG asks for the field).
std::vector<ConfigProblem> CheckConfigRecord(const ConfigRecord& c);
// The failed checks that one of the given questions can mend.
std::vector<ConfigProblem> ProblemsOf(const ConfigRecord& c, const std::vector<ConfigQuestion>& questions);
// The line below "Error #4!  Configuration error", logged whole, and what
// TW_CFG shows when it refuses an answer: field, value, why and question.
std::string ConfigProblemText(const ConfigProblem& p);

// The node map the monitor works with: ConstantView with the nodes above
// NodeCount and the own node as "0", always 20 characters.
std::string ShownNodeMap(const ConfigRecord& c);

// One warning line per node other than the own node whose HOLD folder does
// not exist: its DOS path, the Linux path it maps to and the question.
std::vector<std::string> HoldFolderWarnings(const ConfigRecord& c, const EnvLookup& env);

}  // namespace tw
