// The configuration dialogue's question sequence: every setting the SysOp
// chooses, asked with its explanation, its current value as the default and
// its check, until the answer passes.
#pragma once

#include <string>

#include "config/record/config_record.h"
#include "platform/platform.h"

namespace tw {

// Runs the whole sequence once over cfg, from the heading to the closing
// reminder. Throws ProgramExit when the SysOp stops the program.
void RunQuestions(Platform& platform, ConfigRecord& cfg);

// Asks a Y/N question until the answer is Y or N, saying in red why any
// other is not taken (naming the field when one is given); true unless
// the answer is N.
bool AskYesNo(Platform& platform, const std::string& question, bool current, const std::string& field = {});

}  // namespace tw
