// The monitor's own message queue: read and emptied once per pass, every
// text classified by its function-type marker and handled.
#include "nodeevents/intake.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "board/node_table.h"
#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "nodeevents/chat.h"
#include "nodeevents/intake_steps.h"
#include "nodeevents/nodeevents_room.h"
#include "nodeevents/remote.h"
#include "outbound/queue_writer.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/script_events.h"
#include "services/sounds.h"

namespace tw {

namespace {

constexpr int kBufferRecords = 80;

const std::string kEtx(1, '\x03');

enum class Kind { Chat, Login, Ignored, Ejected, MessageNotice, ChatRequest, Logout, UnknownFunction, NodeMessage };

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
Kind Classify(const NodeEventsRoom& room, const std::string& text, int node) {
  struct Marker {
    std::string text;
    Kind kind;
  };
  static const Marker kMarkers[] = {
      // clang-format off
      {"617" + kEtx, Kind::Login},          {"496" + kEtx, Kind::Ignored},
      {"546" + kEtx, Kind::Ignored},        {"459" + kEtx, Kind::Ignored},
      {std::string(1, '\0'), Kind::Ejected}, {std::string(1, '\x01'), Kind::Ignored},
      {"258" + kEtx, Kind::MessageNotice},  {"458" + kEtx, Kind::ChatRequest},
      {"618" + kEtx, Kind::Logout},         {kEtx, Kind::UnknownFunction},
      // clang-format on
  };
  // The chat node's texts are chat, except the host's notice that its
  // caller has gone: that logout must not be lost in the chat window.
  const bool chat = room.events.chatNode != 0 && node == room.events.chatNode;
  for (const auto& mk : kMarkers) {
    if (text.find(mk.text) == std::string::npos || (mk.kind == Kind::Ejected && !MarksEjection(text))) continue;
    return chat && mk.kind != Kind::Logout ? Kind::Chat : mk.kind;
  }
  return chat ? Kind::Chat : Kind::NodeMessage;
}

// The host's message notice: fields separated by byte 2 or 3, of which
// the odd ones up to the seventh are told.
void HandleMessageNotice(NodeEventsRoom& room, const std::string& text, int node) {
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
  ShowLine(room.window, shown);
  ReportEvent(room.liveOutputs, EventKind::Message, node >= 1 && node <= room.nodes.nodeCount ? node : 0, "", kTopLevel,
              shown);
}

void HandleEjected(NodeEventsRoom& room, int node) {
  ShowNodeEvent(room.window, EventKind::Ejected, node, room.nodes.Host(node).userName, kTopLevel,
                Chr(15) + "Ejected Tarnwick - Ejected Tarnwick - Ejected Tarnwick");
  LogToFile(room.window, "Tarnwick ejected by " + room.nodes.Host(node).userName);
  SendToNode(room.outboundRoom, node, 255, ".FBIBI");
  room.cycle.Terminate(100);
}

void HandleChatRequest(NodeEventsRoom& room, int node) {
  const HostNodeRecord& h = room.nodes.Host(node);
  ShowNodeEvent(
      room.window, EventKind::ChatRequest, node, h.userName, kTopLevel,
      Chr(14) + PadRight(PlainText(h.userName), 25) + Chr(15) + " [ CHAT REQUEST - CHAT REQUEST - CHAT REQUEST ]");
  ShowTicker(room.window, "Chat request from node #" + IntToStr(node) + "!", 50);
  PlaySound(room.sounds, 3);
  RaiseEvent(room.scriptEvents, "#CHATR", h.userName, h.userName, node, 0, room.nodes.State(node).userNumber);
}

}  // namespace

std::string StartupLoginText() { return "617" + kEtx + "Tarn \xFE Tarn"; }

void DispatchQueueText(NodeEventsRoom& room, const std::string& text, int node) {
  const Kind kind = Classify(room, text, node);
  const bool known = node >= 1 && node <= room.nodes.nodeCount;
  switch (kind) {
    case Kind::Chat: ChatIncoming(room, text); return;
    case Kind::Ignored: return;
    case Kind::MessageNotice: HandleMessageNotice(room, text, node); return;
    case Kind::UnknownFunction:
      ShowError(room.window, "Unknown function type in MSGQ received: " + PlainText(text));
      return;
    default: break;
  }
  // Everything else acts on the sender's node; a sender outside the node
  // table (a stray utility) has no node to act on.
  if (!known) {
    ShowError(room.window, "Message from unknown node #" + IntToStr(node) + " ignored");
    return;
  }
  switch (kind) {
    case Kind::Login: HandleLogin(room, text, node); break;
    case Kind::Ejected: HandleEjected(room, node); break;
    case Kind::ChatRequest: HandleChatRequest(room, node); break;
    case Kind::Logout:
      if (node == room.events.chatNode) CloseChat(room);
      HandleLogout(room, node);
      break;
    default:
      // Remote functions serve callers, whom the host's record shows (users.dat
      // may not know a new one yet): from a node without one the text is a
      // plain node message.
      if (NodeIdle(room.nodes.Host(node).status) || !HandleRemoteRequest(room, text, node))
        HandleNodeMessage(room, text, node);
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

void QueueIntakePass(NodeEventsRoom& room) {
  SetDataFileName(room.files, kFileQueue, QueueFileName(room.outboundRoom, room.nodes.ownNode));
  SharedFile f;
  // One deny-all open for reading and emptying: a record that a node
  // appends in between would otherwise be lost.
  if (!OpenDataFileForWriting(room.files, kFileQueue, f)) return;
  const int64_t waiting = f.RecordCount(QueueRecord::kSize);
  std::array<uint8_t, kBufferRecords * QueueRecord::kSize> buf{};
  const int64_t read = waiting > 0 ? f.ReadRecords(0, QueueRecord::kSize, kBufferRecords, buf.data()) : 0;
  if (read < 0) FatalFileError(room.files, f);
  if (read == 0) {
    // Only a torn record can be there: left, it would shift every record
    // appended after it.
    if (f.Size() > 0 && !f.Truncate(0)) FatalFileError(room.files, f);
    return;
  }
  if (!KeepUnread(f, read, waiting)) FatalFileError(room.files, f);
  f.Close();
  // A node writes its status before its notice, and the pass read the
  // status before it took the queue (which a node may have held for
  // seconds): the notices are judged by the status as it is now.
  ReloadHostTable(room.nodeRecords);
  PollStatusChanges(room);
  for (int64_t i = 0; i < read; ++i) {
    QueueRecord rec;
    rec.Load(buf.data() + static_cast<size_t>(i) * QueueRecord::kSize);
    DispatchQueueText(room, rec.text, rec.senderNode & 0xFF);
  }
}

}  // namespace tw
