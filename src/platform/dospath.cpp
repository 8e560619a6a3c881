#include "platform/dospath.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/bytestr.h"
#include "platform/files.h"

namespace tw {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char UpperDrive(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The entry of dir whose name equals name ignoring case; the exact-case
// one when there is one, else the smallest (readdir order is arbitrary).
std::optional<std::string> FindEntry(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::nullopt;
  const std::string want = UpCase(name);
  std::optional<std::string> best;
  while (const struct dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (entry == name) {
      best = entry;
      break;
    }
    if (UpCase(entry) == want && (!best || entry < *best)) best = entry;
  }
  ::closedir(d);
  return best;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

}  // namespace

char DosDriveOf(const std::string& dosPath) {
  return dosPath.size() >= 2 && dosPath[1] == ':' && IsDriveLetter(dosPath[0]) ? UpperDrive(dosPath[0]) : 0;
}

EnvLookup SystemEnv() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

ResolvedPath ResolveDosPath(const std::string& dosPath, const EnvLookup& env) {
  ResolvedPath res;
  if (!dosPath.empty() && dosPath[0] == '/') {
    res.ok = true;
    res.path = dosPath;
    return res;
  }

  std::string base;  // empty: the current directory
  std::string rest = dosPath;
  if (dosPath.size() >= 2 && dosPath[1] == ':' && IsDriveLetter(dosPath[0])) {
    const char drive = UpperDrive(dosPath[0]);
    std::optional<std::string> root = env(std::string("TW_DRIVE_") + drive);
    if (!root || root->empty()) {
      res.unmappedDrive = drive;
      return res;
    }
    base = *root;
    // "C:FOO" has no current directory on the drive to be relative to, so
    // it is taken from the drive's root like "C:\FOO".
    rest = dosPath.substr(2);
  }

  // A drive's ".." stops at its root, as on DOS, so that no path in a
  // record can reach outside the folder the drive is mapped to. Without a
  // drive the path is relative to the current folder and may climb from it.
  const bool onDrive = !base.empty() || rest.size() != dosPath.size();
  std::vector<std::string> parts;
  size_t found = 0;  // parts[0, found) are entries that exist
  auto joined = [&] {
    std::string path = base;
    for (const std::string& p : parts) path = Join(path, p);
    return path;
  };
  for (const std::string& part : SplitNonEmpty(rest, "\\/")) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        found = std::min(found, parts.size());
      } else if (!onDrive) {
        parts.push_back(part);
        found = parts.size();
      }
      continue;
    }
    if (found == parts.size()) {
      if (std::optional<std::string> entry = FindEntry(joined(), part)) {
        parts.push_back(*entry);
        ++found;
        continue;
      }
    }
    // Nothing below a missing component can exist either.
    parts.push_back(part);
  }
  const std::string path = joined();
  res.ok = true;
  res.path = path;
  return res;
}

std::string UnmappedDriveNotice(char drive) {
  const std::string d(1, UpperDrive(drive));
  return "Drive " + d + ": is not mapped; set TW_DRIVE_" + d + " to the folder that holds it";
}

std::string PathProblem(const std::string& name, const std::string& linuxPath, int err, const EnvLookup& env,
                        const std::string& origin) {
  const char drive = DosDriveOf(name);
  if (linuxPath.empty()) return drive ? name + ": " + UnmappedDriveNotice(drive) : name + ": the name cannot be mapped";
  const std::string reason = FileErrorReason(err);
  if (!drive) return name == linuxPath ? name + ": " + reason : name + ", mapped to " + linuxPath + ": " + reason;
  const std::string var = std::string("TW_DRIVE_") + drive;
  const std::string folder = env(var).value_or("");
  std::error_code ec;
  const bool folderThere = std::filesystem::is_directory(folder, ec);
  if (folderThere && !origin.empty() && (err == ENOENT || err == ENOTDIR))
    return name + ", mapped to " + linuxPath + ": " + reason + "; check " + origin + " (" + var + " is " + folder + ")";
  return name + ", mapped to " + linuxPath + ": " + reason + "; check " + var + " (" + folder +
         (folderThere ? ")" : " is not a folder)");
}

ResolvedPath PathCache::Resolve(const std::string& dosPath) {
  auto it = cache_.find(dosPath);
  if (it != cache_.end()) return ResolvedPath{true, it->second, 0};
  ResolvedPath r = ResolveDosPath(dosPath, env_);
  if (r.ok) cache_[dosPath] = r.path;
  return r;
}

}  // namespace tw
