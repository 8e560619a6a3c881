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

void AppendLine(Monitor& m, const std::string& dosPath, const std::string& line) {
  const std::string path = ResolvePath(m, dosPath);
  if (path.empty() || AppendTextLine(path, line, RetryFor(m)) != kDosOk) FatalError(m, 8);
}

void Write(Monitor& m, const BulletinLine& l) {
  const std::string node = PadRight(IntToStr(l.node), 3);
  const std::string name = PadCut(l.name, 32);
  AppendLine(m, m.cfg.bulletinPath, "#" + node + l.time + " " + l.connection + name + l.plainSecond);
  AppendLine(m, m.cfg.bulletinPath + ".GR",
             kEsc + "[1;36m#" + node + kEsc + "[32m" + l.time + " " + kEsc + "[37m" + l.connection + kEsc + "[33m" +
                 name + kEsc + "[31m" + l.ansiSecond + kEsc + "[0m");
}

}  // namespace

void AddBulletinLogin(Monitor& m, int node) {
  const HostNodeRecord& h = m.nodes.Host(node);
  if (h.speed == 0 && !m.cfg.localUsersInBulletin) return;
  const std::string conn = h.speed == 0 ? "Local  " : PadRight(IntToStr(h.speed), 5) + (h.modem ? "M " : "  ");
  Write(m, {node, m.nodes.State(node).loginTime, conn, h.userName, h.secondText, h.secondText});
}

void AddBulletinEntry(Monitor& m, const std::string& name, const std::string& time, int node) {
  Write(m, {node, time, "-      ", name, "-    ", "-"});
}

}  // namespace tw
