#include "history.h"

#include <algorithm>

#include "common/bytestr.h"
#include "content.h"
#include "loglines.h"

namespace tw::sim {
namespace {

std::string Clock(int minutes) { return TwoDigits((minutes / 60) % 24) + ":" + TwoDigits(minutes % 60); }

// One line of what a caller does during an earlier call.
std::string HistoryAction(Rng& rng, const std::vector<std::string>& names) {
  const auto& confs = Conferences();
  switch (rng.Range(0, 11)) {
    case 0: return logline::Bulletin(rng.Range(1, 3));
    case 1: return logline::Download(rng.Chance(0.7) ? 'Z' : 'X', RandomFileName(rng), rng.Range(2000, 900000));
    case 2: return logline::MessagesRead(rng.Range(1, 60));
    case 3: return logline::OpeningDoor(rng.Range(1, 5), "TradeWars");
    case 4: return logline::EnteredFileArea(rng.Range(0, 5));
    case 5: return logline::Joined(rng.Pick(confs).name);
    case 6: return logline::Command(rng.Chance(0.5) ? "F" : "R");
    case 7: return logline::NewFilesScan("01.12.26");
    case 8: return logline::MessagesDumped(rng.Range(5, 80));
    case 9: return logline::ReturnedFromDoor("TradeWars");
    case 10: return logline::KeywordScan("MODEM");
    default: return logline::AliasUsed("Nick" + std::to_string(rng.Range(1, 9)) + " " + rng.Pick(names));
  }
}

}  // namespace

bool WriteHistory(const HostFiles& files, Rng& rng, const std::vector<std::string>& names, int lines,
                  std::string& error) {
  const HostTree& t = files.Tree();
  for (int n = 1; n <= t.nodeCount; ++n) {
    if (n == t.ownNode) continue;
    int written = 0, minute = 5 + rng.Range(0, 30);
    auto put = [&](const std::string& text) {
      ++written;
      return files.AppendLog(n, Clock(minute), text);
    };
    bool ok = true;
    // Whole calls only, so that the log ends with a logout like the node's
    // record: a call is a connect, a login, its actions and three closing
    // lines. The last call takes what is left over; a budget too small for
    // any call is the node's event.
    while (ok && written < lines) {
      int remaining = lines - written;
      if (remaining < 5) {
        ok = put(logline::Event("NIGHTLY MAINT"));
        continue;
      }
      int actions = std::min(rng.Range(2, 6), remaining - 5);
      if (remaining - 5 - actions < 7) actions = remaining - 5;
      const std::string& who =
          names[static_cast<size_t>(rng.Range(names.size() > 1 ? 1 : 0, static_cast<int>(names.size()) - 1))];
      int speed = rng.Pick(std::vector<int>{2400, 9600, 14400, 0});
      int start = minute;
      ok = put(logline::Connect(speed)) && put(logline::Login(who, speed));
      for (int a = 0; ok && a < actions; ++a) {
        minute += rng.Range(1, 4);
        ok = put(HistoryAction(rng, names));
      }
      ok = ok && put(logline::FileTime(rng.Range(0, 10))) && put(logline::TimeUsed(minute - start)) &&
           put(logline::Logout(who));
      minute += rng.Range(2, 20);
    }
    if (!ok) {
      error = "cannot write the log of node " + std::to_string(n);
      return false;
    }
  }
  return true;
}

}  // namespace tw::sim
