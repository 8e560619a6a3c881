/*
 * Makes a temporary folder current for an object's lifetime, and reads and writes whole files as
 * raw bytes.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tw::test {

TempDir::TempDir() {
  // An array, not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/tw-test-XXXXXX";
  char* p = mkdtemp(tmpl);
  path_ = p ? p : "/tmp";
  char buf[4096];
  oldCwd_ = getcwd(buf, sizeof buf) ? buf : "/";
  if (chdir(path_.c_str()) != 0) ADD_FAILURE() << "cannot enter " << path_;
}

TempDir::~TempDir() {
  if (chdir(oldCwd_.c_str()) != 0) {
  }
  // With an error code remove_all reports a failure instead of throwing, which would end the
  // program from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace tw::test
