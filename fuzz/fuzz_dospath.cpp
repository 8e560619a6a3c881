// Feeds arbitrary DOS paths (as they stand in the host's records) to the
// resolver over a small folder tree with mixed-case names. Drive C: is
// mapped, D: is not. Faults: a crash, a cache that answers otherwise than
// a fresh resolve, or a drive path that leaves its drive's folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/dospath.h"

namespace {

namespace fs = std::filesystem;

struct Drive {
  std::string root;
  Drive() {
    char tmpl[] = "/tmp/tw-fuzz-XXXXXX";
    root = mkdtemp(tmpl) ? tmpl : "/tmp";
    for (const char* d : {"BRELM/Data", "BRELM/logs", "brelm/data", "Hold/N1", "msgq"})
      fs::create_directories(root + "/" + d);
  }
  ~Drive() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

[[noreturn]] void Fault(const std::string& what, const std::string& path) {
  std::fprintf(stderr, "dos path: %s for \"%s\"\n", what.c_str(), path.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drive drive;
  const tw::EnvLookup env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "TW_DRIVE_C") return drive.root;
    return std::nullopt;
  };
  const std::string dos(reinterpret_cast<const char*>(data), size);
  const tw::ResolvedPath r = tw::ResolveDosPath(dos, env);
  if (!r.ok && r.unmappedDrive != 0) tw::UnmappedDriveNotice(r.unmappedDrive);
  tw::PathCache cache(env);
  const tw::ResolvedPath first = cache.Resolve(dos);
  const tw::ResolvedPath again = cache.Resolve(dos);
  if (first.ok != r.ok || first.path != r.path || again.ok != r.ok || again.path != r.path)
    Fault("cache differs from a fresh resolve", dos);
  // A drive path never leaves the folder its drive is mapped to.
  if (r.ok && dos.size() >= 2 && dos[1] == ':' && (dos[0] == 'C' || dos[0] == 'c')) {
    const std::string norm = fs::path(r.path).lexically_normal().string();
    if (norm.compare(0, drive.root.size(), drive.root) != 0) Fault("escapes the drive's folder", dos);
  }
  return 0;
}
