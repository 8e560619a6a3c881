// The monitor's own message queue: read and emptied once per pass, every
// text classified by its function-type marker and handled.
#include "nodeevents/intake.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "services/event_window.h"
#include "services/sounds.h"
#include "services/data_files.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "board/node_table.h"
#include "live/live_monitor.h"
#include "nodeevents/chat.h"
#include "nodeevents/intake_steps.h"
#include "nodeevents/remote.h"
#include "outbound/queue_writer.h"
#include "services/script_events.h"

namespace tw {

namespace {

constexpr int kBufferRecords = 80;

const std::string kEtx(1, '\x03');

enum class Kind {
  Chat, Login, Ignored, Ejected, MessageNotice, ChatRequest, Logout, UnknownFunction, NodeMessage
};

// The byte 0 marks an ejection only ahead of the host's function markers
// (three digits and the byte 3): after one it is a byte of that notice's
// fields, a caller's name in a logout text for one.
bool MarksEjection(const std::string& text) {
  const size_t zero = text.find('\0');
  for (size_t i = 3; i < zero && i < text.size(); ++i)
    if (text[i] == '\x03' && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
        std::isdigit(static_cast<unsigned char>(text[i - 2])) && std::isdigit(static_cast<unsigned char>(text[i - 3])))
      return false;
  return zero != std::string::npos;
}

// The first marker of the table that the text contains decides.
Kind Classify(const Monitor& m, const std::string& text, int node) {
  struct Marker {
    std::string text;
    Kind kind;
  };
  static const Marker kMarkers[] = {
      {"617" + kEtx, Kind::Login},          {"496" + kEtx, Kind::Ignored},
      {"546" + kEtx, Kind::Ignored},        {"459" + kEtx, Kind::Ignored},
      {std::string(1, '\0'), Kind::Ejected}, {std::string(1, '\x01'), Kind::Ignored},
      {"258" + kEtx, Kind::MessageNotice},  {"458" + kEtx, Kind::ChatRequest},
      {"618" + kEtx, Kind::Logout},         {kEtx, Kind::UnknownFunction},
  };
  // The chat node's texts are chat, except the host's notice that its
  // caller has gone: that logout must not be lost in the chat window.
  const bool chat = m.events.chatNode != 0 && node == m.events.chatNode;
  for (const auto& mk : kMarkers) {
    if (text.find(mk.text) == std::string::npos || (mk.kind == Kind::Ejected && !MarksEjection(text))) continue;
    return chat && mk.kind != Kind::Logout ? Kind::Chat : mk.kind;
  }
  return chat ? Kind::Chat : Kind::NodeMessage;
}

// The host's message notice: fields separated by byte 2 or 3, of which
// the odd ones up to the seventh are told.
void HandleMessageNotice(Monitor& m, const std::string& text, int node) {
  std::array<std::string, 7> fields;
  size_t k = 0;
  for (char c : text) {
    if (c == '\x02' || c == '\x03') {
      ++k;
    } else if (k < fields.size()) {
      fields[k] += c;
    }
  }
  static const char* const kSuffix[] = {" Msg #", "", " to ", "", " written by ", "", ""};
  std::string line = "    ";
  for (size_t f = 0; f <= k && f < fields.size(); f += 2) line += fields[f] + kSuffix[f];
  const std::string shown = Chr(7) + PlainText(Cut(line, 80));
  ShowLine(m.window, shown);
  ReportEvent(m.liveOutputs, EventKind::Message, node >= 1 && node <= m.nodes.nodeCount ? node : 0, "", kTopLevel, shown);
}

void HandleEjected(Monitor& m, int node) {
  ShowNodeEvent(m.window, EventKind::Ejected, node, m.nodes.Host(node).userName, kTopLevel,
                Chr(15) + "Ejected Tarnwick - Ejected Tarnwick - Ejected Tarnwick");
  LogToFile(m.window, "Tarnwick ejected by " + m.nodes.Host(node).userName);
  SendToNode(m.outboundRoom, node, 255, ".FBIBI");
  Terminate(m, 100);
}

void HandleChatRequest(Monitor& m, int node) {
  const HostNodeRecord& h = m.nodes.Host(node);
  ShowNodeEvent(m.window, EventKind::ChatRequest, node, h.userName, kTopLevel,
                Chr(14) + PadRight(PlainText(h.userName), 25) + Chr(15) +
                    " [ CHAT REQUEST - CHAT REQUEST - CHAT REQUEST ]");
  ShowTicker(m.window, "Chat request from node #" + IntToStr(node) + "!", 50);
  PlaySound(m.sounds, 3);
  RaiseEvent(m.scriptEvents, "#CHATR", h.userName, h.userName, node, 0, m.nodes.State(node).userNumber);
}

}  // namespace

std::string StartupLoginText() { return "617" + kEtx + "Tarn \xFE Tarn"; }

void DispatchQueueText(Monitor& m, const std::string& text, int node) {
  const Kind kind = Classify(m, text, node);
  const bool known = node >= 1 && node <= m.nodes.nodeCount;
  switch (kind) {
    case Kind::Chat:
      ChatIncoming(m, text);
      return;
    case Kind::Ignored:
      return;
    case Kind::MessageNotice:
      HandleMessageNotice(m, text, node);
      return;
    case Kind::UnknownFunction:
      ShowError(m.window, "Unknown function type in MSGQ received: " + PlainText(text));
      return;
    default:
      break;
  }
  // Everything else acts on the sender's node; a sender outside the node
  // table (a stray utility) has no node to act on.
  if (!known) {
    ShowError(m.window, "Message from unknown node #" + IntToStr(node) + " ignored");
    return;
  }
  switch (kind) {
    case Kind::Login: HandleLogin(m, text, node); break;
    case Kind::Ejected: HandleEjected(m, node); break;
    case Kind::ChatRequest: HandleChatRequest(m, node); break;
    case Kind::Logout:
      if (node == m.events.chatNode) CloseChat(m);
      HandleLogout(m, node);
      break;
    default:
      // Remote functions serve callers, whom the host's record shows (users.dat
      // may not know a new one yet): from a node without one the text is a
      // plain node message.
      if (NodeIdle(m.nodes.Host(node).status) || !HandleRemoteRequest(m, text, node)) HandleNodeMessage(m, text, node);
      break;
  }
}

namespace {

// Empties the queue of the records read, under the same open: the ones
// beyond this pass's buffer move to the front, in order, for the next
// pass; a torn record at the end is dropped.
bool KeepUnread(SharedFile& f, int64_t read, int64_t waiting) {
  const int64_t rest = waiting - read;
  if (rest > 0) {
    std::vector<uint8_t> kept(static_cast<size_t>(rest) * QueueRecord::kSize);
    if (f.ReadRecords(read, QueueRecord::kSize, rest, kept.data()) != rest) return false;
    if (!f.WriteAt(0, kept.data(), kept.size())) return false;
  }
  return f.Truncate(std::max<int64_t>(rest, 0) * static_cast<int64_t>(QueueRecord::kSize));
}

}  // namespace

void QueueIntakePass(Monitor& m) {
  SetDataFileName(m.files, kFileQueue, QueueFileName(m.outboundRoom, m.nodes.ownNode));
  SharedFile f;
  // One deny-all open for reading and emptying: a record that a node
  // appends in between would otherwise be lost.
  if (!OpenDataFileForWriting(m.files, kFileQueue, f)) return;
  const int64_t waiting = f.RecordCount(QueueRecord::kSize);
  std::array<uint8_t, kBufferRecords * QueueRecord::kSize> buf{};
  const int64_t read = waiting > 0 ? f.ReadRecords(0, QueueRecord::kSize, kBufferRecords, buf.data()) : 0;
  if (read < 0) FatalFileError(m.files, f);
  if (read == 0) {
    // Only a torn record can be there: left, it would shift every record
    // appended after it.
    if (f.Size() > 0 && !f.Truncate(0)) FatalFileError(m.files, f);
    return;
  }
  if (!KeepUnread(f, read, waiting)) FatalFileError(m.files, f);
  f.Close();
  // A node writes its status before its notice, and the pass read the
  // status before it took the queue (which a node may have held for
  // seconds): the notices are judged by the status as it is now.
  ReloadHostTable(m.nodeRecords);
  PollStatusChanges(m);
  for (int64_t i = 0; i < read; ++i) {
    QueueRecord rec;
    rec.Load(buf.data() + static_cast<size_t>(i) * QueueRecord::kSize);
    DispatchQueueText(m, rec.text, rec.senderNode & 0xFF);
  }
}

}  // namespace tw
