// What a reader of the event feed costs a pass: the real cycle of a
// monitor on a host tree, a node message shown (and published) in every
// pass, with the feed off (no reader), with a reader that takes every
// line, and with one that has stopped reading for the whole run (at least
// ten seconds). The time per pass is the figure; the waits are headless
// and cost nothing, so it is the monitor's own work.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench_monitor.h"
#include "bench_tree.h"
#include "brelmsim/hostfiles.h"
#include "core/lifecycle.h"
#include "live/live_socket.h"

namespace tw::bench {
namespace {

constexpr int kNodes = 4;
constexpr int kOwn = 3;

int FeedReader() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int small = 4096;  // the kernel's buffer fills at once
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::string(kLiveSocketName).copy(a.sun_path, sizeof a.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::send(fd, "events\n", 7, MSG_NOSIGNAL) != 7) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Arguments: 0 the feed off, 1 a reader that reads, 2 a reader that stopped.
void BM_PassWithFeedReader(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  sim::HostTree tree;
  if (!BuildBenchTree(state, kNodes, kOwn, 20, tree)) return;
  std::filesystem::current_path(tree.monitorDir);
  const sim::HostFiles host(tree, FileRetry{});
  {
    FakeClock clock;
    HeadlessConsole console{clock};
    SilentSpeaker speaker;
    NoRunner runner;
    Platform platform{console, clock, speaker, runner, FileRetry{}, SystemEnv(), false};
    Monitor m(platform);
    StartMonitor(m);
    BeginCycle(m);
    int fd = -1;
    pid_t child = -1;
    if (mode != 0) {
      fd = FeedReader();
      if (fd < 0) state.SkipWithError("no feed reader");
    }
    if (mode == 1 && fd >= 0) {
      child = fork();
      if (child == 0) {
        char buf[65536];
        while (::read(fd, buf, sizeof buf) > 0) {
        }
        _exit(0);
      }
    }
    RunPass(m);  // the reader is taken in
    int shown = 0;
    for (auto _ : state) {
      host.AppendQueue(kOwn, 2, 0, "Is the SysOp there? " + std::to_string(shown++));
      RunPass(m);
    }
    state.counters["readers"] = static_cast<double>(m.live.socket.Readers());
    state.counters["events"] = shown;
    if (fd >= 0) ::close(fd);
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }
  std::filesystem::current_path("/");
  std::error_code ec;
  std::filesystem::remove_all(tree.root, ec);
}

BENCHMARK(BM_PassWithFeedReader)->Arg(0)->Arg(1)->Arg(2)->MinTime(10.0)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw::bench
