// Child programs, started without a shell.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/dospath.h"

namespace tw {

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs program with the parameter text split at blanks (no shell) and
  // waits for it. The name COMSPEC starts the command interpreter (the
  // environment's COMSPEC, else /bin/sh) with the parameter text as one
  // command line; a leading "/C" is accepted. The console is handed to the
  // child in its normal mode and taken back after; a stop request while it
  // runs ends it (SIGTERM, then SIGKILL after a second). Returns the DOS
  // error of the start: 0 = it ran, 2 = not found.
  virtual int Run(const std::string& program, const std::string& params) = 0;
};

class RealProcessRunner : public ProcessRunner {
 public:
  RealProcessRunner(Console& console, EnvLookup env) : console_(console), env_(std::move(env)) {}
  int Run(const std::string& program, const std::string& params) override;

 private:
  Console& console_;
  EnvLookup env_;
};

}  // namespace tw
