// The board's status read from its files in one go, without a terminal and
// without starting a monitor: what Tarnwick --status prints for cron jobs,
// shell prompts and monitoring agents. It reads under the share modes,
// writes nothing, and works whether or not a monitor runs in the folder.
#pragma once

#include <string>

#include "board/node_table.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/dospath.h"
#include "platform/files.h"

namespace tw {

// The node lines of Tarnwick --status from the node table as it stands: a
// line per node as the node panel shows it, without its colours.
std::string NodeStatusLines(const NodeTable& nodes, const CodePage& page);

// Reads the board from the monitor folder (the current one) and puts the
// report in out: a line per node as the node panel shows it (node, speed,
// user, access letter, status text) or, with json, the document of the web
// mirror's /status read from the files. Returns the exit code: 0, or that
// of the error whose lines are in err (1 no usable TW_CFG, 2 a file, 4 the
// configuration), each with its detail line.
int RunBoardStatus(bool json, Clock& clock, const EnvLookup& env, const FileRetry& retry, std::string& out,
                   std::string& err);

}  // namespace tw
