#include "status/status_command.h"

#include <unistd.h>

#include "common/program_exit.h"
#include "live/live_socket.h"
#include "platform/files.h"
#include "platform/folder_lock.h"
#include "status/board_status.h"

namespace tw {

int RunStatusCommand(bool json, Clock& clock, const EnvLookup& env, const FileRetry& retry, std::string& out,
                     std::string& err) {
  std::string live;
  const LiveAnswer a = AskLiveStatus(kLiveSocketName, json, kLiveAnswerMs, live);
  if (a == LiveAnswer::Answered) {
    out = live;
    err.clear();
    return 0;
  }
  long pid = 0;
  // A monitor that holds the folder but has no socket to answer on is as
  // silent as one that does not answer.
  const bool silent = a == LiveAnswer::Silent || FolderLockHeld(kMonitorLockFile, pid);
  const int code = RunBoardStatus(json, clock, env, retry, out, err);
  if (silent)
    err = "Tarnwick: the monitor running in this folder did not answer on " + std::string(kLiveSocketName) +
          " within a second; this is what its files say\n" + err;
  return code;
}

int RunEventsCommand(int outFd, int errFd) {
  auto say = [errFd](const std::string& text) {
    const std::string line = "Tarnwick: " + text + "\n";
    (void)!::write(errFd, line.data(), line.size());
  };
  if (!FileExists("TW_CFG")) {
    say("no TW_CFG here, so no monitor runs in this folder; start --events in the monitor folder");
    return 1;
  }
  bool told = false, noticed = false;
  FolderWatch watch;
  for (;;) {
    std::string why;
    switch (FollowLiveEvents(kLiveSocketName, outFd, why)) {
      case FollowEnd::OutFailed: return 0;
      case FollowEnd::Refused: say(why); return kExitNoMonitor;
      case FollowEnd::Stopped: told = true; break;  // its stop line has said it
      case FollowEnd::NoMonitor:
        if (!told) say("no monitor runs in this folder yet; waiting for one (Ctrl-C ends)");
        told = true;
        break;
    }
    // A socket just made may not listen yet: a new look soon. One left by a
    // monitor that was killed makes no notices, so it is not asked often.
    const bool soon = noticed && FileExists(kLiveSocketName);
    noticed = watch.Wait(soon ? 20 : 1000);
  }
}

}  // namespace tw
