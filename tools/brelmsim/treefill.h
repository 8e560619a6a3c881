// The host's data in a new tree: users (with their index keys), message
// bases, the file directory, ToSysOp messages, chat logs, bulletins and a
// one-line message.
#pragma once

#include <string>
#include <vector>

#include "hostfiles.h"
#include "rng.h"

namespace tw::sim {

// users.dat and users.idx: the SysOp in record 0, names with one key,
// national letters, killed users (IsKilledUser); names gets every user's name.
bool FillUsers(const HostFiles& files, const HostTreeOptions& o, Rng& rng, std::vector<std::string>& names,
               std::string& error);
// Every conference's index, headers and texts, with replies, private and
// killed messages and quoted lines; resumes set the users' resume numbers.
bool FillMessages(const HostFiles& files, const HostTreeOptions& o, Rng& rng, const std::vector<std::string>& names,
                  std::string& error);
// fildir: files of many users below filesDir (a private file, a killed one).
bool FillFiles(const HostFiles& files, const HostTreeOptions& o, Rng& rng, const std::vector<std::string>& names,
               const std::string& filesDir, const std::string& sep, std::string& error);
// ToSysOp messages, chat logs of some nodes, bulletins, a one-line message.
bool FillExtras(const HostFiles& files, Rng& rng, const std::vector<std::string>& names, std::string& error);

}  // namespace tw::sim
