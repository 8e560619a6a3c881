// A started monitor on the minimal host tree, with helpers to write the
// file directory and its index.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/host_records.h"
#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "support/monitor_fixture.h"

namespace tw::test {

inline FileRecord MakeFile(const std::string& name, uint16_t uploader = 0) {
  FileRecord f;
  f.name = name;
  f.path = "C:\\FILES\\";
  f.description = "A file called " + name;
  f.uploader = uploader;
  return f;
}

inline std::string FileBytes(const FileRecord& f) {
  uint8_t b[FileRecord::kSize] = {};
  f.Store(b);
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

inline std::string Directory(const std::vector<FileRecord>& files) {
  std::string s;
  for (const FileRecord& f : files) s += FileBytes(f);
  return s;
}

// Runs StartMonitor; -1 when it came back normally, else the exit code.
inline int StartCode(Monitor& m) {
  try {
    StartMonitor(m);
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// The visible event lines recorded from ring entry mark on.
inline std::vector<std::string> LinesSince(const Monitor& m, int mark) {
  std::vector<std::string> out;
  for (int k = mark; k < m.screen.scroll.write; ++k)
    out.push_back(Visible(m.screen.scroll.ring[static_cast<size_t>(k - 1)]));
  return out;
}

}  // namespace tw::test
