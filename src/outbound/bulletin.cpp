// The login bulletin: one line per login appended to a plain file and to
// its ANSI twin with ".GR" appended to the name.
#include <algorithm>
#include <string_view>

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "outbound/last_callers.h"
#include "outbound/outbound_room.h"
#include "services/data_files.h"

namespace tw {

namespace {

struct BulletinLine {
  int node;
  std::string time, connection, name, plainSecond, ansiSecond;
};

// Appends text (whole lines, the last one without its line end) in one open.
void AppendLines(OutboundRoom& room, const std::string& dosPath, const std::string& text) {
  const std::string path = ResolvePath(room.files, dosPath);
  int err = 0;
  if (!path.empty() && AppendTextLine(path, text, RetryFor(room.files), &err) == kDosOk) return;
  // A bulletin that is refused for writing is left alone; the monitor goes on.
  if (!path.empty() && RefusedFile(room.files, path, err)) return;
  NoteNamedFileFailure(room.files, dosPath, path, err);
  FatalError(8);
}

// Appends the plain line of l to out, without its line end. Every caller
// reads the bulletin: the host's texts in it keep no control bytes for the
// caller's terminal to obey.
void PutPlain(std::string& out, const BulletinLine& l) {
  out += '#';
  out += PadRight(IntToStr(l.node), 3);
  out += l.time;
  out += ' ';
  out += l.connection;
  out += PadCut(WithoutControlBytes(l.name), 32);
  out += WithoutControlBytes(l.plainSecond);
}

// Appends the ANSI line of l to out, without its line end.
void PutAnsi(std::string& out, const BulletinLine& l) {
  out += "\x1b[1;36m#";
  out += PadRight(IntToStr(l.node), 3);
  out += "\x1b[32m";
  out += l.time;
  out += ' ';
  out += "\x1b[37m";
  out += l.connection;
  out += "\x1b[33m";
  out += PadCut(WithoutControlBytes(l.name), 32);
  out += "\x1b[31m";
  out += WithoutControlBytes(l.ansiSecond);
  out += "\x1b[0m";
}

void Write(OutboundRoom& room, const BulletinLine& l) {
  std::string plain, ansi;
  PutPlain(plain, l);
  PutAnsi(ansi, l);
  AppendLines(room, room.cfg.bulletinPath, plain);
  AppendLines(room, room.cfg.bulletinPath + ".GR", ansi);
}

// The kept catch-up logins, one after another, each as three fields (node,
// time, name cut to the 32 characters a line shows) with a two-byte length
// in front: a third of the lines' bytes. They are appended at the end of
// the catch-up, in parts of about this much text, so that a catch-up of
// many thousand logins holds neither the whole text nor its copy.
constexpr size_t kPartBytes = 256 * 1024;

void PutField(std::string& out, std::string_view f) {
  const size_t n = std::min<size_t>(f.size(), 0xFFFF);
  out += static_cast<char>(n & 0xFF);
  out += static_cast<char>(n >> 8);
  out.append(f.data(), n);
}

std::string_view TakeField(std::string_view& in) {
  const size_t n = static_cast<uint8_t>(in[0]) | static_cast<size_t>(static_cast<uint8_t>(in[1])) << 8;
  const std::string_view f = in.substr(2, n);
  in.remove_prefix(2 + n);
  return f;
}

// Appends the kept logins to one bulletin, as plain or as ANSI lines.
void AppendKept(OutboundRoom& room, const std::string& dosPath, std::string_view kept, bool ansi) {
  std::string part;
  part.reserve(kPartBytes + 256);
  BulletinLine l{0, "", "-      ", "", "-    ", "-"};
  while (!kept.empty()) {
    l.node = ParseInt32Or0(TakeField(kept));
    l.time.assign(TakeField(kept));
    l.name.assign(TakeField(kept));
    if (!part.empty()) part += "\r\n";
    if (ansi) {
      PutAnsi(part, l);
    } else {
      PutPlain(part, l);
    }
    // The append adds the last line's end.
    if (part.size() >= kPartBytes || kept.empty()) {
      AppendLines(room, dosPath, part);
      part.clear();
    }
  }
}

}  // namespace

void AddBulletinLogin(OutboundRoom& room, int node) {
  const HostNodeRecord& h = room.nodes.Host(node);
  if (h.speed == 0 && !room.cfg.localUsersInBulletin) return;
  const std::string conn = h.speed == 0 ? "Local  " : PadRight(IntToStr(h.speed), 5) + (h.modem ? "M " : "  ");
  Write(room, {node, room.nodes.State(node).loginTime, conn, h.userName, h.secondText, h.secondText});
}

void AddBulletinEntry(OutboundRoom& room, const std::string& name, const std::string& time, int node) {
  std::string& kept = room.outbound.pendingLogins;
  PutField(kept, IntToStr(node));
  PutField(kept, time);
  PutField(kept, std::string_view(name).substr(0, std::min<size_t>(name.size(), 32)));
}

void FlushBulletinEntries(OutboundRoom& room) {
  std::string& kept = room.outbound.pendingLogins;
  if (!kept.empty()) {
    AppendKept(room, room.cfg.bulletinPath, kept, false);
    AppendKept(room, room.cfg.bulletinPath + ".GR", kept, true);
    std::string().swap(kept);  // the memory of a long catch-up is given back
  }
  PutKeptLastCallers(room);
}

}  // namespace tw
