// The login bulletin: one line per login appended to a plain file and to
// its ANSI twin with ".GR" appended to the name.
#include "common/bytestr.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "outbound/last_callers.h"

namespace tw {

namespace {

struct BulletinLine {
  int node;
  std::string time, connection, name, plainSecond, ansiSecond;
};

// Appends text (whole lines, the last one without its line end) in one open.
void AppendLines(Monitor& m, const std::string& dosPath, const std::string& text) {
  const std::string path = ResolvePath(m, dosPath);
  if (path.empty() || AppendTextLine(path, text, RetryFor(m)) != kDosOk) FatalError(m, 8);
}

// Appends the plain line of l to out, without its line end.
void PutPlain(std::string& out, const BulletinLine& l) {
  out += '#';
  out += PadRight(IntToStr(l.node), 3);
  out += l.time;
  out += ' ';
  out += l.connection;
  out += PadCut(l.name, 32);
  out += l.plainSecond;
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
  out += PadCut(l.name, 32);
  out += "\x1b[31m";
  out += l.ansiSecond;
  out += "\x1b[0m";
}

void Write(Monitor& m, const BulletinLine& l) {
  std::string plain, ansi;
  PutPlain(plain, l);
  PutAnsi(ansi, l);
  AppendLines(m, m.cfg.bulletinPath, plain);
  AppendLines(m, m.cfg.bulletinPath + ".GR", ansi);
}

// Kept catch-up lines are appended once this much plain text waits: a
// catch-up of many thousand logins then holds a few hundred KiB, not tens
// of MiB, and still appends in a few dozen opens.
constexpr size_t kPendingLimit = 128 * 1024;

// Appends the kept lines to both bulletins; release also gives their
// memory back (the end of a catch-up).
void AppendPending(Monitor& m, bool release) {
  OutboundState& o = m.outbound;
  if (o.pendingPlain.empty()) return;
  // The append adds the last line's end again.
  o.pendingPlain.resize(o.pendingPlain.size() - 2);
  o.pendingAnsi.resize(o.pendingAnsi.size() - 2);
  AppendLines(m, m.cfg.bulletinPath, o.pendingPlain);
  AppendLines(m, m.cfg.bulletinPath + ".GR", o.pendingAnsi);
  o.pendingPlain.clear();
  o.pendingAnsi.clear();
  if (release) {
    std::string().swap(o.pendingPlain);
    std::string().swap(o.pendingAnsi);
  }
}

}  // namespace

void AddBulletinLogin(Monitor& m, int node) {
  const HostNodeRecord& h = m.nodes.Host(node);
  if (h.speed == 0 && !m.cfg.localUsersInBulletin) return;
  const std::string conn = h.speed == 0 ? "Local  " : PadRight(IntToStr(h.speed), 5) + (h.modem ? "M " : "  ");
  Write(m, {node, m.nodes.State(node).loginTime, conn, h.userName, h.secondText, h.secondText});
}

void AddBulletinEntry(Monitor& m, const std::string& name, const std::string& time, int node) {
  const BulletinLine l{node, time, "-      ", name, "-    ", "-"};
  OutboundState& o = m.outbound;
  PutPlain(o.pendingPlain, l);
  o.pendingPlain += "\r\n";
  PutAnsi(o.pendingAnsi, l);
  o.pendingAnsi += "\r\n";
  if (o.pendingPlain.size() >= kPendingLimit) AppendPending(m, false);
}

void FlushBulletinEntries(Monitor& m) { AppendPending(m, true); }

}  // namespace tw
