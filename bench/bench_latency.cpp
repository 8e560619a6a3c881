// From a node's write to the line in the monitor's screen model: a writer
// process plays the host (a login notice with its node record, or a log
// line) on one of 19 nodes, the monitor runs its real main cycle with the
// real clock, and the time from the write to the first drawing that shows
// the line is taken for every event. Reported as p50 and p95 in ms. With
// the web mirror on, another process loads it meanwhile as browsers and
// stalled clients would, so that its cost to the monitor shows.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_monitor.h"
#include "bench_tree.h"
#include "brelmsim/hostfiles.h"
#include "brelmsim/hosttree.h"
#include "common/name_key.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "web/web_mirror.h"

namespace tw::bench {
namespace {

constexpr int kNodes = 20;
constexpr int kOwn = 20;
constexpr int kMaxEvents = 240;

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// What the writer and the monitor share: the write time of every event and
// how far the monitor has seen.
struct Shared {
  double written[kMaxEvents];
  int events;
  std::atomic<int> seen;
};

// The real clock and real waits, without a terminal: the wait polls the
// descriptors it is given, and every drawing looks for the line the writer
// wrote last.
class LatencyConsole : public Console {
 public:
  LatencyConsole(Shared& s, std::vector<std::string> markers) : s_(s), markers_(std::move(markers)) {}
  ScreenModel& Screen() override { return screen_; }
  bool KeyPressed() override { return false; }
  int ReadKey() override { return 27; }
  WaitEnd WaitFor(int hundredths, std::span<const int> fds) override {
    Present();
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back(pollfd{fd, POLLIN, 0});
    const int r = poll(p.data(), p.size(), hundredths * 10);
    return r > 0 ? WaitEnd::Ready : WaitEnd::Timeout;
  }
  void Delay(int ms) override { usleep(static_cast<useconds_t>(ms) * 1000); }
  void Present() override {
    const int next = s_.seen.load();
    if (next >= s_.events) return;
    for (int row = 1; row <= kScreenRows; ++row)
      if (screen_.RowText(row).find(markers_[static_cast<size_t>(next)]) != std::string::npos) {
        latencies.push_back(NowMs() - s_.written[next]);
        s_.seen.store(next + 1);
        return;
      }
  }
  bool StopRequested() override { return s_.seen.load() >= s_.events || stop; }

  std::vector<double> latencies;
  bool stop = false;

 private:
  Shared& s_;
  std::vector<std::string> markers_;
  ScreenModel screen_;
};

std::string Caller(int i) { return "Bench Caller " + std::to_string(1000 + i); }

// Adds the callers the writer logs in to users.dat and users.idx.
void AddCallers(const sim::HostFiles& f) {
  for (int i = 0; i < kMaxEvents; ++i) {
    UserRecord u;
    u.name = Caller(i);
    for (int c = 0; c < UserRecord::kConferences; ++c) u.SetConference(c, 65535, 0);
    u.SetConference(0, 0, 3);
    f.AddUser(u);
  }
}

// The host's side: event i is a login on an odd turn, a log line on an
// even one; each waits until the monitor showed the one before.
void Writer(const sim::HostTree& tree, Shared& s, bool logins) {
  sim::HostFiles f(tree, FileRetry{});
  for (int i = 0; i < s.events; ++i) {
    while (s.seen.load() < i) usleep(500);
    usleep(static_cast<useconds_t>(20000 + (i * 7919) % 30000));  // 20 to 50 ms apart
    const int node = 1 + i % (kNodes - 1);
    if (logins) {
      HostNodeRecord r;
      f.ReadNode(node, r);
      r.status = 1;
      r.userName = Caller(i);
      r.speed = 14400;
      f.WriteNode(node, r);
      s.written[i] = NowMs();
      f.AppendQueue(kOwn, node, 0, "617\x03" + Caller(i));
    } else {
      s.written[i] = NowMs();
      f.AppendLog(node, "10:00", "Returned from door #" + std::to_string(i));
    }
  }
  _exit(0);
}

int ConnectTo(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads what is there without waiting; false when the server closed.
bool DrainOpen(int fd) {
  char buf[65536];
  for (;;) {
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// The load on the web mirror: one page that reads its events, a hundred
// clients that send half a request and stall (made again as the server
// closes them), and a /status request every 50 ms. Ends when killed, or
// by itself after two minutes.
[[noreturn]] void WebLoad(int port, const std::string& token) {
  alarm(120);
  const std::string head =
      "Host: 127.0.0.1:" + std::to_string(port) + "\r\nAuthorization: Bearer " + token + "\r\n\r\n";
  const std::string page = "GET /events HTTP/1.0\r\n" + head, status = "GET /status HTTP/1.0\r\n" + head;
  const int reader = ConnectTo(port);
  send(reader, page.data(), page.size(), MSG_NOSIGNAL);
  std::vector<int> slow(100, -1);
  for (;;) {
    for (int& fd : slow) {
      if (fd >= 0 && DrainOpen(fd)) continue;
      if (fd >= 0) close(fd);
      fd = ConnectTo(port);
      if (fd >= 0) send(fd, "GET /status HTTP/1.1\r\nHo", 24, MSG_NOSIGNAL);
    }
    DrainOpen(reader);
    const int fd = ConnectTo(port);
    if (fd >= 0) {
      send(fd, status.data(), status.size(), MSG_NOSIGNAL);
      pollfd p{fd, POLLIN, 0};
      while (poll(&p, 1, 1000) > 0 && DrainOpen(fd)) {
      }
      close(fd);
    }
    usleep(50000);
  }
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void RunLatency(benchmark::State& state, bool logins) {
  const bool watches = state.range(0) != 0;
  const bool web = state.range(2) != 0;
  sim::HostTree tree;
  if (!BuildBenchTree(state, kNodes, kOwn, 60, tree)) return;
  AddCallers(sim::HostFiles(tree, FileRetry{}));
  std::filesystem::current_path(tree.monitorDir);

  auto* s =
      static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (s) Shared{};
  s->events = static_cast<int>(state.range(1));
  std::vector<std::string> markers;
  for (int i = 0; i < kMaxEvents; ++i)
    markers.push_back(logins ? Caller(i) + " entered" : "door #" + std::to_string(i) + " ");
  for (auto _ : state) {
    LatencyConsole console(*s, markers);
    RealClock clock;
    SilentSpeaker speaker;
    NoRunner runner;
    EnvLookup env = [web](const std::string& name) -> std::optional<std::string> {
      if (name == "TW_HTTP") return web ? std::optional<std::string>("127.0.0.1:0") : std::nullopt;
      return SystemEnv()(name);
    };
    Platform platform{console, clock, speaker, runner, FileRetry{}, env, watches};
    Monitor m(platform);
    try {
      StartMonitor(m);
      // Sounds off, as a SysOp watching a busy board keeps them: a login's
      // tune is played out before the next frame and would be measured.
      m.screen.soundsOn = false;
      BeginCycle(m);
      pid_t load = -1;
      if (web) {
        std::string token;
        std::getline(std::ifstream("TW_HTTP.KEY"), token);
        if (WebPort(m.web) == 0) state.SkipWithError("the web mirror did not start");
        load = fork();
        if (load == 0) WebLoad(WebPort(m.web), token);
      }
      const pid_t child = fork();
      if (child == 0) Writer(tree, *s, logins);
      try {
        for (;;) RunPass(m);
      } catch (const ProgramExit&) {
      }
      waitpid(child, nullptr, 0);
      if (load > 0) {
        kill(load, SIGKILL);
        waitpid(load, nullptr, 0);
      }
    } catch (const ProgramExit& e) {
      state.SkipWithError("the monitor stopped");
    }
    if (console.latencies.size() == static_cast<size_t>(s->events)) {
      state.counters["p50_ms"] = Percentile(console.latencies, 0.50);
      state.counters["p95_ms"] = Percentile(console.latencies, 0.95);
      state.counters["max_ms"] = Percentile(console.latencies, 1.0);
      state.counters["events"] = s->events;
    }
  }
  std::filesystem::current_path("/");
  munmap(s, sizeof(Shared));
  std::error_code ec;
  std::filesystem::remove_all(tree.root, ec);
}

void BM_LoginNoticeToScreen(benchmark::State& state) { RunLatency(state, true); }
void BM_LogLineToScreen(benchmark::State& state) { RunLatency(state, false); }
// Arguments: 1 with file watches, as the monitor runs, or 0 without (a
// network drive: the pace of the passes alone, seconds per event, so fewer
// events); the number of events; 1 with the web mirror on and loaded.
BENCHMARK(BM_LoginNoticeToScreen)
    ->Args({1, 240, 0})
    ->Args({1, 240, 1})
    ->Args({0, 40, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogLineToScreen)
    ->Args({1, 240, 0})
    ->Args({1, 240, 1})
    ->Args({0, 40, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::bench
