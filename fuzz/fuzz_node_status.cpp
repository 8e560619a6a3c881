// Feeds an arbitrary node-status file, of any length, to a started
// monitor: the table reload, the take-over of status changes, the node
// lines, and the own node's record written back into it. Input: the file.
#include <cstddef>
#include <cstdint>

#include "board/node_table.h"
#include "fuzz_monitor.h"
#include "nodeevents/intake.h"
#include "panel/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::FuzzMonitor& fm = tw::fuzz::Shared();
  tw::Monitor& m = fm.Start();
  fm.Write(m.cfg.nodesFilePath, data, size);
  tw::fuzz::Run([&] {
    tw::ReloadHostTable(m.nodeRecords);
    tw::PollStatusChanges(m.eventsRoom);
    for (int n = 0; n <= m.nodes.nodeCount; ++n) tw::DrawNodeLine(m.panelRoom, n);
    for (int n = 1; n <= m.nodes.nodeCount; ++n) tw::StatusText(m.nodes.Host(n).status, m.nodes.Host(n).argument);
    tw::PublishOwnNode(m.nodeRecords, 10, 0, true);
    tw::ReloadHostTable(m.nodeRecords);
    tw::PollStatusChanges(m.eventsRoom);
  });
  return 0;
}
