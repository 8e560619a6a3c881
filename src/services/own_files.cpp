/*
 * Reads and replaces the monitor's own data files as whole blocks, clears temporaries left by
 * other processes and moves a file that is too short out of the way. Reading and writing both set
 * lastFileNumber, so a failure can be tied to its file.
 */
#include "services/own_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/bytestr.h"
#include "platform/files.h"
#include "services/data_files.h"

namespace tw {

namespace {

// lstat does not follow links, so a dangling symbolic link counts as existing and its name is not
// reused.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether name is base's temporary of a process other than this one.
bool LeftTemporaryOf(const std::string& name, const std::string& base) {
  const std::string head = base + ".tw-new-";
  if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) return false;
  const std::string pid = name.substr(head.size());
  // The size test above has ruled out an empty tail. This process's own number is passed over, as
  // that temporary may be in use.
  return pid.find_first_not_of("0123456789") == std::string::npos && pid != std::to_string(::getpid());
}

}  // namespace

void RemoveLeftTemporaries(DataFiles& files) {
  std::vector<std::string> paths{"TW_$$$", "TW_ROL"};
  for (int n : {kFileStats, kFileLastCallers, kFileSaved, kFileWanted, kFileFileIndex})
    if (const std::string p = DataFilePath(files, n); !p.empty()) paths.push_back(p);
  for (const std::string& path : paths) {
    const size_t slash = path.rfind('/');
    // The slash is kept, so a file in the root gives "/" and not an empty folder name.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::error_code ec;
    // A folder that cannot be opened gives an empty loop through ec instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (LeftTemporaryOf(name, BaseName(path)) && entry.is_regular_file(ec)) std::filesystem::remove(entry.path(), ec);
    }
  }
}

std::string SetAsideName(const std::string& path) {
  std::string name = path + ".BAD";
  // With X.BAD and X.BAD1 taken, the result is X.BAD2.
  for (int i = 1; Exists(name); ++i) name = path + ".BAD" + IntToStr(i);
  return name;
}

bool WriteOwnFile(DataFiles& files, int fileNo, const std::string& bytes) {
  files.lastFileNumber = fileNo;
  const std::string path = DataFilePath(files, fileNo);
  int err = 0;
  const bool ok = !path.empty() && ReplaceFileContents(path, bytes, &err) == kDosOk;
  NoteFileFailure(files, path, err);
  return ok;
}

OwnFileRead ReadOwnFile(DataFiles& files, int fileNo, size_t size, uint8_t* out) {
  const std::string path = DataFilePath(files, fileNo);
  files.lastFileNumber = fileNo;
  if (path.empty()) return OwnFileRead::Failed;
  // Tested before the open, so a file that does not exist yet is told apart from one that cannot
  // be opened.
  if (!Exists(path)) return OwnFileRead::Missing;
  SharedFile f;
  if (!OpenDataFile(files, fileNo, false, f)) return OwnFileRead::Failed;
  const int64_t got = f.ReadAt(0, out, size);
  f.Close();
  if (got < 0) return OwnFileRead::Failed;
  // A file longer than size also counts as read; its further bytes are ignored.
  if (static_cast<size_t>(got) == size) return OwnFileRead::Read;
  // What an interrupted write of an older version left behind: keep it
  // for a look by hand, and go on with a fresh file.
  const std::string aside = SetAsideName(path);
  // Renaming frees the path for the fresh file and keeps the old bytes. If it fails, the short
  // file stays where it is and the caller gets Failed.
  if (std::rename(path.c_str(), aside.c_str()) != 0) return OwnFileRead::Failed;
  if (files.notices)
    files.notices->Line(
        Chr(12) + BaseName(path) + " was short or empty; kept as " + BaseName(aside) + ", starting afresh.", false);
  return OwnFileRead::SetAside;
}

}  // namespace tw
