// A started monitor that is driven by keys as the main cycle hands them
// over, with a script of the test's own when one is needed.
#pragma once

#include <string>

#include "common/bytestr.h"
#include "core/lifecycle.h"
#include "core/script_side.h"
#include "nodeevents/node_fixture.h"

namespace tw::test {

class KeysFixture : public NodesFixture {
 protected:
  // Hands the keys over one by one, as the main cycle takes queued keys; a
  // 0 is followed by an extended code.
  void Press(const std::string& keys) {
    M().core.pendingKeys = keys;
    while (!M().core.pendingKeys.empty()) {
      int k = static_cast<unsigned char>(M().core.pendingKeys[0]);
      M().core.pendingKeys.erase(0, 1);
      DispatchKey(M(), k, true);
    }
  }
  void Ext(int code) { Press(std::string(1, '\0') + Chr(code)); }
  std::string Row(int row) { return TrimRightBlanks(M().Screen().RowText(row)); }
  std::string Row25() { return Row(25); }
  void LoadScript(const std::string& script) {
    WriteFileBytes("test.scr", script);
    LoadMonitorScript(M(), "test.scr");
  }
  // Whether any event line since the mark reads exactly the text.
  bool Shown(const std::string& text) {
    for (const auto& l : Lines())
      if (l == text) return true;
    return false;
  }
};

}  // namespace tw::test
