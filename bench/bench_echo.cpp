// From a key the SysOp types to the key on the screen: a text typed at a
// steady pace into a prompt ("Msg: ", Ins) and into the chat window, with
// the monitor's real main cycle on the real clock and nothing else going
// on. The time from each key's arrival to the first drawing that shows it
// is taken; reported as p50, p95 and max in ms, the chat beside the prompt.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_monitor.h"
#include "bench_tree.h"
#include "brelmsim/hostfiles.h"
#include "common/program_exit.h"
#include "console/prompt.h"
#include "core/lifecycle.h"
#include "nodeevents/chat.h"

namespace tw::bench {
namespace {

constexpr int kNodes = 4, kOwn = 3, kChatNode = 1;
// Words of a chat, within one row of the chat window and of the prompt.
const std::string kTyped = "hello there, this is the sysop typing in the chat now ok";

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A keyboard that types kTyped at about 7 keys a second, and a screen
// that looks, at every drawing, for the text typed so far on its row.
class TypingConsole : public Console {
 public:
  TypingConsole(int row, int column) : row_(row), column_(column) {}
  ScreenModel& Screen() override { return screen_; }
  bool KeyPressed() override { return typed_ < kTyped.size() && NowMs() >= Due(typed_); }
  int ReadKey() override {
    arrived_.push_back(Due(typed_));
    return static_cast<unsigned char>(kTyped[typed_++]);
  }
  WaitEnd WaitFor(int hundredths, std::span<const int> fds) override {
    const double end = NowMs() + hundredths * 10.0;
    for (;;) {
      Present();
      if (KeyPressed()) return WaitEnd::Key;
      const double now = NowMs();
      if (now >= end) return WaitEnd::Timeout;
      double until = end;
      if (typed_ < kTyped.size()) until = std::min(until, Due(typed_));
      std::vector<pollfd> p;
      for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
      if (poll(p.data(), p.size(), std::max(0, static_cast<int>(until - now + 0.999))) > 0) return WaitEnd::Ready;
    }
  }
  void Delay(int ms) override { usleep(static_cast<useconds_t>(ms) * 1000); }
  void Present() override {
    const std::string row = screen_.RowText(row_).substr(static_cast<size_t>(column_ - 1));
    while (shown_ < arrived_.size() && row.rfind(kTyped.substr(0, shown_ + 1), 0) == 0) {
      latencies.push_back(NowMs() - arrived_[shown_]);
      ++shown_;
    }
  }
  bool StopRequested() override { return shown_ >= kTyped.size() || NowMs() > start_ + 30000; }

  std::vector<double> latencies;

 private:
  // Keys 140 to 160 ms apart, from half a second after the start.
  double Due(size_t k) const {
    return start_ + 500.0 + static_cast<double>(k) * 140.0 + static_cast<double>(k * 7 % 21);
  }

  const int row_, column_;
  const double start_ = NowMs();
  size_t typed_ = 0, shown_ = 0;
  std::vector<double> arrived_;
  ScreenModel screen_;
};

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void RunEcho(benchmark::State& state, bool chat) {
  sim::HostTree tree;
  if (!BuildBenchTree(state, kNodes, kOwn, 10, tree)) return;
  std::filesystem::current_path(tree.monitorDir);
  if (chat) {
    // The caller on node 1 chats with the monitor's node all along.
    sim::HostFiles files(tree, FileRetry{});
    HostNodeRecord r;
    files.ReadNode(kChatNode, r);
    r.status = 6;
    r.argument = kOwn;
    r.userName = "Kari Holm";
    r.ansi = 1;
    files.WriteNode(kChatNode, r);
  }
  for (auto _ : state) {
    // The prompt's text after "Msg: " on the last row; the chat's upper
    // half from column 4 on its last row.
    TypingConsole console(chat ? 4 : 25, chat ? 4 : 6);
    RealClock clock;
    SilentSpeaker speaker;
    NoRunner runner;
    Platform platform{console, clock, speaker, runner, FileRetry{}, SystemEnv(), true};
    Monitor m(platform);
    try {
      StartMonitor(m);
      BeginCycle(m);
      if (chat)
        OpenChat(m.eventsRoom, kChatNode);
      else
        StartPrompt(m.promptLine, 1, "Msg: ", 72, "");
      for (;;) RunPass(m);
    } catch (const ProgramExit&) {
    }
    if (console.latencies.size() != kTyped.size()) {
      state.SkipWithError("not every key was shown");
      break;
    }
    state.counters["p50_ms"] = Percentile(console.latencies, 0.50);
    state.counters["p95_ms"] = Percentile(console.latencies, 0.95);
    state.counters["max_ms"] = Percentile(console.latencies, 1.0);
    state.counters["keys"] = static_cast<double>(kTyped.size());
  }
  std::filesystem::current_path("/");
  std::error_code ec;
  std::filesystem::remove_all(tree.root, ec);
}

void BM_KeyToScreenPrompt(benchmark::State& state) { RunEcho(state, false); }
void BM_KeyToScreenChat(benchmark::State& state) { RunEcho(state, true); }
BENCHMARK(BM_KeyToScreenPrompt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToScreenChat)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::bench
