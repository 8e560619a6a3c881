#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/bytestr.h"
#include "platform/files.h"
#include "platform/shell_command.h"

namespace tw {

ParamText::ParamText(std::string own) {
  if (!own.empty()) pieces.push_back({std::move(own), false});
}

ParamText::ParamText(const char* own) : ParamText(std::string(own)) {}

void ParamText::Append(std::string_view bytes, bool outside) {
  if (bytes.empty()) return;
  if (pieces.empty() || pieces.back().outside != outside) pieces.push_back({std::string(), outside});
  pieces.back().text += bytes;
}

std::string ParamText::Joined() const {
  std::string s;
  for (const ParamPiece& p : pieces) s += p.text;
  return s;
}

std::vector<std::string> ProgramArguments(const ParamText& params) {
  std::vector<std::string> args;
  std::string arg;
  bool blanksOnly = true;
  auto end = [&] {
    if (!blanksOnly) args.push_back(arg);
    arg.clear();
    blanksOnly = true;
  };
  for (const ParamPiece& p : params.pieces)
    for (char c : p.text) {
      if (c == ' ' && !p.outside) {
        end();
        continue;
      }
      arg += c;
      blanksOnly = blanksOnly && c == ' ';
    }
  end();
  return args;
}

namespace {

int ExecErrorToDos(int e) {
  switch (e) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EACCES:
    case EPERM: return kDosAccessDenied;
    default: return kDosGeneralFailure;
  }
}

// The terminal whose foreground the monitor holds (its input), or -1: a
// child gets it for as long as it runs.
int HeldTerminal() { return ::isatty(0) && ::tcgetpgrp(0) == ::getpgrp() ? 0 : -1; }

// Makes group the foreground of the terminal (none: -1). SIGTTOU, which
// a caller outside the foreground would get, is held off meanwhile.
void GiveTerminal(int tty, pid_t group) {
  if (tty < 0) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &old);
  ::tcsetpgrp(tty, group);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Waits for the child, the leader of its own process group. A stop
// request meanwhile is passed on to the group (SIGTERM, and SIGKILL a
// second later or as soon as the child is gone), so that neither a long
// program nor anything it started holds up or outlives the monitor's
// stop. The child is reaped only after that: until then its number stays
// taken, so the group signalled is never another one of that number.
void WaitForChild(pid_t pid, int tty, Console& console) {
  int stoppingMs = -1;  // time since the stop was passed on
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (info.si_pid == pid) break;
    info = {};
    if (::waitid(P_PID, pid, &info, WSTOPPED | WNOHANG) == 0 && info.si_pid == pid) {
      // Ctrl-Z stopped the child: the monitor stops with it, as one job,
      // where a job-control shell is there to go on with it (elsewhere
      // the stop is dropped); then the child goes on.
      GiveTerminal(tty, ::getpgrp());
      if (tty >= 0) ::raise(SIGTSTP);
      GiveTerminal(tty, pid);
      ::kill(-pid, SIGCONT);
    }
    if (stoppingMs < 0 && console.StopRequested()) {
      ::kill(-pid, SIGTERM);
      stoppingMs = 0;
    } else if (stoppingMs >= 1000) {
      ::kill(-pid, SIGKILL);
    }
    ::usleep(20000);
    if (stoppingMs >= 0) stoppingMs += 20;
  }
  if (stoppingMs >= 0) ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The monitor's environment with the variables given (NAME=value) in
// place of any of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1);
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (const std::string& s : strings) p.push_back(const_cast<char*>(s.c_str()));
  p.push_back(nullptr);
  return p;
}

// Starts args[0] (searched on PATH when it has no slash) with the
// variables given added to its environment, and waits for it. Returns the
// errno of a failed start, 0 when it ran.
int SpawnAndWait(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, Console& console) {
  std::vector<char*> argv = Pointers(args);
  const std::vector<std::string> env = ChildEnvironment(extraEnv);
  std::vector<char*> envp = Pointers(env);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it unwritten.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;

  // A Ctrl-C or Ctrl-\ at the terminal is for the child, whose group has
  // the terminal; the monitor keeps its own handlers, so a SIGINT or
  // SIGQUIT from outside still stops it, and the stop ends the child.
  const int tty = HeldTerminal();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // A group of its own (set on both sides, whichever comes first), with
    // the terminal, so that a stop can end all of it.
    ::setpgid(0, 0);
    GiveTerminal(tty, ::getpid());
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    // Ignored signals stay ignored across exec; the child gets the usual ones.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    int e = errno;
    ssize_t w = ::write(fds[1], &e, sizeof e);
    (void)w;
    ::_exit(127);
  }
  int result = 0;
  if (pid < 0) {
    result = errno;
    ::close(fds[0]);
    ::close(fds[1]);
  } else {
    ::setpgid(pid, pid);
    GiveTerminal(tty, pid);
    ::close(fds[1]);
    int childErr = 0;
    ssize_t r;
    do {
      r = ::read(fds[0], &childErr, sizeof childErr);
    } while (r < 0 && errno == EINTR);
    ::close(fds[0]);
    if (r == static_cast<ssize_t>(sizeof childErr)) result = childErr;
    WaitForChild(pid, tty, console);
    GiveTerminal(tty, ::getpgrp());
  }
  return result;
}

}  // namespace

int RealProcessRunner::Run(const std::string& program, const ParamText& params) {
  std::vector<std::string> args, env;
  if (program == "COMSPEC") {
    std::optional<std::string> shell = env_("COMSPEC");
    ShellCommand command = BuildShellCommand(params);
    if (command.refused) return kDosInvalidData;
    args = {shell && !shell->empty() ? *shell : std::string("/bin/sh"), "-c", std::move(command.line)};
    env = std::move(command.env);
  } else {
    std::string path = program;
    if (program.find(':') != std::string::npos || program.find('\\') != std::string::npos) {
      ResolvedPath r = ResolveDosPath(program, env_);
      if (!r.ok) return kDosPathNotFound;
      path = r.path;
    }
    if (path.empty()) return kDosFileNotFound;
    args.push_back(path);
    for (std::string& a : ProgramArguments(params)) args.push_back(std::move(a));
  }

  console_.Suspend();
  int err = SpawnAndWait(args, env, console_);
  console_.Resume();
  return err == 0 ? kDosOk : ExecErrorToDos(err);
}

}  // namespace tw
