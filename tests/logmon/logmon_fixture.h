// A started monitor on the minimal host tree (4 nodes, own node 3), in
// normal mode unless a test switches to catch-up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/program_exit.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "support/monitor_fixture.h"

namespace tw::test {

class LogMonFixture : public MonitorTest {
 protected:
  LogMonFixture() : MonitorTest(false) {}
  void SetUp() override {
    MonitorTest::SetUp();
    m.core.startupFlag = false;
  }

  // Event lines recorded from now on are returned by Since(mark).
  int Mark() const { return m.screen.scroll.write; }
  std::vector<std::string> Since(int mark) const {
    std::vector<std::string> out;
    for (int k = mark; k < m.screen.scroll.write; ++k)
      out.push_back(Visible(m.screen.scroll.ring[static_cast<size_t>(k - 1)]));
    return out;
  }
};

// A 72-byte log record of a line.
inline std::string LogRecord(const std::string& line) {
  std::string r = line.substr(0, std::min<size_t>(line.size(), 70));
  r.resize(70, ' ');
  return r + "\r\n";
}

}  // namespace tw::test
