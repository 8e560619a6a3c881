// Feeds an arbitrary host configuration file, of any length, to the
// start-up checks of a started monitor and then reads every field the
// monitor uses: names of conferences and directories, flags, paths, and
// the search by conference name (the name taken from the input's end).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/startup_checks.h"
#include "fuzz_monitor.h"
#include "hostdata/users.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.hostConfigPath, data, size);
  tw::fuzz::Run([&] {
    tw::RunStartupChecks(m);
    const tw::HostConfigRecord& h = m.hostCfg;
    std::string all = h.BbsName() + h.DataDir() + h.BulletinDir() + h.UncountedPath() + h.LogPath() + h.ToSysOpPath() +
                      h.NodesFilePath() + h.QueueDir() + h.OneLineMessageDir();
    for (int c = 0; c <= 225; ++c) all += h.ConferenceName(c) + static_cast<char>(h.ConferenceFlags(c));
    for (int d = 0; d <= 255; ++d) all += h.DirectoryName(d);
    all += std::to_string(h.HighestConference() + h.LogFileCount() + h.SearchConference() + h.ExcludedConference());
    const std::string name(reinterpret_cast<const char*>(data) + (size > 30 ? size - 30 : 0), size > 30 ? 30 : size);
    h.FindConference(name);
    h.FindConference(h.ConferenceName(h.SearchConference()));
    tw::ShowConferenceList(m.hostDataRoom, m.nodes.User(1));
  });
  return 0;
}
