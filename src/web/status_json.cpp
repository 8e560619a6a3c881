/*
 * Builds the status document from a read-only view of the board. Document does it for both
 * sources, a running monitor and the board's files, with Nodes and LastCallersJson filling in the
 * lists; fromFiles decides which fields are null. StatusJson and LiveStatusJson turn the result
 * into text. A view used with fromFiles false must have startedAt and soundsOn set, as both are
 * then dereferenced.
 */
#include "web/status_json.h"

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "common/version.h"
#include "platform/folder_lock.h"
#include "stats/stats.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

namespace tw {

// Trims after PlainText, so that trailing bytes it has made blanks go too. Board text must pass
// through here: the JSON library's dump throws on a string that is not UTF-8.
std::string JsonText(const std::string& pc, const CodePage& page) {
  return page.ToUtf8(TrimRightBlanks(PlainText(pc)));
}

#if TW_HAVE_WEB

namespace {

// Today's counters under names that stay the same whatever the screen
// calls them; in the order of the statistics record.
constexpr const char* kCounterKeys[10] = {"visitors",      "filesUploaded",   "filesDownloaded", "scratchpadsSent",
                                          "doorsOpened",   "messagesWritten", "messagesRead",    "hackAttempts",
                                          "activeMinutes", "fileAreaMinutes"};

nlohmann::json Nodes(const StatusView& v, bool fromFiles) {
  const CodePage& page = v.page;
  nlohmann::json nodes = nlohmann::json::array();
  for (int n = 1; n <= v.nodes.nodeCount; ++n) {
    const HostNodeRecord& h = v.nodes.Host(n);
    const NodeState& s = v.nodes.State(n);
    nodes.push_back({{"node", n},
                     {"own", n == v.nodes.ownNode},
                     {"user", JsonText(h.userName, page)},
                     {"online", s.userOn},
                     {"speed", h.speed},
                     {"statusCode", h.status},
                     {"status", JsonText(s.statusText, page)},
                     {"lsc", fromFiles ? nlohmann::json() : nlohmann::json(s.lsc.elapsed)},
                     {"lac", fromFiles ? nlohmann::json() : nlohmann::json(s.lac.elapsed)}});
  }
  return nodes;
}

nlohmann::json LastCallersJson(const StatusView& v) {
  const CodePage& page = v.page;
  // An entry is "HH:MM name", a local caller's name led by ':'.
  nlohmann::json list = nlohmann::json::array();
  const LastCallers& lc = v.lastCallers;
  for (int k = 1; k <= lc.count; ++k) {
    const std::string& e = lc.entries[static_cast<size_t>(k - 1)];
    // Positions count from 1, so 7 is just past the time and its blank: "21:05 :SAM" gives time
    // "21:05", user "SAM" and local true.
    std::string name = Copy(e, 7, 255);
    const bool local = !name.empty() && name[0] == ':';
    if (local) name.erase(0, 1);
    list.push_back({{"time", JsonText(Copy(e, 1, 5), page)}, {"user", JsonText(name, page)}, {"local", local}});
  }
  return list;
}

nlohmann::json Document(const StatusView& v, bool fromFiles) {
  nlohmann::json today = nlohmann::json::object();
  // The index c picks both the key and the counter, so kCounterKeys must keep TodayValue's order.
  // The order is not seen in the output, where the library sorts an object's keys.
  for (int c = 0; c < 10; ++c) today[kCounterKeys[c]] = TodayValue(v.stats, v.clock, c);
  // startedAt is read only for a live view; one made from files may leave it null.
  const int64_t up = fromFiles ? 0 : TimerNow(v.clock) - *v.startedAt;
  nlohmann::json doc = {{"version", std::string("Tarnwick v") + kVersion},
                        {"uptime", fromFiles ? nlohmann::json() : nlohmann::json(up > 0 ? up : 0)},
                        {"sysop", v.nodes.sysOpIn ? "IN" : "OUT"},
                        {"sounds", fromFiles ? nlohmann::json() : nlohmann::json(*v.soundsOn)},
                        {"nodes", Nodes(v, fromFiles)},
                        {"today", today},
                        {"lastCallers", LastCallersJson(v)}};
  if (fromFiles) {
    long pid = 0;
    doc["monitorRunning"] = FolderLockHeld(kMonitorLockFile, pid);
  }
  return doc;
}

}  // namespace

std::string StatusJson(const StatusView& v, bool fromFiles) { return Document(v, fromFiles).dump(2) + "\n"; }

std::string LiveStatusJson(const StatusView& v) {
  nlohmann::json doc = Document(v, false);
  // No look at the folder lock is needed: the monitor that answers is the one that runs.
  doc["monitorRunning"] = true;
  return doc.dump(2) + "\n";
}

bool HaveStatusJson() { return true; }

#else

// Still valid JSON, but without fields; HaveStatusJson tells a caller beforehand that this is all
// it would get.
std::string StatusJson(const StatusView&, bool) { return "{}\n"; }
std::string LiveStatusJson(const StatusView&) { return "{}\n"; }
bool HaveStatusJson() { return false; }

#endif

}  // namespace tw
