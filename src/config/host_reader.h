// The host's configuration file, as the configuration program reads it, and
// the host-related fields of a first ConfigRecord derived from it.
#pragma once

#include <string>

#include "common/host_config.h"
#include "config/record/config_record.h"
#include "platform/dospath.h"

namespace tw {

enum class HostDerive { Ok, NoResumeConference, NoFileInfoConference };

// Reads record 0 of the host configuration file named by a DOS or Linux
// path; false when it cannot be opened or is shorter than one record.
// problem, when given, gets what a SysOp needs to find the file: the Linux
// path it mapped to and the reason, or the drive variable to set.
bool ReadHostConfig(const std::string& path, const EnvLookup& env, HostConfigRecord& host,
                    std::string* problem = nullptr);

// The file-name part of a path: after its last ":" or "\" (also "/" in a
// Linux path), the whole text when it has none.
std::string FileNamePart(const std::string& path);
// The folder part of a path, up to and including its last ":" or "\" (also
// "/" in a Linux path); the whole text when it has none.
std::string FolderPart(const std::string& path);

// Fills the host-derived fields of cfg (which holds the defaults) from the
// host record and the path it was read from, in the documented order;
// stops at the first conference that cannot be found.
HostDerive DeriveHostFields(const HostConfigRecord& host, const std::string& hostPath, ConfigRecord& cfg);

// The text that ends the configuration program for a failed derivation.
std::string HostDeriveError(HostDerive d);

}  // namespace tw
