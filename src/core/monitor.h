// The running monitor's whole state: one plain struct per subsystem, handed
// by reference to the free functions that operate on it. A test builds a
// fresh Monitor on a headless platform; nothing is global.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/host_config.h"
#include "config/record/config_record.h"
#include "console/prompt_state.h"
#include "console/screen_state.h"
#include "core/node_table.h"
#include "core/watch_state.h"
#include "hostdata/hostdata_state.h"
#include "live/live_state.h"
#include "logmon/logmon_state.h"
#include "nodeevents/nodeevents_state.h"
#include "outbound/outbound_state.h"
#include "platform/dospath.h"
#include "platform/platform.h"
#include "script/script_engine.h"
#include "stats/stats_state.h"
#include "web/web_state.h"

namespace tw {

class FolderLock;

// How long the script's #TERMINATE may run in a stop that was requested
// from outside (SIGTERM, SIGHUP).
inline constexpr int32_t kTerminateScriptHundredths = 50;

// Passes in a row whose queued keys press further keys before the chain
// counts as the script's eternal loop: far more than any key macro needs,
// and with the short wait of such passes about a second.
inline constexpr int kMaxKeyChainPasses = 100;

struct CoreState {
  std::vector<std::string> args;  // command-line arguments, args[0] = script file
  int phase = 0;                  // 0..12
  std::string pendingKeys;        // at most 160 characters
  int keyChainPasses = 0;         // passes in a row that ended with queued keys that queued keys pressed
  bool startupFlag = true;
  bool cycleStarted = false;
  std::array<ElapsedTimer, 4> globalTimers{};  // 1 idle, 2 scroll-back, 3 and 4 unused
  bool saverShown = false;                     // the flag byte of global timer 1
  uint8_t savedAttr = 0x07;
  std::string lastMinute;  // "HH:MM" of the last minute check, "" at first
  int lastFileNumber = 0;
  // What the last failed operation on a data file met, for the line below
  // fatal error 2: the Linux path ("" when the name could not be mapped) and
  // the system's error (0 when the file opened but a read or write failed).
  std::string lastFilePath;
  int lastFileErrno = 0;
  // What is wrong with a file that opened, when it is not its path (a
  // record past its end, a file too short for its records); "" otherwise.
  std::string lastFileCause;
  int logErrno = 0;  // why the last line for TW_LOG.TXT could not be written
  int ioError = 0;  // a file error nobody cleared ends the cycle
  std::array<std::string, 22> fileNames;
  std::string unmappedDrivesNoticed;  // drives already named in a notice
  std::set<std::string> refusedFilesNoticed;  // files to be written that were refused, named once
  int stopDepth = 0;             // Terminate calls under way
  int64_t stopStartedAt = 0;     // steady hundredths when the first stop began
  bool terminateRunning = false;  // the stop's #TERMINATE is under way
  bool fatalShown = false;        // a fatal error was shown on the whole screen
  bool lockWaitShown = false;    // the current lock wait has been named on the screen
  int scriptLineCount = 0;       // the script's declared line count, for fatal error 15
  std::string configProblem;     // the failed check of TW_CFG, named below a configuration error
  // What Now() and TimerNow() give while a TimeHeld lasts.
  std::optional<LocalTime> heldTime;
  std::optional<int64_t> heldSteady;  // hundredths on the steady clock
  FolderLock* folderLock = nullptr;  // TW_LCK, held for the whole run (none in tests)
  bool folderLockLost = false;   // another monitor took TW_LCK after it was removed (said once)
};

struct Monitor {
  explicit Monitor(Platform& p) : platform(p), paths(p.env) {}

  Platform& platform;
  PathCache paths;
  CoreState core;
  ConfigRecord cfg;
  HostConfigRecord hostCfg;
  NodeTable nodes;
  ScreenState screen;
  PromptState prompt;
  HostDataState hostData;
  NodeEventsState events;
  LogMonState logmon;
  StatsState stats;
  OutboundState outbound;
  ScriptEngine script;
  WatchState watch;
  WebState web;
  LiveState live;

  ScreenModel& Screen() { return platform.console.Screen(); }
  LocalTime Now() { return core.heldTime ? *core.heldTime : platform.clock.Now(); }
};

// Holds the clocks for a short stretch of work that would otherwise read
// them at every step (a block of catch-up lines, each counted at the time
// it is read): Now() and TimerNow() give their values at the hold's start
// until the hold ends.
class TimeHeld {
 public:
  explicit TimeHeld(Monitor& m) : m_(m), before_(m.core.heldTime), beforeSteady_(m.core.heldSteady) {
    m.core.heldTime = m.Now();
    m.core.heldSteady = m.core.heldSteady ? *m.core.heldSteady : m.platform.clock.SteadyHundredths();
  }
  ~TimeHeld() {
    m_.core.heldTime = before_;
    m_.core.heldSteady = beforeSteady_;
  }
  TimeHeld(const TimeHeld&) = delete;
  TimeHeld& operator=(const TimeHeld&) = delete;

 private:
  Monitor& m_;
  std::optional<LocalTime> before_;
  std::optional<int64_t> beforeSteady_;
};

}  // namespace tw
