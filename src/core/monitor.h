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

#include "board/node_table.h"
#include "common/host_config.h"
#include "config/record/config_record.h"
#include "console/console_room.h"
#include "core/script_host.h"
#include "hostdata/hostdata_room.h"
#include "live/live_outputs.h"
#include "live/live_state.h"
#include "logmon/logmon_room.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/outbound_room.h"
#include "panel/panel_room.h"
#include "platform/dospath.h"
#include "platform/platform.h"
#include "script/script_engine.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/main_cycle.h"
#include "services/node_records.h"
#include "services/prompt_line.h"
#include "services/prompt_state.h"
#include "services/screen_state.h"
#include "services/script_events.h"
#include "services/sounds.h"
#include "services/watch_state.h"
#include "stats/stats_room.h"
#include "web/web_mirror.h"
#include "web/web_state.h"

namespace tw {

class FolderLock;

// How long the script's #TERMINATE may run in a stop that was requested
// from outside (a stop signal: SIGTERM, SIGHUP, SIGINT, SIGQUIT).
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
  uint8_t savedAttr = 0x07;
  std::string lastMinute;            // "HH:MM" of the last minute check, "" at first
  int ioError = 0;                   // a file error nobody cleared ends the cycle
  int stopDepth = 0;                 // Terminate calls under way
  int64_t stopStartedAt = 0;         // steady hundredths when the first stop began
  bool terminateRunning = false;     // the stop's #TERMINATE is under way
  bool fatalShown = false;           // a fatal error was shown on the whole screen
  int scriptLineCount = 0;           // the script's declared line count, for fatal error 15
  std::string configProblem;         // the failed check of TW_CFG, named below a configuration error
  int64_t startedAt = 0;             // seconds on the steady clock (TimerNow) at the start, for the uptime
  FolderLock* folderLock = nullptr;  // TW_LCK, held for the whole run (none in tests)
  bool folderLockLost = false;       // another monitor took TW_LCK after it was removed (said once)
};

struct Monitor;

// What the services ask of the monitor as a whole; core carries it out.
class MonitorCalls final : public DataFileNotices, public EventWindowCalls, public MainCycle {
 public:
  explicit MonitorCalls(Monitor& m) : m_(m) {}
  void Line(const std::string& colouredText, bool now) override;
  void Refused(const std::string& text) override;
  bool StopEndsWait() override;
  void ScrollModeChanged() override;
  void Wait(int hundredths) override;
  bool StopRequestEnds() override;
  void HonourStopRequest() override;
  [[noreturn]] void Terminate(int code) override;
  bool HoldFileChanges(bool held) override;

 private:
  Monitor& m_;
};

struct Monitor {
  explicit Monitor(Platform& p);
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  Platform& platform;
  HeldClock clock;  // the platform's, held during a catch-up block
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

  MonitorCalls calls{*this};
  DataFiles files{platform.retry, platform.env, cfg};
  LiveOutputs liveOutputs{live, clock, platform.codePage.page};
  EventWindow window{screen, platform.console, cfg, nodes, clock, files, liveOutputs, &calls};
  NodeRecords nodeRecords{nodes, files, cfg};
  PromptLine promptLine{prompt, window};
  HostDataRoom hostDataRoom{hostData, cfg, hostCfg, files, window, promptLine};
  OutboundRoom outboundRoom{outbound,     nodes, events.chatNode, cfg,        hostCfg,
                            hostDataRoom, files, window,          promptLine, clock};
  StatsRoom statsRoom{stats, nodes, clock, files, window, outboundRoom};
  Sounds sounds{cfg, screen, clock, platform.speaker, platform.console, calls};
  MonitorScriptHost scriptHost{*this};
  ScriptEvents scriptEvents{script, scriptHost, nodes};
  PanelRoom panelRoom{screen, nodes, events.chatNode, prompt, stats, cfg, clock, files, window};
  LogMonRoom logmonRoom{logmon,      nodes,  watch,        cfg,   core.startupFlag, clock,        files,    window,
                        liveOutputs, sounds, scriptEvents, calls, hostDataRoom,     outboundRoom, statsRoom};
  NodeEventsRoom eventsRoom{events,       nodes,        cfg,         hostCfg,    clock,        files,
                            window,       liveOutputs,  nodeRecords, sounds,     scriptEvents, calls,
                            hostDataRoom, outboundRoom, statsRoom,   logmonRoom, panelRoom};
  ConsoleRoom consoleRoom{prompt,       screen,     nodes,       hostCfg,      clock, files,
                          window,       promptLine, nodeRecords, scriptEvents, calls, hostDataRoom,
                          outboundRoom, statsRoom,  panelRoom,   eventsRoom};
  WebView webView{
      {nodes, outbound.lastCallers, stats, platform.codePage.page, clock, &core.startedAt, &screen.soundsOn},
      platform.console.Screen(),
      live};

  ScreenModel& Screen() { return platform.console.Screen(); }
};

}  // namespace tw
