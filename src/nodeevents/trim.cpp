// Cutting a file's head off in place: the part to keep is written to
// TW_$$$ (with what the cut is for) and copied back over the start of the
// file, which is then truncated; TW_SAV's place in a cut log moves with it
// before TW_$$$ goes. A cut that a kill or a power cut broke off is
// finished from TW_$$$ at the next start, before the logs are read. The file is held deny-all
// all the while, so a node that wants to append (or read) waits for the
// cut and then appends to the shortened file. Working in place (rather
// than renaming a new file over it) keeps the node's lock and the file
// itself the same.
#include "nodeevents/trim.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "logmon/log_follow.h"
#include "nodeevents/nodeevents_room.h"
#include "outbound/saved_state.h"
#include "platform/head_cut.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

namespace {

constexpr const char* kTempFile = "TW_$$$";
constexpr size_t kChatBlock = 16384;
constexpr size_t kLogBlock = 200 * kLogRecordSize;

// The kinds of file a cut's journal names.
enum CutKind { kChatCut = 0, kLogCut = 1 };

// Opens a host file for the cut with one attempt: a node that holds it
// now has it back tomorrow. One that is refused for writing is named.
bool OpenForCut(NodeEventsRoom& room, const std::string& path, SharedFile& f) {
  if (path.empty()) return false;
  if (f.Open(path, ShareMode::ReadWriteDenyAll, FileRetry{0, 0}) == kDosOk) return true;
  RefusedFile(room.files, path, f.Error());
  return false;
}

// Room for the part to keep; false when there is not enough memory.
bool TakeBuffer(std::string& buf, int64_t n) {
  try {
    buf.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Moves the log reader's place with a cut of node's log.
void Follow(NodeEventsRoom& room, const HeadCut& cut) {
  if (cut.kind == kLogCut) LogWasCut(room.logmonRoom, cut.owner, cut.removed / static_cast<int64_t>(kLogRecordSize));
}

// TW_SAV's place in a cut log once the cut is final. The journal notes the
// place before the cut and after it: a TW_SAV that holds the place after
// already was written by this last step before a kill, and anything else
// (the place before, or one a stop wrote since) counts the uncut records.
int32_t SavedPlaceAfterCut(int32_t saved, const HeadCut& cut) {
  const int32_t before = cut.note[0], after = cut.note[1];
  if (before != after && saved == after) return saved;
  const int64_t removed = cut.removed / static_cast<int64_t>(kLogRecordSize);
  return static_cast<int32_t>(std::max<int64_t>(0, saved - removed));
}

// The last step of a log's cut, before its journal goes: TW_SAV's place
// moves with the cut, so a start after a kill reads on where the kept
// lines end.
bool KeepSavedPlace(NodeEventsRoom& room, const HeadCut& cut, CutError& err) {
  const OutboundState& saved = room.outboundRoom.outbound;
  if (cut.kind != kLogCut || cut.owner < 1 || cut.owner > 20 || !saved.savedStateLoaded) return true;
  const int32_t place = SavedPlaceAfterCut(saved.savedPositions[static_cast<size_t>(cut.owner)], cut);
  if (WriteSavedPlace(room.outboundRoom, cut.owner, place)) return true;
  err.path = room.files.lastFilePath;
  err.err = room.files.lastFileErrno;
  return false;
}

CutLastStep LastStep(NodeEventsRoom& room) {
  return [&room](const HeadCut& cut, CutError& err) { return KeepSavedPlace(room, cut, err); };
}

// Fatal error 7, naming the file that failed and why: the file cut by its
// own name, TW_$$$ and TW_SAV by the path they have in the monitor folder.
[[noreturn]] void CutFailed(NodeEventsRoom& room, const HeadCut& cut, const CutError& err) {
  NoteNamedFileFailure(room.files, err.path == cut.path ? cut.name : err.path, err.path, err.err);
  FatalError(7);
}

// Keeps the bytes of f (file name at path) from keepFrom on, the kept
// part in kept; false when f could not be read (it is then unchanged).
// Every failure of TW_$$$, and any failure once f is being overwritten,
// is fatal error 7; what TW_$$$ holds then is finished at the next start.
bool CutHead(NodeEventsRoom& room, SharedFile& f, const std::string& name, const std::string& path, int node,
             CutKind kind, int64_t keepFrom, std::string& kept, size_t block) {
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  HeadCut cut{name, ec ? path : absolute, node, kind, keepFrom};
  if (kind == kLogCut) {
    const int32_t saved = room.outboundRoom.outbound.savedPositions[static_cast<size_t>(node)];
    cut.note = {saved, SavedPlaceAfterCut(saved, cut)};
  }
  CutError err;
  const CutEnd end = CutFileHead(f, cut, kept, kTempFile, block, LastStep(room), err, room.events.cutStep);
  if (end == CutEnd::Failed) CutFailed(room, cut, err);
  if (end == CutEnd::Done) Follow(room, cut);
  return end == CutEnd::Done;
}

// Whether a cut is for one of the files the trims cut: a node's chat file
// or log, as the configuration names it now.
bool IsTrimmedFile(NodeEventsRoom& room, const HeadCut& cut) {
  if (cut.owner < 1 || cut.owner > room.nodes.nodeCount) return false;
  const size_t k = static_cast<size_t>(cut.owner - 1);
  std::string name;
  if (cut.kind == kChatCut)
    name = room.cfg.dataDir + "CHAT" + IntToStr(cut.owner);
  else if (cut.kind == kLogCut && k < room.cfg.logFiles.size())
    name = room.cfg.logFiles[k];
  else
    return false;
  const std::string path = ResolvePath(room.files, name);
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  return !path.empty() && (cut.path == path || (!ec && cut.path == absolute));
}

}  // namespace

bool FinishInterruptedTrim(NodeEventsRoom& room) {
  HeadCut cut;
  CutError err;
  const PendingCut end = FinishPendingCut(kTempFile, RetryFor(room.files), LastStep(room), cut, err,
                                          [&room](const HeadCut& c) { return IsTrimmedFile(room, c); });
  if (end == PendingCut::None) return true;
  if (end == PendingCut::Refused) {
    ShowProblemLines(room.window, std::string(kTempFile) + " named " + cut.path +
                                      ", which is no chat file or node log of this board: not cut, and " + kTempFile +
                                      " deleted");
    return true;
  }
  if (end == PendingCut::Failed) {
    ShowError(room.window, "The interrupted trim of " + PlainText(cut.name.empty() ? kTempFile : cut.name) +
                               " cannot be finished: " + FileErrorReason(err.err));
    return false;
  }
  // Marked as the start-up checkpoints are, among which it is mostly seen.
  ShowLine(room.window,
           Chr(3) + Chr(254) + " " + Chr(12) + "Finished the interrupted trim of " + PlainText(cut.name) + ".");
  // A log that was cut already has been read as it is now.
  if (end == PendingCut::Finished) Follow(room, cut);
  return true;
}

void TrimChatFiles(NodeEventsRoom& room) {
  const int64_t max = room.cfg.chatMaxBytes;
  if (max <= 0 || !FinishInterruptedTrim(room)) return;
  for (int n = 1; n <= room.nodes.nodeCount; ++n) {
    SharedFile f;
    const std::string name = room.cfg.dataDir + "CHAT" + IntToStr(n);
    const std::string path = ResolvePath(room.files, name);
    if (!OpenForCut(room, path, f)) continue;
    const int64_t size = f.Size();
    if (size <= max) continue;
    std::string kept;
    if (!TakeBuffer(kept, max)) {
      ShowError(room.window, "Not enough memory to trim chat files");
      return;
    }
    ShowStatus(room.window, "Trimming chat file for node #" + IntToStr(n));
    CutHead(room, f, name, path, n, kChatCut, size - max, kept, kChatBlock);
  }
}

void TrimLogFiles(NodeEventsRoom& room) {
  const int64_t max = room.cfg.logMaxLines;
  if (max <= 0 || !FinishInterruptedTrim(room)) return;
  const int count = std::min<int>(room.nodes.nodeCount, static_cast<int>(room.cfg.logFiles.size()));
  for (int n = 1; n <= count; ++n) {
    SharedFile f;
    const std::string& name = room.cfg.logFiles[static_cast<size_t>(n - 1)];
    const std::string path = ResolvePath(room.files, name);
    if (!OpenForCut(room, path, f)) continue;
    const int64_t size = f.Size();
    const int64_t records = size / static_cast<int64_t>(kLogRecordSize);
    if (size < 0 || records <= max) continue;
    ShowStatus(room.window, "Trimming Brelm log file for node #" + IntToStr(n));
    const int64_t keepFrom = (records - max) * static_cast<int64_t>(kLogRecordSize);
    std::string kept;
    if (!TakeBuffer(kept, size - keepFrom)) {
      ShowError(room.window, "Not enough memory to trim log files");
      return;
    }
    CutHead(room, f, name, path, n, kLogCut, keepFrom, kept, kLogBlock);
  }
}

void TrimChatAndLogFiles(NodeEventsRoom& room) {
  TrimChatFiles(room);
  TrimLogFiles(room);
}

}  // namespace tw
