// Classification speed over a mix of entry texts: one or more per rule and
// lines that match no rule.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_monitor.h"
#include "common/bytestr.h"
#include "logmon/log_follow.h"

namespace tw::bench {
namespace {

// Pads s to w columns with PadRight, so that text appended to it starts at a fixed offset: P("Time
// used", 12) + "5 mins" puts the 5 at offset 12.
std::string P(const std::string& s, int w) { return PadRight(s, w); }

// The order matters at the end of the list: BM_ClassifyNoMatch takes the last 12 entries as its
// lines without a rule. An entry that a rule takes belongs above them, and the 12 there must
// change with the length of that tail.
std::vector<std::string> Mix() {
  return {
      "Command: M",
      P("Restricted command", 30) + "FORMAT",
      "Read news bulletin #3",
      "------------",
      "Result=2",
      "Result=0",
      P("Look f", 10) + "or keyword HELLO",
      "Scanning for MODEM",
      P("Possible hack", 18) + "secret",
      "Entered file area 3",
      "Name change to BOB",
      P("Password failed", 17) + "JOE",
      "Message recovered",
      "Message replaced",
      "Message killed",
      "Message moved to 4",
      "KILLED: FOO.ZIP",
      "**EJECTED**",
      P("Node", 6) + "recycling",
      P("DownLoad", 12) + "FOO.ZIP",
      "12 messages dumped",
      P("Call", 6) + " - NEW call",
      "CARRIER lost",
      "Added: FOO",
      P("Doc/G", 16) + "FILE.TXT",
      "ZIPped HOLD",
      P(P("***  E", 10) + "VENT:", 16) + "NIGHTLY",
      "Returned from DOOR",
      P("Failed Download", 17) + "X.ZIP",
      "Address changed",
      "Joined conference 2",
      "Sleep disconnect",
      P("Failed Upload", 15) + "Y.ZIP",
      P("*** Error in script", 21) + "LINE 4",
      P("*** Script failed", 21) + "LINE 9",
      "Set access in MAIN for JOHN DOE: RWD",
      "Multijoin 1 2",
      "Refused join 3",
      "*** Menu SYSOP* not found",
      "Operator paged",
      "Alias used: X",
      P("Requesting chat", 20) + " NODE 2",
      "Extracted FOO.ZIP",
      "File retired: FOO.ZIP",
      "MAIN message 123 left",
      "New user message 1 left",
      "15 messages read",
      "Opening DOOR 3",
      P("Time in file", 16) + "25 mins",
      "Login: JOHN DOE from CITY",
      "Logout: JOHN DOE 10:32",
      P("Time used", 12) + "5 mins",
      P("Bad name in", 17) + "X.ZIP",
      P("Typed from HOLD:", 17) + "X",
      // Lines that no rule takes, the most common kind in a real log.
      "Selected conference MAIN (1)",
      "Read message 1234 in MAIN",
      "Listed files in directory 12",
      "Viewed the news of the day",
      "Changed the screen length to 24",
      "Time left: 45 minutes",
      "Displayed the welcome screen",
      "Checked for new mail, none found",
      "Browsed the user list",
      "Answered the questionnaire",
      "Entered the doors menu",
      "Quit to the main menu",
  };
}

// One iteration classifies one entry, so the reported time is an average over the mix, not the
// cost of a single rule.
void BM_ClassifyMix(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(4, 3);
  // The start-up catch-up runs with this flag set; here lines are classified with it cleared.
  b.m.core.startupFlag = false;
  b.m.hostCfg.SetHighestConference(3);
  // Gives conference 1 the name that entries such as "Set access in MAIN for JOHN DOE: RWD"
  // mention.
  b.m.hostCfg.SetConferenceName(1, "MAIN");
  std::vector<std::string> mix = Mix();
  std::vector<std::string> lines;
  // The whole lines are built before the loop, so joining the time to the text is not measured.
  // lines[i] belongs to mix[i], and one index serves both.
  for (const std::string& e : mix) lines.push_back("10:00 " + e);
  size_t i = 0;
  for (auto _ : state) {
    // Reset before each entry, so that every one starts from the same value whatever an earlier
    // entry, such as the login, left there.
    b.m.logmon.lastLoginNode = 0;
    Classified c = ClassifyLogLine(b.m.logmonRoom, mix[i], lines[i], 1, false);
    // Keeps the compiler from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(c);
    if (++i == mix.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyMix);

// Lines that match no rule only: the whole chain is tested each time.
void BM_ClassifyNoMatch(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(4, 3);
  b.m.core.startupFlag = false;
  std::vector<std::string> mix = Mix();
  // Copies the tail of the mix, from "Selected conference MAIN (1)" to "Quit to the main menu".
  std::vector<std::string> none(mix.end() - 12, mix.end());
  size_t i = 0;
  for (auto _ : state) {
    // The entry also stands in for the whole line, so unlike in the mix no time precedes it.
    Classified c = ClassifyLogLine(b.m.logmonRoom, none[i], none[i], 1, false);
    benchmark::DoNotOptimize(c);
    if (++i == none.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClassifyNoMatch);

}  // namespace
}  // namespace tw::bench
