// A caller's SEEK over 10 conferences of 5,000 messages each: the cost of
// one step (at most 50 headers and their texts, the work of one main-cycle
// pass) and of the whole search, with the number of steps it takes and
// the messages scanned per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench_monitor.h"
#include "common/bytestr.h"
#include "common/host_records.h"
#include "nodeevents/remote.h"
#include "services/data_files.h"

namespace tw::bench {
namespace {

constexpr int kConferences = 10;
constexpr int kMessages = 5000;
constexpr int kCaller = 1;

// Texts of a few hundred bytes in the host's line format; one message in
// a hundred mentions the searched word.
std::string Text(int i) {
  static const char* words[] = {"modem", "baud", "file", "door", "sysop", "night", "games", "pascal"};
  std::string body;
  for (int line = 0; line < 6; ++line) {
    std::string l;
    for (int w = 0; w < 8; ++w) l += std::string(words[(i + line * 3 + w) % 8]) + " ";
    if (line == 2 && i % 100 == 0) l += "zeppelin";
    body += static_cast<char>(l.size()) + l;
  }
  return body;
}

void WriteBases(BenchMonitor& b) {
  const std::string data = b.dir + "/data/";
  std::filesystem::create_directories(data);
  for (int c = 0; c < kConferences; ++c) {
    std::string headers, texts;
    for (int i = 0; i < kMessages; ++i) {
      MessageHeader h;
      h.number = static_cast<uint16_t>(i + 1);
      h.subject = "Subject " + std::to_string(i);
      h.author = 0;
      h.recipient = -1;
      const std::string t = Text(i + c);
      h.textLength = static_cast<int16_t>(t.size());
      h.textPosition = static_cast<int64_t>(texts.size());
      uint8_t rec[MessageHeader::kSize] = {};
      h.Store(rec);
      headers.append(reinterpret_cast<const char*>(rec), sizeof rec);
      texts += t;
    }
    const std::string cc = (c < 10 ? "0" : "") + std::to_string(c);
    WriteBytes(data + "message." + cc, headers);
    WriteBytes(data + "mtext." + cc, texts);
  }
  UserRecord sysop, caller;
  sysop.name = "Sam Sysop";
  caller.name = "John Smith";
  for (int c = 0; c < UserRecord::kConferences; ++c) caller.SetConference(c, 0, kAccessR);
  uint8_t buf[2 * UserRecord::kSize];
  sysop.Store(buf);
  caller.Store(buf + UserRecord::kSize);
  WriteBytes(data + "users.dat", std::string(reinterpret_cast<const char*>(buf), sizeof buf));
}

void SetUp(BenchMonitor& b) {
  b.Nodes(4, 3);
  b.m.cfg.dataDir = b.dir + "/data/";
  b.m.cfg.queueDir = b.dir + "/";
  b.m.cfg.holdDirs[kCaller - 1] = b.dir + "/";
  b.m.cfg.remoteFunctions = std::string(20, '1');
  SetDataFileName(b.m.files, kFileUsers, b.m.cfg.dataDir + "users.dat");
  b.m.hostCfg.SetHighestConference(kConferences - 1);
  for (int c = 0; c < kConferences; ++c) b.m.hostCfg.SetConferenceName(c, "Conference " + std::to_string(c));
  NodeState& s = b.m.nodes.State(kCaller);
  s.userOn = true;
  s.userNumber = 1;
  for (int c = 0; c < UserRecord::kConferences; ++c) b.m.nodes.User(kCaller).SetConference(c, 0, kAccessR);
  WriteBases(b);
}

void Start(BenchMonitor& b) {
  WriteBytes(b.dir + "/MSGQ1", "");  // the caller's replies are not what is measured
  HandleRemoteRequest(b.m.eventsRoom, "SEEK ZEPPELIN MODEM", kCaller);
}

// One main-cycle pass's worth of the search.
void BM_SeekStep(benchmark::State& state) {
  BenchMonitor b;
  SetUp(b);
  Start(b);
  int64_t headers = 0;
  for (auto _ : state) {
    const int32_t before = b.m.nodes.State(kCaller).SeekJob().nextHeader;
    SeekStepAll(b.m.eventsRoom);
    const int32_t after = b.m.nodes.State(kCaller).SeekJob().nextHeader;
    headers += after > before ? after - before : 0;
    if (b.m.nodes.State(kCaller).SeekJob().active == 0) {
      state.PauseTiming();
      Start(b);
      state.ResumeTiming();
    }
  }
  state.counters["messages/s"] = benchmark::Counter(static_cast<double>(headers), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeekStep)->Unit(benchmark::kMillisecond);

// The whole search: every step until the last conference is done.
void BM_SeekWhole(benchmark::State& state) {
  BenchMonitor b;
  SetUp(b);
  int64_t steps = 0;
  for (auto _ : state) {
    Start(b);
    while (SeekStepAll(b.m.eventsRoom)) ++steps;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["steps"] = static_cast<double>(steps) / runs;
  state.counters["messages/s"] = benchmark::Counter(runs * kConferences * kMessages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeekWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tw::bench
