#include "core/file_wake.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "core/live_serving.h"
#include "core/monitor.h"
#include "logmon/log_follow.h"
#include "nodeevents/intake.h"
#include "outbound/queue_writer.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "web/web_mirror.h"

namespace tw {

namespace {

int FollowedLogs(const Monitor& m) { return std::min<int>(m.nodes.nodeCount, 20); }

// Takes the watcher's notices and notes which files changed.
void NoteFileChanges(Monitor& m) {
  WatchState& w = m.watch;
  if (!w.watcher.Drain()) return;
  if (w.watcher.TakeChanged(w.queue)) w.queueChanged = true;
  if (w.watcher.TakeChanged(w.nodes)) w.nodesChanged = true;
  if (w.watcher.TakeChanged(w.lockFile)) w.lockFileChanged = true;
  for (int n = 1; n <= FollowedLogs(m); ++n)
    if (w.watcher.TakeChanged(w.logs[static_cast<size_t>(n)])) w.logChanged[static_cast<size_t>(n)] = true;
}

}  // namespace

void SetUpFileWatches(Monitor& m) {
  WatchState& w = m.watch;
  if (!m.platform.watchFiles) return;
  bool all = true;
  auto watch = [&](const std::string& dosPath) {
    const std::string path = ResolvePath(m.files, dosPath);
    const int id = path.empty() ? -1 : w.watcher.Watch(path);
    if (id < 0) all = false;
    return id;
  };
  w.queue = watch(QueueFileName(m.outboundRoom, m.nodes.ownNode));
  w.nodes = watch(DataFileName(m.files, kFileNodes));
  for (int n = 1; n <= FollowedLogs(m); ++n)
    if (n != m.nodes.ownNode) w.logs[static_cast<size_t>(n)] = watch(m.cfg.logFiles[static_cast<size_t>(n - 1)]);
  // Not a node's file: where it cannot be watched, each pass looks at it.
  w.lockFile = w.watcher.Watch(kMonitorLockFile);
  w.on = w.watcher.Fd() >= 0;
  if (!all)
    ShowLine(m.window,
             "\x03" + Chr(254) + " \x0C" + "Node files cannot all be watched; some events may show seconds late.");
}

namespace {

// Under a stream of log writes every wake would find a line or two in
// each log and pay a wake, an open and a frame for them: a wake for logs
// alone that comes within this long of the last log read waits out the
// rest of it first and then reads what came meanwhile in one go. A change
// of the queue or the node-status file is never held up, and a line
// written after a quiet spell is read at once.
constexpr auto kLogReadSpacing = std::chrono::microseconds(1000);

bool AnyLogChanged(const WatchState& w) {
  return std::any_of(w.logChanged.begin(), w.logChanged.end(), [](bool c) { return c; });
}

void SpaceLogReads(Monitor& m) {
  WatchState& w = m.watch;
  if (w.queueChanged || w.nodesChanged || !AnyLogChanged(w)) return;
  const auto since = std::chrono::steady_clock::now() - w.logsRead;
  if (since >= kLogReadSpacing) return;
  std::this_thread::sleep_for(kLogReadSpacing - since);
  NoteFileChanges(m);
}

}  // namespace

void HandleFileChanges(Monitor& m) {
  WatchState& w = m.watch;
  if (!w.on || w.held) return;
  NoteFileChanges(m);
  if (w.lockFileChanged) {
    w.lockFileChanged = false;
    KeepFolderLock(m);
  }
  SpaceLogReads(m);
  if (AnyLogChanged(w)) w.logsRead = std::chrono::steady_clock::now();
  FollowChangedLogs(m.logmonRoom);
  if (w.nodesChanged || w.queueChanged) {
    w.nodesChanged = false;
    ReloadHostTable(m.nodeRecords);
    PollStatusChanges(m.eventsRoom);
  }
  if (w.queueChanged) {
    w.queueChanged = false;
    QueueIntakePass(m.eventsRoom);
  }
}

std::vector<int> WaitDescriptors(const Monitor& m) {
  std::vector<int> fds;
  // A held wait leaves the file changes for later; the web mirror is
  // served all the same, as it changes nothing.
  if (m.watch.on && !m.watch.held) fds.push_back(m.watch.watcher.Fd());
  if (const int web = WebDescriptor(m.web); web >= 0) fds.push_back(web);
  if (const int live = LiveDescriptor(m.live); live >= 0) fds.push_back(live);
  return fds;
}

}  // namespace tw
