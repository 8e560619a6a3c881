// Feeds an arbitrary script file to a started monitor through its own
// loader and host, then raises the monitor's events against what loaded:
// start-up, a login, a log line, a node message through the queue intake,
// a local key event, the time, the answer to an input prompt. Any crash,
// hang or sanitizer report is a fault; a fatal script error is an outcome.
//
// A script appends lines to files it names. So that no input can write
// outside the fuzz tree, this binary is linked with the append wrapped
// (-Wl,--wrap, see CMakeLists.txt): a file outside the tree is refused as
// a missing path, which the script sees as an error like any other.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/script_side.h"
#include "fuzz_monitor.h"
#include "nodeevents/intake.h"
#include "platform/files.h"
#include "services/script_events.h"

#define TW_APPEND _ZN2tw14AppendTextLineERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_RKNS_9FileRetryEPi
#define TW_CAT2(a, b) a##b
#define TW_CAT(a, b) TW_CAT2(a, b)

extern "C" int TW_CAT(__real_, TW_APPEND)(const std::string& path, const std::string& line, const tw::FileRetry& r,
                                          int* err);

extern "C" int TW_CAT(__wrap_, TW_APPEND)(const std::string& path, const std::string& line, const tw::FileRetry& r,
                                          int* err) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path parent = fs::weakly_canonical(fs::absolute(path, ec).parent_path(), ec);
  const std::string inside = tw::fuzz::Shared().Dir();
  const std::string p = parent.string() + "/";
  if (ec || p.compare(0, inside.size() + 1, inside + "/") != 0) {
    if (err) *err = ENOENT;
    return tw::kDosPathNotFound;
  }
  return TW_CAT(__real_, TW_APPEND)(path, line, r, err);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write("FUZZ.SCR", data, size);
  tw::fuzz::Run([&] {
    tw::LoadMonitorScript(m, "FUZZ.SCR");
    if (!m.script.loaded) return;
    const int own = m.nodes.ownNode;
    tw::RaiseEvent(m.scriptEvents, "#STARTUP", "a b c d", "Tarnwick", own, 0, 0);
    tw::fuzz::LogIn(m, 1, "Sam Sysop");
    tw::RaiseEvent(m.scriptEvents, "#LOGLINE", "Sam Sysop downloaded FUZZ.ZIP", "Sam Sysop", 1, 0, 0);
    tw::DispatchQueueText(m.eventsRoom, "hello %B11 \"x\" ^A", 1);
    tw::RaiseEvent(m.scriptEvents, "#LOCAL", "SYSOP", "SYSOP", own, 0, 0);
    tw::RaiseEvent(m.scriptEvents, "#FKEY", "5", "Tarnwick", own, 0, 0);
    tw::RaiseEvent(m.scriptEvents, "#TIME", "12:00", "Tarnwick", own, 0, 0);
    tw::RaiseEvent(m.scriptEvents, "#SECS", "43200", "Tarnwick", own, 0, 0);
    tw::ScriptInputAnswered(m.scriptEvents, "yes");
    tw::RaiseEvent(m.scriptEvents, "#TERMINATE", "0", "Tarnwick", own, 0, 0);
  });
  return 0;
}
