#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/files.h"
#include "platform/process.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Counts the hand-overs; the runner has no business with the screen.
class HandOverConsole : public Console {
 public:
  ScreenModel& Screen() override { std::abort(); }
  bool KeyPressed() override { return false; }
  int ReadKey() override { return 0; }
  WaitEnd WaitFor(int, std::span<const int>) override { return WaitEnd::Timeout; }
  void Delay(int) override {}
  void Present() override {}
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  // A stop is requested from the stopAfter-th question on (-1: never), or
  // once stopWhen holds.
  bool StopRequested() override { return (stopAfter >= 0 && ++stopQuestions >= stopAfter) || (stopWhen && stopWhen()); }
  int suspends = 0, resumes = 0;
  int stopAfter = -1, stopQuestions = 0;
  std::function<bool()> stopWhen;
};

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tw_process_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ / "UTIL");
    // Writes each parameter it gets on a line of its own, in brackets.
    script_ = (dir_ / "UTIL" / "ShowArgs").string();
    std::ofstream(script_) << "#!/bin/sh\n: > '" << Out() << "'\n"
                           << "for a; do printf '[%s]\\n' \"$a\" >> '" << Out() << "'; done\n"
                           << "exit 3\n";
    fs::permissions(script_, fs::perms::owner_all);
    std::ofstream(dir_ / "plain") << "not a program\n";
    vars_["TW_DRIVE_C"] = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Out() const { return (dir_ / "out.txt").string(); }
  std::string ReadOut() const {
    std::ifstream in(Out(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int Run(const std::string& program, const ParamText& params) {
    RealProcessRunner runner(console_, [this](const std::string& name) -> std::optional<std::string> {
      auto it = vars_.find(name);
      if (it == vars_.end()) return std::nullopt;
      return it->second;
    });
    return runner.Run(program, params);
  }

  fs::path dir_;
  std::string script_;
  std::map<std::string, std::string> vars_;
  HandOverConsole console_;
};

TEST_F(ProcessTest, ParametersArriveAsWrittenWithoutAShell) {
  // The exit code 3 of the script is not the DOS error of the start.
  EXPECT_EQ(Run(script_, "  a;b  $(x) `id` * 'q' |x >y  "), kDosOk);
  EXPECT_EQ(ReadOut(), "[a;b]\n[$(x)]\n[`id`]\n[*]\n['q']\n[|x]\n[>y]\n");
  EXPECT_FALSE(fs::exists(dir_ / "y"));
  EXPECT_EQ(console_.suspends, 1);
  EXPECT_EQ(console_.resumes, 1);
}

// A caller's text stays inside the argument where it stands: its blanks
// split nothing, so it adds no argument and no option.
TEST_F(ProcessTest, AnOutsidePieceStaysInsideItsArgument) {
  ParamText p("dir_");
  p.Append("y x.txt -rf", true);
  p.Append(" -v  ", false);
  p.Append(" ", true);  // a word of a caller's blank alone is no argument
  p.Append(" ", false);
  p.Append(" a b ", true);
  EXPECT_EQ(Run(script_, p), kDosOk);
  EXPECT_EQ(ReadOut(), "[dir_y x.txt -rf]\n[-v]\n[ a b ]\n");
}

TEST_F(ProcessTest, StartErrors) {
  struct Case {
    std::string program;
    int expected;
  } cases[] = {
      {"true", kDosOk},  // found on PATH
      {"tw-no-such-program", kDosFileNotFound},
      {(dir_ / "missing").string(), kDosFileNotFound},
      {(dir_ / "plain").string(), kDosAccessDenied},
      {"C:\\util\\showargs", kDosOk},
      {"C:\\UTIL\\NOTHERE.EXE", kDosFileNotFound},
      {"Q:\\UTIL\\X.EXE", kDosPathNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(Run(c.program, ""), c.expected);
  }
  // The console is taken back whatever became of the start.
  EXPECT_EQ(console_.suspends, console_.resumes);
}

TEST_F(ProcessTest, AStopRequestEndsTheProgram) {
  // Also one that ignores SIGTERM: SIGKILL follows. The stop comes once
  // the program has had time to set itself up.
  // The sleep itself outlives the shell for a moment, away from our output.
  for (const char* line :
       {"/C sleep 5 >/dev/null 2>&1; echo done > '", "/C trap '' TERM; sleep 5 >/dev/null 2>&1; echo done > '"}) {
    console_.stopAfter = 10;
    console_.stopQuestions = 0;
    EXPECT_EQ(Run("COMSPEC", line + Out() + "'"), kDosOk) << line;
    EXPECT_FALSE(fs::exists(Out())) << line;
  }
}

// True while the process runs: not gone, and not a zombie that its new
// parent has yet to reap.
bool Running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// What the program started itself ends with it: each process of its group
// is asked first (SIGTERM, which a program may catch to tidy up), and what
// ignores that is killed.
TEST_F(ProcessTest, AStopEndsTheProgramsWholeProcessGroup) {
  const std::string pidFile = (dir_ / "sleeper").string();
  std::ofstream(dir_ / "tidy.sh") << "trap 'echo TERM > tidied; exit 0' TERM\n"
                                  << "(trap '' TERM; exec sleep 30) &\n"
                                  << "echo $! > sleeper\n"
                                  << "wait\n";
  // The stop comes once the grandchild has set itself up.
  console_.stopWhen = [&] { return fs::exists(pidFile) && fs::file_size(pidFile) > 0; };
  EXPECT_EQ(Run("COMSPEC", "/C cd '" + dir_.string() + "' && sh tidy.sh | cat"), kDosOk);
  EXPECT_TRUE(fs::exists(dir_ / "tidied")) << "the grandchild had its SIGTERM";
  std::ifstream in(pidFile);
  pid_t sleeper = 0;
  ASSERT_TRUE(in >> sleeper);
  bool running = true;
  for (int i = 0; i < 200 && running; ++i) {
    running = Running(sleeper);
    if (running) ::usleep(10000);
  }
  EXPECT_FALSE(running);
  if (running) ::kill(sleeper, SIGKILL);  // leaves nothing behind
}

// The monitor ignores SIGPIPE; its child gets the usual signals, so that
// the writer of a pipeline whose reader is done ends quietly.
TEST_F(ProcessTest, TheChildGetsTheUsualSignals) {
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  EXPECT_EQ(Run("COMSPEC", "/C cd '" + dir_.string() + "' && yes 2>err | head -n 2 > '" + Out() + "'"), kDosOk);
  sigaction(SIGPIPE, &old, nullptr);
  EXPECT_EQ(ReadOut(), "y\ny\n");
  EXPECT_EQ(fs::file_size(dir_ / "err"), 0u) << "yes wrote to the closed pipe and was told so";
}

TEST_F(ProcessTest, ComspecRunsTheCommandLineInTheInterpreter) {
  EXPECT_EQ(Run("COMSPEC", "/C echo hi > '" + Out() + "'"), kDosOk);
  EXPECT_EQ(ReadOut(), "hi\n");
  EXPECT_EQ(Run("COMSPEC", " /c echo $((1+2)) > '" + Out() + "'"), kDosOk);
  EXPECT_EQ(ReadOut(), "3\n");

  // The environment names the interpreter.
  vars_["COMSPEC"] = script_;
  EXPECT_EQ(Run("COMSPEC", "/C dir a;b"), kDosOk);
  EXPECT_EQ(ReadOut(), "[-c]\n[dir a;b]\n");

  // Only the exact upper-case name means the interpreter.
  EXPECT_EQ(Run("comspec", "/C echo hi"), kDosFileNotFound);
}

// Text from callers spliced into the interpreter's command line, bare, in
// '...', in "..." and deeper: never a command, and what the child gets is
// the value's bytes exactly.
TEST_F(ProcessTest, AnOutsidePieceIsDataWhateverTheQuotingAroundIt) {
  const std::string values[] = {"$(touch X)",     "`touch X`",  "'", "\"",    "\\",    ";touch X",
                                "|touch X",       "a\ntouch X", "*", "~root", "$HOME", "'\"$(touch X)\"'",
                                "\\'; touch X; '"};
  // The script's own text on either side of the value, and what it makes
  // of the value in the output ("<pid>" is the shell's own number). A
  // backslash in "..." right before the value escapes its first byte where
  // it can, else it stays.
  struct Form {
    std::string before, after, outBefore, outAfter;
    bool escapesFirst = false;
  } forms[] = {
      {"", "", "", ""},
      {"'", "'", "", ""},
      {"\"", "\"", "", ""},
      {"'a ", " b'", "a ", " b"},
      {"\"a ", " b\"", "a ", " b"},
      {"x", "y", "x", "y"},
      {"$", "", "$", ""},
      {"\"$", "\"", "$", ""},
      {"\\", "", "", ""},
      {"\"$(printf %s '<'\"", "\"'>')\"", "<", ">"},
      {"\"`printf %s '<'", "'>'`\"", "<", ">"},
      {"\"\\", "\"", "\\", "", true},
      {"\"'", "'\"", "'", "'"},
      {"a#'", "'", "a#", ""},
      {"\"$( (printf %s '<'); printf %s \"", "\")\"", "<", ""},
      {"$$", "", "<pid>", ""},
  };
  // The default interpreter and the one SysOps often name instead.
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    if (!fs::exists(shell)) continue;
    vars_["COMSPEC"] = shell;
    for (const Form& f : forms) {
      SCOPED_TRACE(std::string(shell) + " form " + f.before + "..." + f.after);
      // Every value in the form, one word each, after the shell's number.
      ParamText p("/C cd '" + dir_.string() + "' && printf '[%s]' $$");
      std::string want;
      for (const std::string& v : values) {
        p.Append(" " + f.before, false);
        p.Append(v, true);
        p.Append(f.after, false);
        const bool escaped = f.escapesFirst && std::string_view("$`\"\\\n").find(v[0]) != std::string::npos;
        want += "[" + (escaped ? "" : f.outBefore) + v + f.outAfter + "]";
      }
      p.Append(" > '" + Out() + "'", false);
      ASSERT_EQ(Run("COMSPEC", p), kDosOk);
      std::string out = ReadOut();
      const size_t pidEnd = out.find(']');
      ASSERT_NE(pidEnd, std::string::npos) << out;
      const std::string pid = out.substr(1, pidEnd - 1);
      out.erase(0, pidEnd + 1);
      for (size_t at = want.find("<pid>"); at != std::string::npos; at = want.find("<pid>", at))
        want.replace(at, 5, pid);
      EXPECT_EQ(out, want);
      EXPECT_FALSE(fs::exists(dir_ / "X"));
    }
  }
}

// Forms whose quoting the shell reads otherwise than a plain scan would: a
// case item's ")" inside $( ), \" inside backquotes inside "...", and "#"
// inside ${...}. The value is still one literal word.
TEST_F(ProcessTest, AnOutsidePieceIsOneWordInCaseItemsBackquotesAndExpansions) {
  const std::string value = "a  *  $(touch X) b";
  struct Form {
    std::string before, after;
  } forms[] = {
      {"\"$(case a in a) printf %s '<'", "'>';; esac)\""},
      {"\"$(case a in (a|b) printf %s '<'\"", "\"'>';; esac)\""},
      {"\"`printf %s \\\"<", ">\\\"`\""},
      {"`printf %s \\\\<`\"", "\""},
      {"${x:+ #}\"<", ">\""},
  };
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    if (!fs::exists(shell)) continue;
    vars_["COMSPEC"] = shell;
    for (const Form& f : forms) {
      SCOPED_TRACE(std::string(shell) + " form " + f.before + "..." + f.after);
      ParamText p("/C cd '" + dir_.string() + "' && printf '[%s]' " + f.before);
      p.Append(value, true);
      p.Append(f.after + " > '" + Out() + "'", false);
      ASSERT_EQ(Run("COMSPEC", p), kDosOk);
      const std::string out = ReadOut();
      EXPECT_NE(out.find(value), std::string::npos) << out;
      EXPECT_EQ(std::count(out.begin(), out.end(), '['), 1) << out;
      EXPECT_FALSE(fs::exists(dir_ / "X"));
    }
  }
}

// Where bash reads a value as arithmetic or as a name, a subscript in it
// runs a command: a caller's text may stand there only as a plain number,
// or nothing runs and the script gets DOS error 13.
TEST_F(ProcessTest, AnOutsidePieceWhereBashEvaluatesItMustBeAPlainNumber) {
  if (!fs::exists("/bin/bash")) GTEST_SKIP() << "bash is not installed";
  vars_["COMSPEC"] = "/bin/bash";
  struct Form {
    std::string before, after;
  } forms[] = {
      {"echo $(( ", " + 1 ))"},
      {"echo \"$((1+(", ")))\""},
      {"(( ", " ))"},
      {"for (( i = ", "; i < 1; i++ )); do :; done"},
      {"echo $[ ", " ]"},
      {"echo $(( $(echo ", ") ))"},
      {"let ", ""},
      {"a=(1); echo \"${a[", "]}\""},
      {"a=(1); echo ${#a[\"", "\"]}"},
      {"a[", "]=1"},
      {"x=abc; echo \"${x:", "}\""},
      {"x=abc; echo ${x:1:", "}"},
      {"read ", " <<< 1"},
      {"unset ", ""},
      {"declare ", ""},
      {"f() { local ", "; }; f"},
      {"export ", "=1"},
      {"declare -n r=", "; echo $r"},
      {"declare -i n; n=", ""},
      {"mapfile ", " < /dev/null"},
      {"getopts a ", ""},
      {"printf -v ", " x"},
      {"printf -v", " x"},
      {"[ -v '", "' ]"},
      {"test -v ", ""},
      {"[[ -v ", " ]]"},
      {"[[ ", " -eq 1 ]]"},
      {"[[ 1 -lt \"", "\" ]]"},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.before + "..." + f.after);
    for (const std::string& value : {std::string("a[$(touch X)]"), std::string("x"), std::string("1 + 1")}) {
      ParamText p("/C cd '" + dir_.string() + "' && " + f.before);
      p.Append(value, true);
      p.Append(f.after + "; echo ran > '" + Out() + "'", false);
      EXPECT_EQ(Run("COMSPEC", p), kDosInvalidData) << value;
      EXPECT_FALSE(fs::exists(dir_ / "X"));
      EXPECT_FALSE(fs::exists(Out())) << value << ": the command ran";
    }
    // A plain number is taken, and the command runs.
    for (const char* number : {"0", "5"}) {
      ParamText p("/C cd '" + dir_.string() + "' && " + f.before);
      p.Append(number, true);
      p.Append(f.after + "; echo ran > '" + Out() + "'", false);
      EXPECT_EQ(Run("COMSPEC", p), kDosOk) << number;
      EXPECT_EQ(ReadOut(), "ran\n") << number;
      fs::remove(Out());
    }
  }
}

// The number reaches arithmetic bare, which dash needs; and a value beside
// the contexts (a default, a comparison of texts, a plain assignment) is
// no business of the check.
TEST_F(ProcessTest, ArithmeticTakesANumberInEveryShellAndTextElsewhereIsFree) {
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    if (!fs::exists(shell)) continue;
    SCOPED_TRACE(shell);
    vars_["COMSPEC"] = shell;
    ParamText p("/C echo $((2 * ");
    p.Append("-21", true);
    p.Append(")) > '" + Out() + "'", false);
    EXPECT_EQ(Run("COMSPEC", p), kDosOk);
    EXPECT_EQ(ReadOut(), "-42\n");
    ParamText q("/C x=");
    q.Append("a[$(id)]", true);
    q.Append("; [ \"$x\" = \"", false);
    q.Append("a[$(id)]", true);
    q.Append("\" ] && printf '%s' \"${y:-$x}\" > '" + Out() + "'", false);
    EXPECT_EQ(Run("COMSPEC", q), kDosOk);
    EXPECT_EQ(ReadOut(), "a[$(id)]");
  }
}

}  // namespace
}  // namespace tw
