// The configuration program: reads the host's configuration, loads TW_CFG
// or makes a first one, offers the information text, runs the questions
// and saves or quits.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tw {

// Runs the program in the current directory with its command-line
// arguments; returns the exit code.
int RunConfigProgram(const std::vector<std::string>& args, Platform& platform);

// What a wrong number of arguments prints, one line end after each line.
std::string ParameterErrorText();

// What --help and --version print (without the terminal, writing no file).
std::string ConfigProgramHelp();

}  // namespace tw
