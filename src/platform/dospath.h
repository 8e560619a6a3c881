// DOS paths as they stand in the host's records, mapped onto Linux.
//
// A drive letter X: maps to the directory named by the environment variable
// TW_DRIVE_X (an unset drive fails); back-slashes become slashes; each
// component is matched case-insensitively against the existing directory
// entries, and a component that does not exist yet keeps its case as
// written. A path that starts with "/" is a Linux path and is used as it is;
// other relative paths are taken from the current directory.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tw {

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
EnvLookup SystemEnv();

struct ResolvedPath {
  bool ok = false;
  std::string path;        // the Linux path when ok
  char unmappedDrive = 0;  // the drive letter whose variable is unset, when !ok
};

ResolvedPath ResolveDosPath(const std::string& dosPath, const EnvLookup& env);

// The upper-case drive letter of a path that begins with "X:", else 0.
char DosDriveOf(const std::string& dosPath);

// The text that tells a SysOp which variable to set for an unmapped drive,
// for example "Drive C: is not mapped; set TW_DRIVE_C to the folder that holds it".
std::string UnmappedDriveNotice(char drive);

// What a SysOp needs to find a file that failed: "C:\BBS\C1, mapped to
// /srv/c/BBS/C1: No such file or directory; check TW_DRIVE_C (/srv/c)", or
// the notice above when the name's drive is not mapped (linuxPath ""). A
// file that is not there on a drive whose folder is there has a wrong
// path rather than a wrong drive: with origin, the setting that names the
// path ("TW_CFG's \"Enter log file name for node #3:\""), the hint names
// that instead ("check ORIGIN (TW_DRIVE_C is /srv/c)").
std::string PathProblem(const std::string& name, const std::string& linuxPath, int err, const EnvLookup& env,
                        const std::string& origin = {});

// Keeps resolved paths, so that reading a log record by record does not
// scan directories each time; a path is resolved again after Forget (called
// when an open of it failed).
class PathCache {
 public:
  explicit PathCache(EnvLookup env) : env_(std::move(env)) {}
  ResolvedPath Resolve(const std::string& dosPath);
  void Forget(const std::string& dosPath) { cache_.erase(dosPath); }

 private:
  EnvLookup env_;
  std::map<std::string, std::string> cache_;
};

}  // namespace tw
