// The monitor's entry, start-up, main cycle, orderly stop and fatal errors.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tw {

struct Monitor;
struct Platform;

// Runs the monitor on the platform with its command-line arguments
// (argument 1 is the script file); returns the exit code.
int RunMonitor(const std::vector<std::string>& args, Platform& platform);
// The start-up (configuration load, reservations, checkpoints); throws
// ProgramExit when the monitor must stop.
void StartMonitor(Monitor& m);
// The start of the main cycle (#STARTUP, own node published, ticker).
void BeginCycle(Monitor& m);
// One pass of the main cycle.
void RunPass(Monitor& m);
// Brings every active per-node timer (own node excepted), the saver's idle
// timer and the scroll-back timer up to date.
void UpdateTimers(Monitor& m);
// Sets up the node table from the configuration (SetUpNodeMap); fatal
// error 4, with the failed check as its detail line, when the
// configuration fails a start-up check.
void SetUpNodeTable(Monitor& m);
// Dispatches one key, typed or queued.
void DispatchKey(Monitor& m, int key, bool queued);
// Waits up to the given hundredths of a second, or less when a key arrives;
// changes of watched files are handled during the wait.
void WaitSlice(Monitor& m, int hundredths);
// Whether a stop request (a stop signal) ends what runs now: anything
// before the stop, which it then starts; within the stop only #TERMINATE,
// once its half second is spent. The stop's own writes (its node record,
// its files, its log lines) are what it is for: they go on, waiting for a
// lock as any other write does.
bool StopRequestEnds(Monitor& m);
// Takes the folder's lock file TW_LCK again when it was removed or
// replaced, so that a second monitor is still refused; says once when
// another monitor took it meanwhile.
void KeepFolderLock(Monitor& m);
// Starts the orderly stop (code 0) when one was requested (a stop signal)
// and none is under way; long work calls it as it goes.
void HonourStopRequest(Monitor& m);
// Orderly stop with the exit code; never returns.
[[noreturn]] void Terminate(Monitor& m, int code);
// Runs step as a stop point: a fatal error raised within it is shown and
// its stop run here, once step has let go of everything it held. The
// start-up, the start of the cycle and each pass are stop points.
void AtStopPoint(Monitor& m, const std::function<void()>& step);
// The text of fatal error n, as shown on row 25.
std::string FatalErrorText(const Monitor& m, int n);
// The line shown and logged below it: for a file error (2, and 7 and 8 of
// the trim's files and the bulletin) which file, where and why; for a
// configuration error which field, its value and the TW_CFG question; ""
// for the others.
std::string FatalErrorDetail(const Monitor& m, int n);

}  // namespace tw
