// FindUser in a user file of 40,000 users: a typical lookup (names spread
// over many keys), and the worst case of one name key shared by every user,
// for the last user of the file and for a name that is not there (which
// reloads the index and scans twice).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_monitor.h"
#include "common/host_records.h"
#include "hostdata/users.h"
#include "services/data_files.h"

namespace tw::bench {
namespace {

constexpr int kUsers = 40000;

std::string Name(int i, bool oneKey) {
  static const char* const first[] = {"Per",  "Anne", "Erik",  "Sigrid", "Tor",   "Hilde", "Geir", "Marit",
                                      "Nils", "Liv",  "Arild", "Gunnar", "Randi", "Svein", "Tone", "Odd"};
  static const char* const last[] = {"Hansen",  "Olsen", "Berg", "Moen",  "Haugen", "Strand", "Bakke",  "Lund",
                                     "Solberg", "Eide",  "Vik",  "Smith", "Jones",  "Brown",  "Larsen", "Aas"};
  // "Ann Bo..." names all share one key: first letter, second word's
  // first two letters.
  if (oneKey) return "Ann Bo" + std::to_string(i);
  return std::string(first[i % 16]) + " " + last[(i / 16) % 16] + " " + std::to_string(i);
}

struct UserFile {
  explicit UserFile(bool oneKey) {
    b.Nodes(4, 3);
    std::string dat, idx;
    dat.reserve(static_cast<size_t>(kUsers) * UserRecord::kSize);
    for (int i = 0; i < kUsers; ++i) {
      UserRecord u;
      u.name = i == 0 ? "Sam Sysop" : Name(i, oneKey);
      uint8_t rec[UserRecord::kSize];
      u.Store(rec);
      dat.append(reinterpret_cast<const char*>(rec), sizeof rec);
      const uint16_t k = NameKey(u.name);
      idx += static_cast<char>(k & 0xFF);
      idx += static_cast<char>(k >> 8);
    }
    WriteBytes(b.dir + "/users.dat", dat);
    WriteBytes(b.dir + "/users.idx", idx);
    SetDataFileName(b.m.files, kFileUsers, b.dir + "/users.dat");
    SetDataFileName(b.m.files, kFileUserIndex, b.dir + "/users.idx");
    LoadUserIndex(b.m.hostDataRoom.users);
  }
  BenchMonitor b;
};

void Lookup(benchmark::State& state, bool oneKey, const std::string& name, int32_t want) {
  UserFile f(oneKey);
  for (auto _ : state)
    if (FindUser(f.b.m.hostDataRoom, name, false) != want) state.SkipWithError("wrong record");
}

void BM_FindUserTypical(benchmark::State& state) { Lookup(state, false, Name(kUsers - 7, false), kUsers - 7); }
void BM_FindUserOneKeyLast(benchmark::State& state) { Lookup(state, true, Name(kUsers - 1, true), kUsers - 1); }
void BM_FindUserOneKeyMissing(benchmark::State& state) { Lookup(state, true, "Ann Bob", -1); }
BENCHMARK(BM_FindUserTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUserOneKeyLast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindUserOneKeyMissing)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw::bench
