#include "core/lifecycle.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <new>
#include <system_error>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "common/version.h"
#include "console/menus.h"
#include "console/prompt.h"
#include "core/file_wake.h"
#include "core/live_serving.h"
#include "core/monitor.h"
#include "core/script_side.h"
#include "core/startup_checks.h"
#include "hostdata/users.h"
#include "logmon/log_follow.h"
#include "nodeevents/chat.h"
#include "nodeevents/intake.h"
#include "nodeevents/remote.h"
#include "nodeevents/trim.h"
#include "nodeevents/trim_schedule.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "outbound/saved_state.h"
#include "panel/menu_bar.h"
#include "panel/panel.h"
#include "panel/saver.h"
#include "platform/folder_lock.h"
#include "platform/multitasker.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/fatal_texts.h"
#include "services/own_files.h"
#include "services/script_events.h"
#include "stats/stats.h"
#include "web/web_mirror.h"

namespace tw {

namespace {

[[noreturn]] void ConfigFileError(Monitor& m) {
  ScreenModel& s = m.Screen();
  s.FullWindow();
  s.ClrScr();
  s.GotoXY(1, 25);
  s.WriteLn("");
  s.WriteLn("Config file error! Be sure to configure Tarnwick before you run it.");
  s.WriteLn("Check also that the file TW_CFG is in the Tarnwick directory after");
  s.WriteLn("configuration. (Read TARNWICK.DOC)");
  s.WriteLn("");
  throw ProgramExit{1};
}

// Memory is reserved once; on a system with virtual memory a failed
// allocation is the only sign of shortage left.
template <typename F>
void Reserve(F&& allocate) {
  try {
    allocate();
  } catch (const std::bad_alloc&) {
    FatalError(3);
  }
}

void LoadConfiguration(Monitor& m) {
  m.prompt = PromptState{};
  m.screen.saver.counter = 0;
  m.hostData.ring = MessageRing{};
  m.logmon.firstLogLineSeen = false;

  SharedFile f;
  if (!OpenDataFile(m.files, kFileConfig, false, f)) ConfigFileError(m);
  std::vector<uint8_t> buf(ConfigRecord::kSize);
  if (f.ReadRecords(0, ConfigRecord::kSize, 1, buf.data()) != 1) ConfigFileError(m);
  f.Close();
  m.cfg.Load(buf.data());

  const size_t n = m.cfg.nodeCount;
  Reserve([&] {
    m.nodes.host.assign(n, HostNodeRecord{});
    m.nodes.state.assign(n, NodeState{});
    m.nodes.view.assign(n, NodeUserView{});
    m.nodes.user.assign(n, UserRecord{});
  });

  for (TickerEntry& e : m.screen.ticker.entries) e = TickerEntry{};
  const int64_t now = TimerNow(m.clock);
  for (ElapsedTimer* t : {&m.screen.saver.idle, &m.screen.scroll.timer}) {
    StartTimer(*t, now);
    t->active = false;
  }
  m.screen.saver.shown = false;

  m.screen.soundsOn = true;
  m.events.noAnswer = false;
  m.events.noDisplay = false;
  m.nodes.sysOpIn = m.cfg.sysOpAvailable;
  m.screen.scroll = ScrollBack{};
  m.screen.box = SideBox{};
  m.core.pendingKeys.clear();
  m.hostData.ring.write = 1;
  m.hostData.ring.read = 1;
  m.screen.ticker.current = 1;
  m.screen.ticker.position = 0;
  m.screen.menu = 0;
  m.screen.menuTitle = MenuTitle(0);
  m.nodes.currentNode = 1;
  m.screen.statsBoxOpen = false;
  m.events.chatNode = 0;
  SetUpNodeTable(m);
  m.nodes.chatRequestNode = m.nodes.ownNode;
}

void CheckLine(Monitor& m, const std::string& text) { ShowLine(m.window, "\x03" + Chr(254) + " \x0A" + text); }

// Where the web mirror listens, as a checkpoint; why it did not start,
// whole (a path and the command that mends it must not be cut at the
// screen's edge), and in the log for a SysOp who was not watching.
void ShowWebStart(Monitor& m, const WebStartNote& note) {
  if (note.text.empty()) return;
  if (!note.problem) {
    CheckLine(m, PlainText(note.text));
    return;
  }
  ShowProblemLines(m.window, note.text);
  TryLogToFile(m.window, note.text, false);
}

void Banner(Monitor& m) {
  const std::string indent = Repeat(' ', 19);
  const std::string name = std::string("Tarnwick v") + kVersion;
  ShowLine(m.window, "\x0B");
  ShowLine(m.window, Frame("\x0B" + indent + Chr(218) + Repeat(static_cast<char>(196), 38) + Chr(191)));
  ShowLine(m.window, Frame("\x0B" + indent + Chr(179) + " \x0E" + name +
                           Repeat(' ', 37 - static_cast<int>(name.size())) + "\x0B" + Chr(179)));
  ShowLine(m.window, Frame("\x0B" + indent + Chr(192) + Repeat(static_cast<char>(196), 38) + Chr(217)));
}

void Checkpoints(Monitor& m) {
  ScreenModel& s = m.Screen();
  m.core.savedAttr = s.TextAttr();
  s.FullWindow();
  SetBackground(m.window, 0);
  s.ClrScr();
  s.GotoXY(1, m.nodes.eventBottom);
  // The event window's bottom row stays empty: a terminal of 24 rows
  // leaves it out and shows everything else.
  s.SetSpareRow(m.nodes.eventBottom);

  Reserve([&] { m.screen.scroll.ring.assign(m.cfg.scrollbackLines, std::string(84, ' ')); });

  ShowLine(m.window, "\x0B");
  ShowLine(m.window, "\x0DTarnwick Startup Checkpoints:");
  ShowLine(m.window, Frame("\x0C" + Repeat(static_cast<char>(196), 30)));
  m.hostData.ring.slots = {};

  if (DetectDesqView()) CheckLine(m, "Tarnwick is running under DesqView.");
  if (DetectWindows()) CheckLine(m, "Tarnwick is running under Windows.");
  if (DetectNetwork(".")) CheckLine(m, "Tarnwick is running in a network.");

  RunStartupChecks(m);
  SetUpFileWatches(m);
  m.core.startedAt = TimerNow(m.clock);
  ShowWebStart(m, StartWebMirror(m.web, m.webView, m.platform.env));
  StartLive(m);
  // Last of the checkpoints, so that it stays in view above the banner.
  if (!m.platform.codePage.problem.empty()) ShowProblemLines(m.window, m.platform.codePage.problem);
  Banner(m);
  DrawClockLine(m.panelRoom, m.screen.menuTitle);
  DrawHeader(m.panelRoom);
  ShowLine(m.window, "\x0E");
  UpdateFileIndex(m.outboundRoom);

  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    ClearUserView(m.nodes, n);
    m.nodes.Host(n) = ClearedHostRecord();
    InitNodeState(m.nodes, m.clock, n);
  }
  if (m.nodes.sysOpIn)
    PublishOwnNode(m.nodeRecords, 10, 0, true);
  else
    PublishOwnNode(m.nodeRecords, 10, static_cast<int16_t>(m.nodes.ownNode), false);
  ReloadHostTable(m.nodeRecords);
  DrawTimerColumns(m.panelRoom);
  MenuBarRedraw(m.panelRoom);
  ShowLine(m.window, "\x0E" + Repeat(' ', 22) + "[\x0A Hit F1 to see Main menu help \x0E]");
  ShowLine(m.window, "\x0E");
  for (int n = 1; n <= m.nodes.nodeCount; ++n) DispatchQueueText(m.eventsRoom, StartupLoginText(), n);
  DrawNodeLine(m.panelRoom, 0);
}

// Moves the cursor to the prompt for the wait, and back after it.
template <typename F>
void WithPromptCursor(Monitor& m, F&& wait) {
  if (!m.prompt.open) {
    wait();
    return;
  }
  ScreenModel& s = m.Screen();
  int x1 = s.WinLeft(), y1 = s.WinTop(), x2 = s.WinRight(), y2 = s.WinBottom();
  int col = s.CursorCol(), row = s.CursorRow();
  s.FullWindow();
  s.GotoXY(m.prompt.cursorColumn, 25);
  s.SetCursorShape(CursorShape::Underline);
  wait();
  s.SetCursorShape(CursorShape::Hidden);
  s.Window(x1, y1, x2, y2);
  s.GotoXY(col - x1 + 1, row - y1 + 1);
}

// The new hour's and day's columns come from the calendar, not from seeing
// "00": a minute check that misses it (a node holding the node-status file,
// a clock that jumps) still clears each column passed, and only once.
void MinuteCheck(Monitor& m) {
  LocalTime now = m.clock.Now();
  std::string hhmm = TimeText(now);
  if (hhmm == m.core.lastMinute) return;
  DrawClockLine(m.panelRoom, m.screen.menuTitle);
  m.core.lastMinute = hhmm;
  if (TrimDue(m.events.trim, now, TrimMinutes(m.cfg.trimTime))) TrimChatAndLogFiles(m.eventsRoom);
  RollStats(m.statsRoom);
  if (hhmm.back() == '0' || hhmm.back() == '5') SaveStats(m.statsRoom);
  RaiseEvent(m.scriptEvents, "#TIME", hhmm, "Tarnwick", m.nodes.ownNode, 0, 0);
}

bool PhaseIn(int phase, std::initializer_list<int> set) {
  for (int p : set)
    if (p == phase) return true;
  return false;
}

// Whether fatal error n has a file to name on its line below: 2 always
// (a file of the table), 7 and 8 (the trim's files, the login bulletin)
// when their failure was noted for it.
bool NamesFile(const Monitor& m, int n) { return FatalErrorNamesFile(n, m.files.lastFileNumber); }

// A failure of the stop: the fatal error it is (2 for a file), and the
// file's number, path and reason.
struct StopFailure {
  int error;
  int fileNo;
  std::string path;
  int err;
};

StopFailure LastFailure(const Monitor& m, int error) {
  return {error, m.files.lastFileNumber, m.files.lastFilePath, m.files.lastFileErrno};
}

void Restore(Monitor& m, const StopFailure& f) {
  m.files.lastFileNumber = f.fileNo;
  NoteFileFailure(m.files, f.path, f.err);
}

// One failure of the stop, with the line below it that names the file (or
// ""), where the event lines go: in the event window, or, once a fatal
// error was shown below the node panel (whose rows it moved up), below
// that error, so that nothing is drawn over the panel.
void ShowStopError(Monitor& m, const std::string& text, const std::string& detail) {
  if (!m.core.fatalShown) {
    ShowLine(m.window, Chr(13) + text);
    // Broken at blanks, so that the reason at its end is seen whole.
    if (!detail.empty()) ShowWrappedLines(m.window, Chr(13), Chr(13), detail, 76);
    return;
  }
  ScreenModel& s = m.Screen();
  SetColour(m.window, 13);
  WriteLinesAtBottom(s, text);
  WriteLinesAtBottom(s, detail);
  s.WriteLn("");
}

// Writes the stop's files, each on its own, so that one failure does not
// cost the others; failed holds what failed before. Every failure but the
// last is shown and logged here; the last one is left for the fatal error
// that follows, which names it. Returns that error's number, 0 when
// nothing failed.
int ReportStopFiles(Monitor& m, std::vector<StopFailure> failed, bool writeOwnFiles) {
  if (writeOwnFiles) {
    for (auto [fileNo, bytes] : {std::pair{kFileLastCallers, LastCallersRecord(m.outboundRoom)},
                                 {kFileStats, StatsRecordBytes(m.stats)},
                                 {kFileSaved, SavedStateRecord(m.outboundRoom, m.logmon.positions)}})
      if (!WriteOwnFile(m.files, fileNo, bytes)) failed.push_back(LastFailure(m, 2));
    SaveRollMark(m.statsRoom);
  }
  for (size_t i = 0; i + 1 < failed.size(); ++i) {
    Restore(m, failed[i]);
    const std::string text = FatalErrorText(m, failed[i].error);
    const std::string detail = NamesFile(m, failed[i].error) ? FileErrorDetail(m.files) : std::string();
    ShowStopError(m, text, detail);
    // A log that cannot take the lines either (a full disk) is named by
    // the fatal error that follows, which tries it again.
    TryLogToFile(m.window, text, true);
    if (!detail.empty()) TryLogToFile(m.window, detail, false);
  }
  if (failed.empty()) return 0;
  Restore(m, failed.back());
  return failed.back().error;
}

// The #TERMINATE event of a stop. A fatal error in its script (a text for
// a node whose queue cannot take it) does not cost the stop its state
// files: it is one more failure of the stop, named with the others.
void RaiseTerminateEvent(Monitor& m, int code, std::vector<StopFailure>& failed) {
  m.core.terminateRunning = true;
  try {
    RaiseEvent(m.scriptEvents, "#TERMINATE", IntToStr(code), "Tarnwick", m.nodes.ownNode, 0, 0);
  } catch (const ProgramExit& e) {
    m.core.terminateRunning = false;
    if (!e.fatalPending) throw;
    failed.push_back(LastFailure(m, e.code));
  }
  m.core.terminateRunning = false;
}

// Shows and logs fatal error n and stops with it; what held files has
// unwound before.
[[noreturn]] void FatalStop(Monitor& m, int n);

// The code that follows a 0: the next typed key, or the next queued one.
int NextExtendedCode(Monitor& m, bool queued) {
  if (!queued) return m.platform.console.ReadKey();
  if (m.core.pendingKeys.empty()) return -1;
  int code = static_cast<unsigned char>(m.core.pendingKeys[0]);
  m.core.pendingKeys.erase(0, 1);
  return code;
}

// Types the keys the script queued before this step, at most the queue's
// capacity. Keys that their handlers queue wait for the next pass, behind
// the keyboard, so a handler that presses its own key cannot hold the
// cycle; a chain of such passes that goes on without end is the script's
// eternal loop.
void DispatchQueuedKeys(Monitor& m) {
  std::string& pending = m.core.pendingKeys;
  for (size_t due = pending.size(); due > 0 && !pending.empty(); --due) {
    const int k = static_cast<unsigned char>(pending[0]);
    pending.erase(0, 1);
    if (k == 0 && due > 1) --due;  // the extended code after it is taken with it
    DispatchKey(m, k, true);
  }
  if (pending.empty()) {
    m.core.keyChainPasses = 0;
  } else if (++m.core.keyChainPasses > kMaxKeyChainPasses) {
    m.core.keyChainPasses = 0;
    StopScriptKeyChain(m);
  }
}

// A second monitor in the folder would share the first one's queue, log
// positions and statistics, so it stops before it touches any of them.
// Without a lock file (a folder that takes no new file) the monitor goes on
// and meets the folder's problem at its first own file. A folder without
// TW_CFG is no monitor folder: the start ends with the configuration error
// and leaves no lock file behind.
void TakeFolderLock(Monitor& m) {
  if (!FileExists("TW_CFG")) return;
  long pid = 0;
  int err = 0;
  if (m.core.folderLock->Acquire(kMonitorLockFile, pid, err) != FolderLockResult::Busy) return;
  std::error_code ec;
  const std::string folder = std::filesystem::current_path(ec).string();
  ScreenModel& s = m.Screen();
  s.FullWindow();
  s.ClrScr();
  s.GotoXY(1, 25);
  s.WriteLn("");
  s.WriteLn(std::string("Tarnwick is already running in this folder") +
            (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) + ":");
  s.WriteLn(folder);
  s.WriteLn("Only one monitor may run in a folder. End the other one first (Alt-X),");
  s.WriteLn("or start this one in a folder of its own.");
  s.WriteLn("");
  throw ProgramExit{kExitAlreadyRunning};
}

}  // namespace

void SetUpNodeTable(Monitor& m) {
  const std::string problem = SetUpNodeMap(m.nodes, m.cfg);
  if (problem.empty()) return;
  m.core.configProblem = problem;
  FatalError(4);
}

void UpdateTimers(Monitor& m) {
  const int64_t now = TimerNow(m.clock);
  UpdateNodeTimers(m.nodes, now);
  BringTimer(m.screen.saver.idle, now);
  BringTimer(m.screen.scroll.timer, now);
}

std::string FatalErrorText(const Monitor& m, int n) {
  return FatalErrorText(n, m.files.lastFileNumber, m.core.args.empty() ? std::string() : m.core.args[0],
                        m.core.scriptLineCount);
}

std::string FatalErrorDetail(const Monitor& m, int n) {
  n &= 0xFF;
  if (NamesFile(m, n)) return FileErrorDetail(m.files);
  if (n == 4) return m.core.configProblem;
  return {};
}

void WaitSlice(Monitor& m, int hundredths) {
  // Under a multitasker each hand-back is a short blocking sleep; the
  // speed index counts them per step. Either way the wait blocks on the
  // terminal and the watched files together and ends at once on a key. A
  // file change is dealt with outside the prompt's cursor and the wait goes
  // on for the rest of its time, so the pass keeps its length and the
  // phases their clock cadence.
  // The web mirror and the live socket are served around each wait: the
  // screen as it now is goes to the pages, the new events to the feed's
  // readers, and a request wakes the wait like a file change.
  const int64_t start = m.platform.clock.SteadyHundredths();
  int left = hundredths;
  for (;;) {
    WaitEnd end = WaitEnd::Timeout;
    ServeWeb(m.web);
    ServeLive(m);
    int slice = left;
    for (const int limit : {WebWaitLimit(m.web), LiveWaitLimit(m.live, m.platform.clock.SteadyHundredths())})
      if (limit >= 0 && limit < slice) slice = std::max(limit, 1);
    const std::vector<int> fds = WaitDescriptors(m);
    const auto waitStart = std::chrono::steady_clock::now();
    WithPromptCursor(m, [&] { end = m.platform.console.WaitFor(slice, fds); });
    WaitTaken(m.live, waitStart);
    if (end == WaitEnd::Key) return;
    if (end == WaitEnd::Timeout && slice == left) return;
    if (end == WaitEnd::Ready) HandleFileChanges(m);
    const int64_t elapsed = m.platform.clock.SteadyHundredths() - start;
    left = hundredths - static_cast<int>(elapsed);
    if (left <= 0) return;
  }
}

void AtStopPoint(Monitor& m, const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramExit& e) {
    if (!e.fatalPending) throw;
    FatalStop(m, e.code);
  }
}

namespace {

void StartUp(Monitor& m) {
  m.core.startupFlag = true;
  m.core.cycleStarted = false;
  SetDataFileName(m.files, kFileConfig, "TW_CFG");
  SetDataFileName(m.files, kFileLog, "TW_LOG.TXT");
  LoadConfiguration(m);
  BindDataFileNames(m.files);
  RemoveLeftTemporaries(m.files);
  m.Screen().SetCursorShape(CursorShape::Hidden);
  m.screen.separator = "\x0D" + Repeat(static_cast<char>(196), 76);
  Checkpoints(m);
}

void StartCycle(Monitor& m) {
  m.core.startupFlag = false;
  m.core.cycleStarted = true;
  std::string text;
  for (size_t i = 1; i <= 4; ++i) {
    if (i > 1) text += ' ';
    if (i < m.core.args.size()) text += m.core.args[i];
  }
  RaiseEvent(m.scriptEvents, "#STARTUP", text, "Tarnwick", m.nodes.ownNode, 0, 0);
  PublishOwnNode(m.nodeRecords, 10, 3, false);
  ShowTicker(m.window, "Tarnwick startup OK", 255);
  // Readers that came while the monitor started hear its start.
  ServeLive(m);
  ReportEvent(m.liveOutputs, EventKind::Start, m.nodes.ownNode, "", kTopLevel, "Tarnwick startup OK");
}

void Pass(Monitor& m) {
  PassBegins(m.live);
  HonourStopRequest(m);
  KeepFolderLock(m);
  const int phase = m.core.phase;
  // Changes noticed since the last wait: logs before the queue.
  HandleFileChanges(m);
  ReloadHostTable(m.nodeRecords);
  PollStatusChanges(m.eventsRoom);
  QueueIntakePass(m.eventsRoom);
  UpdateTimers(m);
  GlobalTimerCheck(m.panelRoom);
  if (phase == 1) HangCheck(m.panelRoom);
  if (PhaseIn(phase, {0, 4, 8})) FollowNodeLogs(m.logmonRoom, false);
  if (PhaseIn(phase, {2, 6, 9})) DrawTimerColumns(m.panelRoom);
  if (PhaseIn(phase, {1, 3, 7, 10})) MinuteCheck(m);
  if (PhaseIn(phase, {1, 5, 10}))
    RaiseEvent(m.scriptEvents, "#SECS", IntToStr(SecondsSinceMidnight(m.clock.Now())), "Tarnwick", m.nodes.ownNode, 0,
               0);
  if (m.events.chatNode != 0 && PhaseIn(phase, {0, 2, 3, 4, 6, 7, 9, 11, 12})) RefreshChat(m.eventsRoom);
  if (m.screen.statsBoxOpen && PhaseIn(phase, {1, 5, 10})) RefreshStatsBox(m.panelRoom);

  Console& con = m.platform.console;
  // While searches run the wait is short, so that they finish sooner.
  if (SeekStepAll(m.eventsRoom)) {
    WaitSlice(m, 16);
  } else if (m.core.keyChainPasses > 0) {
    // Keys that queued keys pressed wait only a short turn, long enough
    // for the keyboard and the files to be heard.
    WaitSlice(m, 1);
  } else if (m.screen.ticker.active) {
    for (int i = 0; i < 20 && m.screen.ticker.active && !con.KeyPressed(); ++i) {
      TickerStep(m.window);
      WaitSlice(m, 5);
    }
  } else {
    WaitSlice(m, 80);
  }

  while (con.KeyPressed()) DispatchKey(m, con.ReadKey(), false);
  DispatchQueuedKeys(m);
  m.core.phase = phase >= 12 ? 0 : phase + 1;
  PassEnds(m.live);
  if (m.core.ioError != 0) FatalError(-1);
}

}  // namespace

void StartMonitor(Monitor& m) {
  AtStopPoint(m, [&] { StartUp(m); });
}

void BeginCycle(Monitor& m) {
  AtStopPoint(m, [&] { StartCycle(m); });
}

void RunPass(Monitor& m) {
  AtStopPoint(m, [&] { Pass(m); });
}

bool StopRequestEnds(Monitor& m) {
  if (!m.platform.console.StopRequested()) return false;
  if (m.core.stopDepth == 0) return true;
  if (!m.core.terminateRunning) return false;
  return m.platform.clock.SteadyHundredths() - m.core.stopStartedAt >= kTerminateScriptHundredths;
}

void KeepFolderLock(Monitor& m) {
  long pid = 0;
  int err = 0;
  if (m.core.folderLock == nullptr || m.core.folderLockLost ||
      m.core.folderLock->Keep(pid, err) != FolderLockResult::Busy)
    return;
  m.core.folderLockLost = true;
  ShowError(m.window, "TW_LCK was removed, and another monitor" +
                          (pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string()) +
                          " took it: end one of the two");
}

void HonourStopRequest(Monitor& m) {
  if (m.core.stopDepth == 0 && m.platform.console.StopRequested()) Terminate(m, 0);
}

void DispatchKey(Monitor& m, int key, bool queued) {
  if (m.screen.saver.shown)
    WakeUp(m.panelRoom);
  else
    StartTimer(m.screen.saver.idle, TimerNow(m.clock));
  if (m.prompt.open) {
    bool extended = false;
    if (key == 0) {
      extended = true;
      key = NextExtendedCode(m, queued);
      if (key < 0) return;
    }
    const bool complete = PromptEditKey(m.promptLine, key, extended);
    // Taken before the completion, which may open the next prompt.
    const int passExtended = m.prompt.passExtended, passPlain = m.prompt.passPlain;
    m.prompt.passExtended = m.prompt.passPlain = -1;
    if (complete) {
      m.prompt.open = false;
      m.prompt.cursorColumn = 1;
      CompletePrompt(m.consoleRoom, m.prompt.kind, m.prompt.input);
    }
    if (passExtended >= 0)
      HandleExtendedKey(m.consoleRoom, passExtended);
    else if (passPlain >= 0)
      HandlePlainKey(m.consoleRoom, passPlain);
    return;
  }
  if (key == 0) {
    int code = NextExtendedCode(m, queued);
    if (code >= 0) HandleExtendedKey(m.consoleRoom, code);
  } else {
    HandlePlainKey(m.consoleRoom, key);
  }
}

void Terminate(Monitor& m, int code) {
  // A failure inside the stop (a TW_LAS write) starts one more stop with
  // its own code; a failure within that one ends the program at once.
  if (++m.core.stopDepth > 2) throw ProgramExit{code};
  const bool first = m.core.stopDepth == 1;
  if (first) m.core.stopStartedAt = m.platform.clock.SteadyHundredths();
  std::vector<StopFailure> failed;
  // A stop requested during start-up may come before the node table is there.
  const bool nodeTable = m.nodes.ownNode >= 1 && m.nodes.ownNode <= static_cast<int>(m.nodes.host.size());
  if (code == 0 && first && nodeTable && !WriteOwnNodeRecord(m.nodeRecords, 5, 0, false))
    failed.push_back(LastFailure(m, 2));
  m.Screen().SetTextAttr(m.core.savedAttr);
  const bool writeFiles = m.core.cycleStarted && first;
  if (writeFiles) RaiseTerminateEvent(m, code, failed);
  if (const int error = ReportStopFiles(m, failed, writeFiles); error != 0) FatalStop(m, error);
  m.core.ioError = 0;
  m.Screen().SetCursorShape(CursorShape::Underline);
  if (code == 0) {
    m.Screen().FullWindow();
    m.Screen().ClrScr();
  }
  throw ProgramExit{code};
}

namespace {

[[noreturn]] void FatalStop(Monitor& m, int n) {
  std::string msg = FatalErrorText(m, n);
  m.core.ioError = 0;
  ScreenModel& s = m.Screen();
  s.SetTextAttr(m.core.savedAttr);
  s.FullWindow();
  s.SetTextBackground(0);
  // The lines scroll the whole screen up; a short terminal loses the top.
  s.SetSpareRow(0);
  SetColour(m.window, 13);
  s.GotoXY(1, 25);
  s.WriteLn("");
  s.WriteLn("");
  s.Write(msg + "\x07");
  m.core.fatalShown = true;
  ReportEvent(m.liveOutputs, EventKind::Error, 0, "", kTopLevel, msg);
  // A file error also says which file, where it was looked for and why, a
  // configuration error which field and question, so that the SysOp knows
  // what to mend.
  const std::string detail = FatalErrorDetail(m, n);
  WriteLinesAtBottom(s, detail);
  m.platform.console.Delay(2000);
  // The exit code stays the error's own when the log cannot be written
  // either; the screen then says so.
  if (!TryLogToFile(m.window, msg, true) || (!detail.empty() && !TryLogToFile(m.window, detail, false)))
    WriteLinesAtBottom(s, LogFailureText(m.window));
  s.WriteLn("");
  Terminate(m, n);
}

}  // namespace

int RunMonitor(const std::vector<std::string>& args, Platform& platform) {
  Monitor m(platform);
  m.core.args = args;
  // Bound before the script loads, so that a script error can be logged.
  SetDataFileName(m.files, kFileLog, "TW_LOG.TXT");
  FolderLock lock;
  m.core.folderLock = &lock;
  try {
    AtStopPoint(m, [&] {
      TakeFolderLock(m);
      if (!args.empty()) LoadMonitorScript(m, args[0]);
    });
    StartMonitor(m);
    BeginCycle(m);
    for (;;) RunPass(m);
  } catch (const ProgramExit& e) {
    // The feed's readers learn of every end, whichever way it came.
    FinishLive(m, e.code);
    ServeWeb(m.web);
    return e.code;
  }
}

}  // namespace tw
