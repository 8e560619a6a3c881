// The SysOp's message reading and the daily cut: opening a message in a
// base of 100,000 headers, following a reply chain of 1,000 messages, and
// cutting a 40,000-line log to 1,000 lines.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_monitor.h"
#include "common/host_records.h"
#include "hostdata/message_reader.h"
#include "nodeevents/trim.h"
#include "services/data_files.h"

namespace tw::bench {
namespace {

std::string HeaderBytes(const MessageHeader& h) {
  uint8_t b[MessageHeader::kSize] = {};
  h.Store(b);
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// A conference 1 whose message k (from 0) has the number numberOf(k) and,
// when chained, replies to the one before it.
template <typename NumberOf>
void WriteBase(BenchMonitor& b, int count, NumberOf numberOf, bool chained) {
  std::string index, headers, texts;
  const std::string line = "A line of an ordinary message, as callers write them.";
  for (int l = 0; l < 12; ++l) texts += static_cast<char>(line.size()) + line;
  index.reserve(static_cast<size_t>(count) * 2);
  headers.reserve(static_cast<size_t>(count) * MessageHeader::kSize);
  for (int k = 0; k < count; ++k) {
    MessageHeader h;
    h.number = numberOf(k);
    h.author = 1;
    h.recipient = static_cast<int16_t>(k % 2 == 0 ? -1 : 0);
    h.subject = "Subject " + std::to_string(k);
    h.written = {94, 11, 5, 9, 3};
    if (chained) {
      h.replyTo = k > 0 ? numberOf(k - 1) : 0xFFFF;
      h.firstReply = k + 1 < count ? numberOf(k + 1) : 0xFFFF;
    }
    h.textPosition = 0;  // every message shows the same text
    h.textLength = static_cast<int16_t>(texts.size());
    h.lines = 12;
    index += static_cast<char>(h.number & 0xFF);
    index += static_cast<char>(h.number >> 8);
    headers += HeaderBytes(h);
  }
  WriteBytes(b.dir + "/mindex.01", index);
  WriteBytes(b.dir + "/message.01", headers);
  WriteBytes(b.dir + "/mtext.01", texts);
  UserRecord u;
  uint8_t raw[UserRecord::kSize] = {};
  std::string users;
  for (const char* name : {"Sam Sysop", "Ann Author"}) {
    u.name = name;
    u.Store(raw);
    users.append(reinterpret_cast<const char*>(raw), sizeof raw);
  }
  WriteBytes(b.dir + "/users.dat", users);
  b.m.cfg.dataDir = b.dir + "/";
  SetDataFileName(b.m.files, kFileUsers, b.dir + "/users.dat");
  b.m.hostData.sysOpName = "SAM SYSOP";
  b.m.hostCfg.SetConferenceName(1, "Main");
}

// The wanted message stands last in a base of 100,000 headers (numbers
// wrap at 16 bits, so earlier numbers repeat), the slowest place to find.
void BM_OpenMessageInLargeBase(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(4, 3);
  const int count = static_cast<int>(state.range(0));
  WriteBase(
      b, count, [&](int k) { return static_cast<uint16_t>(k + 1 == count ? 65535 : 1 + k % 60000); }, false);
  for (auto _ : state) ShowMessage(b.m.hostDataRoom, 1, 65535);
  if (b.m.hostData.ring.currentNumber != 65535) state.SkipWithError("message not found");
}
BENCHMARK(BM_OpenMessageInLargeBase)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the first message of a chain along its first replies to the last.
void BM_FollowReplyChain(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(4, 3);
  const int count = static_cast<int>(state.range(0));
  WriteBase(
      b, count, [](int k) { return static_cast<uint16_t>(k + 1); }, true);
  for (auto _ : state) {
    ShowMessage(b.m.hostDataRoom, 1, 1);
    for (int k = 1; k < count; ++k) ShowReplyMessage(b.m.hostDataRoom);
  }
  if (b.m.hostData.ring.currentNumber != count) state.SkipWithError("chain not followed");
}
BENCHMARK(BM_FollowReplyChain)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_TrimLog(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(1, 1);
  const int lines = static_cast<int>(state.range(0));
  std::string log;
  log.reserve(static_cast<size_t>(lines) * 72);
  for (int i = 0; i < lines; ++i) {
    std::string r = "10:00 Entered file area " + std::to_string(i);
    r.resize(70, ' ');
    log += r + "\r\n";
  }
  b.m.cfg.logFiles[0] = b.dir + "/CALLERS1";
  b.m.cfg.logMaxLines = 1000;
  b.m.cfg.chatMaxBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    WriteBytes(b.m.cfg.logFiles[0], log);
    state.ResumeTiming();
    TrimLogFiles(b.m.eventsRoom);
  }
  if (std::filesystem::file_size(b.m.cfg.logFiles[0]) != 1000 * 72) state.SkipWithError("not cut");
}
BENCHMARK(BM_TrimLog)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::bench
