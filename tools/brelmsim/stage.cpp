/*
 * Gives the live play its timing and its small writes to the host's files, most of them echoed as
 * a report line. The moments it works out are play times counted from now, which the play loop
 * must keep current.
 */
#include "stage.h"

#include "common/host_config.h"
#include "content.h"
#include "player.h"

namespace tw::sim {

Stage::Stage(const HostFiles& files, const PlayOptions& options, std::ostream& report)
    : f(files), t(files.Tree()), o(options), out(report), rng(options.seed) {
  HostConfigRecord h;
  SharedFile hf;
  // If the file cannot be opened or read in full, highestConf stays 9.
  if (hf.Open(t.HostConfigFile(), ShareMode::ReadDenyWrite, f.Retry()) == kDosOk &&
      hf.ReadAt(0, h.Data(), HostConfigRecord::kSize) == static_cast<int64_t>(HostConfigRecord::kSize))
    highestConf = h.HighestConference();
}

// Drawn in thousandths: 2 to 4 with a draw of 500 is 3 seconds, or 1.5 at speed 2.
double Stage::Later(double lo, double hi) { return now + (lo + (hi - lo) * rng.Range(0, 1000) / 1000.0) / o.speed; }

void Stage::Report(int node, const std::string& what) {
  out << NowHHMM() << " node " << node << ": " << EscapeText(what) << std::endl;
}

void Stage::Log(int n, const std::string& text) {
  f.AppendLog(n, NowHHMM(), text);
  Report(n, "log " + text);
}

void Stage::Status(int n, int code, int arg) {
  std::string e;
  HostStatus(f, n, code, arg, e);
}

void Stage::Say(int n, const std::string& text) {
  f.AppendQueue(t.ownNode, n, 0, text);
  Report(n, "says " + text);
}

void Stage::Passing(int n, NodePlay& p, int code, int arg, double lo, double hi, const std::string& after) {
  Status(n, code, arg);
  p.statusUntil = Later(lo, hi);
  p.afterStatus = after;
  // Half a second later, so the status has ended before the next action.
  p.nextAt = p.statusUntil + 0.5 / o.speed;
}

std::string Stage::ConfName(int c) const {
  const auto& confs = Conferences();
  // Numbers out of range get the first conference's name, so the list must not be empty.
  return c >= 0 && c < static_cast<int>(confs.size()) ? confs[static_cast<size_t>(c)].name : confs[0].name;
}

}  // namespace tw::sim
