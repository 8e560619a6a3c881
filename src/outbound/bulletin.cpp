// The login bulletin: one line per login appended to a plain file and to
// its ANSI twin with ".GR" appended to the name.
#include "common/bytestr.h"
#include "core/datafiles.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "outbound/last_callers.h"

namespace tw {

namespace {

const std::string kEsc = "\x1b";

struct BulletinLine {
  int node;
  std::string time, connection, name, plainSecond, ansiSecond;
};

// Appends text (whole lines, the last one without its line end) in one open.
void AppendLines(Monitor& m, const std::string& dosPath, const std::string& text) {
  const std::string path = ResolvePath(m, dosPath);
  int err = 0;
  if (!path.empty() && AppendTextLine(path, text, RetryFor(m), &err) == kDosOk) return;
  NoteNamedFileFailure(m, dosPath, path, err);
  FatalError(m, 8);
}

std::string PlainLine(const BulletinLine& l) {
  return "#" + PadRight(IntToStr(l.node), 3) + l.time + " " + l.connection + PadCut(l.name, 32) + l.plainSecond;
}

std::string AnsiLine(const BulletinLine& l) {
  return kEsc + "[1;36m#" + PadRight(IntToStr(l.node), 3) + kEsc + "[32m" + l.time + " " + kEsc + "[37m" +
         l.connection + kEsc + "[33m" + PadCut(l.name, 32) + kEsc + "[31m" + l.ansiSecond + kEsc + "[0m";
}

void Write(Monitor& m, const BulletinLine& l) {
  AppendLines(m, m.cfg.bulletinPath, PlainLine(l));
  AppendLines(m, m.cfg.bulletinPath + ".GR", AnsiLine(l));
}

// Drops the line end of the last kept line; the append adds it again.
std::string WithoutLastEnd(const std::string& lines) { return lines.substr(0, lines.size() - 2); }

}  // namespace

void AddBulletinLogin(Monitor& m, int node) {
  const HostNodeRecord& h = m.nodes.Host(node);
  if (h.speed == 0 && !m.cfg.localUsersInBulletin) return;
  const std::string conn = h.speed == 0 ? "Local  " : PadRight(IntToStr(h.speed), 5) + (h.modem ? "M " : "  ");
  Write(m, {node, m.nodes.State(node).loginTime, conn, h.userName, h.secondText, h.secondText});
}

void AddBulletinEntry(Monitor& m, const std::string& name, const std::string& time, int node) {
  const BulletinLine l{node, time, "-      ", name, "-    ", "-"};
  m.outbound.pendingPlain += PlainLine(l) + "\r\n";
  m.outbound.pendingAnsi += AnsiLine(l) + "\r\n";
}

void FlushBulletinEntries(Monitor& m) {
  OutboundState& o = m.outbound;
  if (o.pendingPlain.empty()) return;
  const std::string plain = WithoutLastEnd(o.pendingPlain), ansi = WithoutLastEnd(o.pendingAnsi);
  o.pendingPlain.clear();
  o.pendingAnsi.clear();
  AppendLines(m, m.cfg.bulletinPath, plain);
  AppendLines(m, m.cfg.bulletinPath + ".GR", ansi);
}

}  // namespace tw
