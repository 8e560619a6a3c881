// The start-up catch-up: 19 node logs of 5,000 to 40,000 new records each
// (95k to 760k records), read in blocks, classified and counted; the whole
// start-up to the ready screen with 760k new records; and the floor of the
// file protocol when every record costs its own open.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_monitor.h"
#include "bench_tree.h"
#include "brelmsim/hosttree.h"
#include "common/bytestr.h"
#include "core/lifecycle.h"
#include "logmon/log_follow.h"

namespace tw::bench {
namespace {

constexpr int kNodes = 20;
constexpr int kOwn = 20;

std::string Record(const std::string& line) {
  std::string r = line;
  r.resize(70, ' ');
  return r + "\r\n";
}

// A day's worth of calls: login, some activity, logout, hour by hour.
std::string Log(int records) {
  const char* activity[] = {
      "Entered file area 2",          "Read news bulletin #1",        "15 messages read", "Opening DOOR 3",
      "Selected conference MAIN (1)", "Listed files in directory 12", "CARRIER lost",     "Time in file areas: 12 mins",
      "Joined conference 4",          "Answered the questionnaire"};
  std::string out;
  out.reserve(static_cast<size_t>(records) * 72);
  for (int i = 0; i < records; ++i) {
    std::string time = TwoDigits((i * 24 / records) % 24) + ":" + TwoDigits(i % 60) + " ";
    std::string e;
    switch (i % 12) {
      case 0: e = "Login: JOHN DOE from CITY"; break;
      case 11: e = "Logout: JOHN DOE"; break;
      case 10: e = PadRight("Time used", 12) + "5 mins"; break;
      default: e = activity[i % 10];
    }
    out += Record(time + e);
  }
  return out;
}

void BM_CatchUp(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(kNodes, kOwn);
  const int records = static_cast<int>(state.range(0));
  std::string log = Log(records);
  for (int n = 1; n <= kNodes; ++n) {
    b.m.cfg.logFiles[static_cast<size_t>(n - 1)] = b.dir + "/logs/CALLERS" + std::to_string(n);
  }
  std::filesystem::create_directories(b.dir + "/logs");
  for (int n = 1; n < kNodes; ++n) WriteBytes(b.m.cfg.logFiles[static_cast<size_t>(n - 1)], log);
  b.m.cfg.localUsersInBulletin = false;
  b.m.cfg.bulletinPath = b.dir + "/BULL10";
  for (auto _ : state) {
    b.m.logmon.positions.fill(0);
    b.m.core.startupFlag = true;
    FollowNodeLogs(b.m.logmonRoom, true);
  }
  state.SetItemsProcessed(state.iterations() * records * (kNodes - 1));
}
BENCHMARK(BM_CatchUp)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

// StartMonitor on a 20-node tree whose TW_SAV says nothing of the logs was
// read: every start catches up 19 x 40,000 records.
void BM_StartupWithCatchUp(benchmark::State& state) {
  sim::HostTree tree;
  if (!BuildBenchTree(state, kNodes, kOwn, 0, tree)) return;
  const std::string log = Log(40000);
  for (int n = 1; n < kNodes; ++n) WriteBytes(tree.LogFile(n), log);
  std::filesystem::current_path(tree.monitorDir);
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes("TW_SAV", std::string(330, '\0'));
    FakeClock clock;
    HeadlessConsole console{clock};
    SilentSpeaker speaker;
    NoRunner runner;
    Platform platform{console, clock, speaker, runner, FileRetry{}, SystemEnv()};
    Monitor m(platform);
    state.ResumeTiming();
    StartMonitor(m);
  }
  state.SetItemsProcessed(state.iterations() * 40000 * (kNodes - 1));
  std::filesystem::current_path("/");
  std::error_code ec;
  std::filesystem::remove_all(tree.root, ec);
}
BENCHMARK(BM_StartupWithCatchUp)->Unit(benchmark::kMillisecond)->Iterations(3);

// The per-record protocol over the same 760k records: an open with the
// share lock, one read and a close each; no classification.
void BM_OpenLockReadClosePerRecord(benchmark::State& state) {
  BenchMonitor b;
  const std::string log = Log(40000);
  for (int n = 1; n < kNodes; ++n) WriteBytes(b.dir + "/CALLERS" + std::to_string(n), log);
  uint8_t rec[72];
  for (auto _ : state) {
    for (int n = 1; n < kNodes; ++n) {
      const std::string path = b.dir + "/CALLERS" + std::to_string(n);
      for (int i = 0; i < 40000; ++i) {
        SharedFile f;
        if (f.Open(path, ShareMode::ReadDenyWrite, FileRetry{1, 3}) != kDosOk) state.SkipWithError("open");
        benchmark::DoNotOptimize(f.ReadRecords(i, 72, 1, rec));
        f.Close();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 40000 * (kNodes - 1));
}
BENCHMARK(BM_OpenLockReadClosePerRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor set by the file protocol alone: open with the share lock, read
// one record, close; no path mapping, no classification.
void BM_OpenLockReadClose(benchmark::State& state) {
  BenchMonitor b;
  std::string path = b.dir + "/CALLERS1";
  WriteBytes(path, Log(1000));
  uint8_t rec[72];
  int64_t i = 0;
  for (auto _ : state) {
    SharedFile f;
    if (f.Open(path, ShareMode::ReadDenyWrite, FileRetry{1, 3}) != kDosOk) state.SkipWithError("open");
    benchmark::DoNotOptimize(f.ReadRecords(i++ % 1000, 72, 1, rec));
    f.Close();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenLockReadClose);

}  // namespace
}  // namespace tw::bench
