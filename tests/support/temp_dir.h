// A temporary directory for tests, and whole-file helpers.
#pragma once

#include <string>

namespace tw::test {

// A temporary directory, removed with its contents at the end; the
// current directory is moved into it while it lives. Its path is short
// (/tmp/tw-test-XXXXXX), so a host tree with Linux paths fits the
// 40-character path fields when built right in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string oldCwd_;
};

// Writes bytes to a file (replacing it).
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);

}  // namespace tw::test
