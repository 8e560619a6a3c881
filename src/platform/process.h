// Child programs: started without a shell, or through the command
// interpreter when the script names COMSPEC.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/dospath.h"

namespace tw {

// One piece of a parameter text: the script's own text, or outside text
// (from callers or the host's files), which is only ever data.
struct ParamPiece {
  std::string text;
  bool outside = false;
};

// A parameter text in pieces, in order; neighbouring bytes of one kind
// share a piece.
struct ParamText {
  std::vector<ParamPiece> pieces;

  ParamText() = default;
  // All of it the caller's own text.
  ParamText(std::string own);  // NOLINT: a plain text is a parameter text
  ParamText(const char* own);  // NOLINT
  // Adds bytes at the end.
  void Append(std::string_view bytes, bool outside);
  // The bytes of every piece, joined.
  std::string Joined() const;
};

// The arguments of a program started directly: the parameter text split
// at the blanks of the caller's own text. An outside piece stays inside the
// argument where it stands, blanks and all, so it never adds an argument
// or an option; an argument of nothing but such blanks is left out.
std::vector<std::string> ProgramArguments(const ParamText& params);

class ProcessRunner {
 public:
  virtual ~ProcessRunner() = default;
  // Runs program with the arguments of ProgramArguments (no shell) and
  // waits for it. The name COMSPEC starts the command interpreter (the
  // environment's COMSPEC, else /bin/sh) with the parameter text as one
  // command line; a leading "/C" is accepted, and every outside piece is
  // one literal word part of it, however the text around it quotes
  // (BuildShellCommand). The child runs in a process group of its own;
  // the console is handed to it in its normal mode (with the terminal's
  // foreground) and taken back after. A stop request while it runs ends
  // the group: SIGTERM, and SIGKILL a second later or as soon as the child
  // is gone. Returns the DOS error of the start: 0 = it ran, 2 = not found,
  // 13 = an outside piece stood where bash evaluates it (nothing ran).
  virtual int Run(const std::string& program, const ParamText& params) = 0;
};

class RealProcessRunner : public ProcessRunner {
 public:
  RealProcessRunner(Console& console, EnvLookup env) : console_(console), env_(std::move(env)) {}
  int Run(const std::string& program, const ParamText& params) override;

 private:
  Console& console_;
  EnvLookup env_;
};

}  // namespace tw
