// Looking a file up by name in a directory of 20,000 files through TW_FIL.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_monitor.h"
#include "common/host_records.h"
#include "outbound/filedir.h"
#include "services/data_files.h"

namespace tw::bench {
namespace {

// The directory, the user file and the index are all made before the loop, so only the lookups are
// timed.
void BM_FindFile(benchmark::State& state) {
  BenchMonitor b;
  b.Nodes(4, 3);
  const int files = static_cast<int>(state.range(0));
  std::string dir;
  for (int i = 0; i < files; ++i) {
    FileRecord f;
    f.name = "F" + std::to_string(i) + ".ZIP";
    f.uploader = static_cast<uint16_t>(i % 100);
    // Zeroed first, so that bytes Store may leave alone are not indeterminate in the file.
    uint8_t raw[FileRecord::kSize] = {};
    f.Store(raw);
    dir.append(reinterpret_cast<const char*>(raw), sizeof raw);
  }
  WriteBytes(b.dir + "/fildir", dir);
  // A single blank user record, in step with savedUserCount = 1 below.
  WriteBytes(b.dir + "/users.dat", std::string(UserRecord::kSize, '\0'));
  SetDataFileName(b.m.files, kFileFildir, b.dir + "/fildir");
  SetDataFileName(b.m.files, kFileUsers, b.dir + "/users.dat");
  SetDataFileName(b.m.files, kFileFileIndex, b.dir + "/TW_FIL");
  b.m.outbound.savedUserCount = 1;
  // Needs the three file names set above.
  UpdateFileIndex(b.m.outboundRoom);
  // With 20000 files these are the last record, a middle one asked for in lower case, and a name
  // not there.
  const std::string wanted[] = {"F19999.ZIP", "f10000.zip", "MISSING.ZIP"};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindFile(b.m.outboundRoom, wanted[i]));
    i = (i + 1) % 3;
  }
}
BENCHMARK(BM_FindFile)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tw::bench
