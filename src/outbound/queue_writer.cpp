// Texts for BBS users, written into the nodes' message-queue files.
#include "outbound/queue_writer.h"

#include <array>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "common/program_exit.h"
#include "outbound/outbound_room.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

namespace {

// Indexed by the hex colour digit, gives the ANSI foreground code. Entries 8 to 15 repeat 0 to 7,
// because brightness comes from the "0;" or "1;" that TranslateQueueText puts in front: digit C is
// 12, so "1;31".
constexpr int kAnsiColour[16] = {30, 34, 32, 36, 31, 35, 33, 37, 30, 34, 32, 36, 31, 35, 33, 37};

// A character that is no hex digit counts as colour 7, so a mistyped ".X" prefix is still consumed
// and the text still goes out.
int HexColour(char x) {
  const int v = HexDigitValue(x);
  return v < 0 ? 7 : v;
}

// Node numbers start at 1, so the 0 that SendToNode takes for all nodes is not valid here.
bool ValidNode(const OutboundRoom& room, int node) { return node >= 1 && node <= room.nodes.nodeCount; }

// A text file that opened but cannot be read: fatal error 8, naming it.
[[noreturn]] void Unreadable(OutboundRoom& room, const std::string& name, const SharedFile& file) {
  NoteNamedFileFailure(room.files, name, DataFilePath(room.files, kFileText), file.Error());
  FatalError(8);
}

}  // namespace

std::string QueueFileName(const OutboundRoom& room, int node) { return room.cfg.queueDir + "MSGQ" + IntToStr(node); }

// The prefixes are tried once each in the order ",", ".X", "/", so ",.C/Hi" uses all three, while
// "/.CHi" keeps ".CHi" as text. Without ansi the colour prefix is still removed but adds nothing.
std::string TranslateQueueText(const std::string& text, bool ansi) {
  std::string t = text;
  // Only a text that is exactly "!" becomes the single zero byte; "!x" is ordinary text.
  if (t == "!") return std::string(1, '\0');
  bool hostMark = false, newLine = false;
  int colour = -1;
  if (!t.empty() && t[0] == ',') {
    hostMark = true;
    Delete(t, 1, 1);
  }
  if (!t.empty() && t[0] == '.') {
    colour = HexColour(static_cast<char>(CharAt(t, 2)));
    Delete(t, 1, 2);
  }
  if (!t.empty() && t[0] == '/') {
    newLine = true;
    Delete(t, 1, 1);
    t = "\r" + PadRight(t, 9);
  }
  if (colour >= 0 && ansi) {
    // Leaves room for the codes: host mark 1, colour sequence 7, text 59 and reset 4 make 71
    // bytes, so the last cut to 72 keeps the reset whole.
    if (hostMark) t = Cut(t, 59);
    // The carriage return is taken off here and put back ahead of the colour sequence, so the
    // colour codes enclose just the text.
    if (newLine) Delete(t, 1, 1);
    t = "\x1b[" + std::string(colour < 8 ? "0;" : "1;") + IntToStr(kAnsiColour[colour]) + "m" + t + "\x1b[0m";
    if (newLine) t = "\r" + t;
  }
  // Added last, so that the host mark is the first byte, before any carriage return or colour.
  if (hostMark) t = "\x7f" + t;
  return Cut(t, 72);
}

void AppendQueueRecord(OutboundRoom& room, int node, uint8_t kind, const std::string& bytes) {
  QueueRecord rec;
  rec.senderNode = static_cast<uint16_t>(room.nodes.ownNode);
  rec.kind = kind;
  rec.text = Cut(bytes, 72);
  std::array<uint8_t, QueueRecord::kSize> buf{};
  rec.Store(buf.data());
  // All nodes share the one kFileQueue entry, so it must be pointed at this node's file before
  // each open.
  SetDataFileName(room.files, kFileQueue, QueueFileName(room, node));
  SharedFile f;
  if (!OpenDataFileForWriting(room.files, kFileQueue, f)) return;
  if (!f.AppendRecord(buf.data(), buf.size())) FatalFileError(room.files, f);
  f.Close();
}

void SendToNode(OutboundRoom& room, int node, uint8_t kind, const std::string& text) {
  if (text.empty() || node == room.nodes.ownNode) return;
  // The range test comes first, so State is not asked about a node outside the table.
  if (node != 0 && (!ValidNode(room, node) || !room.nodes.State(node).userOn)) {
    ShowError(room.window, "Message to inactive node #" + IntToStr(node) + " terminated");
    return;
  }
  // During a chat the texts to the partner are the chat's own lines and go
  // out unchanged; every other node's user gets them translated as ever.
  auto bytesFor = [&](int n) {
    return n == room.chatNode ? Cut(text, 72) : TranslateQueueText(Cut(text, 72), room.nodes.Host(n).ansi != 0);
  };
  if (node != 0) {
    AppendQueueRecord(room, node, kind, bytesFor(node));
    return;
  }
  // Every active node decides the colours for its own terminal.
  for (int n = 1; n <= room.nodes.nodeCount; ++n) {
    if (n == room.nodes.ownNode || !room.nodes.State(n).userOn) continue;
    AppendQueueRecord(room, n, kind, bytesFor(n));
  }
}

// Drops control characters and sends a line at each carriage return or at 71 characters. "Hi", CR,
// LF, "you" gives "Hi" and, after the loop, "you". A leading "/" is taken off the file name and
// put before every line instead.
void SendTextFile(OutboundRoom& room, const std::string& fileName, int node) {
  if (!ValidNode(room, node) || !room.nodes.State(node).userOn) {
    ShowError(room.window, "Cannot send text file to inactive node #" + IntToStr(node));
    return;
  }
  std::string f = fileName;
  const bool slash = !f.empty() && f[0] == '/';
  if (slash) Delete(f, 1, 1);
  SetDataFileName(room.files, kFileText, f);
  SharedFile file;
  if (!OpenDataFile(room.files, kFileText, false, file)) {
    ShowError(room.window, "Cannot open file " + f + "!");
    return;
  }
  const int64_t size = file.Size();
  // A negative size means a failed query and must be caught before it is cast to an unsigned
  // buffer length.
  if (size < 0) Unreadable(room, f, file);
  if (size > 2048) {
    file.Close();
    ShowError(room.window, "File " + f + " is too large, max 2KB");
    return;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && file.ReadAt(0, bytes.data(), bytes.size()) != size) Unreadable(room, f, file);
  file.Close();
  const std::string lead = slash ? "/" : "";
  std::string line;
  for (uint8_t b : bytes) {
    if ((b >= 32 && b <= 126) || b >= 128) line += static_cast<char>(b);
    // 71 characters plus the possible "/" make 72, the length SendToNode cuts to, so no character
    // of a long line is lost there.
    if (b == 13 || line.size() == 71) {
      SendToNode(room, node, 255, lead + line);
      line.clear();
    }
  }
  if (!line.empty()) SendToNode(room, node, 255, lead + line);
  ShowStatus(room.window, "File " + f + " transfered ok");
}

}  // namespace tw
