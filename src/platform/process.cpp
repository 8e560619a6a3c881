#include "platform/process.h"

#include "common/bytestr.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files.h"

namespace tw {

namespace {


// The command line for the interpreter: a leading "/C" and the blanks
// around it go.
std::string InterpreterCommand(const std::string& params) {
  size_t i = params.find_first_not_of(' ');
  if (i == std::string::npos) return "";
  if (params.size() >= i + 2 && params[i] == '/' && (params[i + 1] == 'C' || params[i + 1] == 'c')) {
    i = params.find_first_not_of(' ', i + 2);
    if (i == std::string::npos) return "";
  }
  return params.substr(i);
}

int ExecErrorToDos(int e) {
  switch (e) {
    case ENOENT: return kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EACCES:
    case EPERM: return kDosAccessDenied;
    default: return kDosGeneralFailure;
  }
}

// Waits for the child. A stop request meanwhile is passed on to it
// (SIGTERM, and SIGKILL a second later), so that a long program cannot
// hold up the monitor's stop.
void WaitForChild(pid_t pid, Console& console) {
  int status = 0;
  int stoppingMs = -1;  // time since the stop was passed on
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    if (stoppingMs < 0 && console.StopRequested()) {
      ::kill(pid, SIGTERM);
      stoppingMs = 0;
    } else if (stoppingMs >= 1000) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    ::usleep(20000);
    if (stoppingMs >= 0) stoppingMs += 20;
  }
}

// Starts argv[0] (searched on PATH when it has no slash) and waits for it.
// Returns the errno of a failed start, 0 when it ran.
int SpawnAndWait(const std::vector<std::string>& args, Console& console) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe; a successful exec
  // closes it unwritten.
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;

  // Like system(): a Ctrl-C or Ctrl-\ at the terminal is for the child.
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    // Ignored signals stay ignored across exec; the child gets the usual ones.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(argv[0], argv.data());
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
    ::close(fds[1]);
    int childErr = 0;
    ssize_t r;
    do {
      r = ::read(fds[0], &childErr, sizeof childErr);
    } while (r < 0 && errno == EINTR);
    ::close(fds[0]);
    if (r == static_cast<ssize_t>(sizeof childErr)) result = childErr;
    WaitForChild(pid, console);
  }
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  return result;
}

}  // namespace

int RealProcessRunner::Run(const std::string& program, const std::string& params) {
  std::vector<std::string> args;
  if (program == "COMSPEC") {
    std::optional<std::string> shell = env_("COMSPEC");
    args = {shell && !shell->empty() ? *shell : std::string("/bin/sh"), "-c", InterpreterCommand(params)};
  } else {
    std::string path = program;
    if (program.find(':') != std::string::npos || program.find('\\') != std::string::npos) {
      ResolvedPath r = ResolveDosPath(program, env_);
      if (!r.ok) return kDosPathNotFound;
      path = r.path;
    }
    if (path.empty()) return kDosFileNotFound;
    args.push_back(path);
    for (std::string& p : SplitNonEmpty(params, " ")) args.push_back(std::move(p));
  }

  console_.Suspend();
  int err = SpawnAndWait(args, console_);
  console_.Resume();
  return err == 0 ? kDosOk : ExecErrorToDos(err);
}

}  // namespace tw
