// Feeds arbitrary users.dat and users.idx, of any lengths, to a started
// monitor: the index load, the look-up by name (exact and with near
// matches), the user counts, the information screen, a login, and both
// record patches through the script's host. Input: users.dat "@@@@"
// users.idx "@@@@" the name to look up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/script_host.h"
#include "fuzz_monitor.h"
#include "hostdata/users.h"
#include "outbound/filedir.h"
#include "outbound/saved_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = tw::fuzz::SplitParts(data, size, 3);
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.dataDir + "users.dat", parts[0]);
  fm.Write(m.cfg.dataDir + "users.idx", parts[1]);
  const std::string& name = parts[2].empty() ? std::string("Sam Sysop") : parts[2];
  tw::fuzz::Run([&] {
    tw::LoadUserIndex(m.hostDataRoom.users);
    const int32_t n = tw::FindUser(m.hostDataRoom, name, false);
    tw::FindUser(m.hostDataRoom, name, true);
    tw::ShowUserInfo(m.hostDataRoom, name, true);
    tw::SavedStateRecord(m.outboundRoom, m.logmon.positions);
    tw::UpdateFileIndex(m.outboundRoom);
    tw::fuzz::LogIn(m, 1, name);
    tw::MonitorScriptHost host(m);
    std::string patched;
    for (int32_t user : {n, int32_t{0}, int32_t{1}, int32_t{-1}, int32_t{0x7FFFFFFF}}) {
      host.UserInfoField(1, user & 31);
      host.PatchUserAccess(user, user & 0xFF, 0x7F, patched);
      host.PatchUserFileTime(user, 30, patched);
    }
    if (n >= 0) {
      tw::UserNameOf(m.hostDataRoom.users, n);
      tw::PatchUserRecord(m.hostDataRoom.users, n, tw::PatchPart::AccessTable);
      tw::PatchUserRecord(m.hostDataRoom.users, n, tw::PatchPart::FileTimeLimit);
    }
  });
  return 0;
}
