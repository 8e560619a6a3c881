#include "live/status_command.h"

#include "core/board_status.h"
#include "core/program_exit.h"
#include "live/live_socket.h"
#include "platform/folder_lock.h"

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

int RunEventsCommand(int outFd, std::string& err) {
  std::string why;
  const int r = FollowLiveEvents(kLiveSocketName, outFd, why);
  if (r >= 0) return 0;
  err = "Tarnwick: " + why + "\n";
  return kExitNoMonitor;
}

}  // namespace tw
