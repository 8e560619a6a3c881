/*
 * Judges a configuration record and words the outcome for the SysOp. CheckConfigRecord collects
 * one ConfigProblem per failed rule, built by Problem with the wording that QuestionText gives,
 * and ConfigProblemText turns one into a line. ProblemsOf runs the same checks and keeps those
 * tied to the given questions. HoldFolderWarnings stands apart: it asks the file system and
 * returns finished lines. The record is only read, and no state is kept between calls.
 */
#include "config/record/config_check.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/bytestr.h"

namespace tw {

namespace {

// The reason texts in CheckConfigRecord spell this limit out as "10", so both must change
// together.
constexpr int kMostShown = 10;  // node lines that fit below the event window
// Also written out as 600 in the reason text and in the ScrollbackLines question.
constexpr int kMostScrollback = 600;

// The OwnNode question quotes the node count as its upper limit, so it gets the count; the others
// get 0, which makes the ConstantView question read "node #n".
ConfigProblem Problem(const ConfigRecord& c, ConfigQuestion q, const char* field, const std::string& value,
                      const std::string& reason) {
  return ConfigProblem{q, field, value, reason, QuestionText(q, q == ConfigQuestion::OwnNode ? c.nodeCount : 0)};
}

// The map's characters of the nodes that exist, as the record holds them.
std::string StoredView(const ConfigRecord& c) { return Cut(PadCut(c.constantView, 20, '0'), c.nodeCount); }

}  // namespace

std::string QuestionText(ConfigQuestion q, int n) {
  switch (q) {
    case ConfigQuestion::NodeCount: return "Enter the total number of nodes in your system (incl Tarnwick): ";
    case ConfigQuestion::OwnNode: return "Enter the Tarnwick node number in your system (1-" + IntToStr(n) + "): ";
    case ConfigQuestion::ScrollbackLines: return "Enter the scrollback buffer line size (200-600): ";
    case ConfigQuestion::TrimTime: return "Enter the time of day to trim chat and log files (HH:MM format): ";
    case ConfigQuestion::ConstantView:
      return "Do you wish a constant view of node #" + (n > 0 ? IntToStr(n) : std::string("n")) +
             " in Tarnwick (Y/N): ";
    case ConfigQuestion::HoldDir: return "Enter HOLD dir name for node #" + IntToStr(n) + ": ";
    case ConfigQuestion::LogFile: return "Enter log file name for node #" + IntToStr(n) + ": ";
  }
  return {};
}

std::string ShownNodeMap(const ConfigRecord& c) {
  // Nodes beyond the node count do not exist, so their characters count as
  // "0": the default map has twenty "1"s whatever the node count.
  std::string map = PadCut(c.constantView, 20, '0');
  // With nodeCount 4 this clears characters 5 to 20, and with ownNode 3 the next line clears the
  // third, so twenty "1"s become "1101" and sixteen "0"s. A count of 20 or more clears nothing
  // here.
  for (int n = std::max<int>(c.nodeCount, 0) + 1; n <= 20; ++n) map[static_cast<size_t>(n - 1)] = '0';
  if (c.ownNode >= 1 && c.ownNode <= 20) map[static_cast<size_t>(c.ownNode - 1)] = '0';
  return map;
}

std::vector<ConfigProblem> CheckConfigRecord(const ConfigRecord& c) {
  std::vector<ConfigProblem> found;
  const bool countOk = c.nodeCount >= 1 && c.nodeCount <= ConfigRecord::kMaxNodes;
  if (!countOk)
    found.push_back(Problem(c, ConfigQuestion::NodeCount, "NodeCount", IntToStr(c.nodeCount), "it must be 1 to 20"));
  // The own node's range depends on the count, so it is judged only when the count itself is
  // valid.
  if (countOk && (c.ownNode < 1 || c.ownNode > c.nodeCount))
    found.push_back(Problem(c, ConfigQuestion::OwnNode, "OwnNode", IntToStr(c.ownNode),
                            "it must be 1 to NodeCount (" + IntToStr(c.nodeCount) + ")"));
  // Still empty means that the count and the own node both passed, which the map needs to make
  // sense. The scrollback and trim checks below do not depend on them and run in any case.
  if (found.empty()) {
    const std::string map = ShownNodeMap(c);
    // A character other than "0" counts as shown, not just "1".
    const int shown = static_cast<int>(std::count_if(map.begin(), map.end(), [](char ch) { return ch != '0'; }));
    const std::string own = "Tarnwick's own node " + IntToStr(c.ownNode);
    // A count of 1 forces the own node to be 1, which empties the map whatever ConstantView holds.
    // That case therefore points at the NodeCount question, since no answer about the view could
    // mend it.
    if (shown > kMostShown)
      found.push_back(Problem(c, ConfigQuestion::ConstantView, "ConstantView", StoredView(c),
                              IntToStr(shown) + " nodes have a line in the node panel; at most 10 fit"));
    else if (shown == 0 && c.nodeCount == 1)
      found.push_back(
          Problem(c, ConfigQuestion::NodeCount, "NodeCount", "1", "the system has no node to watch besides " + own));
    else if (shown == 0)
      found.push_back(
          Problem(c, ConfigQuestion::ConstantView, "ConstantView", StoredView(c),
                  "no node has a line in the node panel once " + own + " is left out; answer Y for 1 to 10 nodes"));
  }
  if (c.scrollbackLines > kMostScrollback)
    found.push_back(Problem(c, ConfigQuestion::ScrollbackLines, "ScrollbackLines", IntToStr(c.scrollbackLines),
                            "it must be at most 600"));
  // A trim time the clock never shows would never trim; with both limits
  // at 0 or below nothing is trimmed and the time is not used.
  const bool trimming = c.chatMaxBytes > 0 || c.logMaxLines > 0;
  if (trimming && TrimMinutes(c.trimTime) < 0) {
    std::string shown = c.trimTime;
    // Control characters become blanks so that the value cannot break the message line. The cast
    // keeps characters above 127 from counting as negative and being blanked too.
    for (char& ch : shown)
      if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    found.push_back(Problem(c, ConfigQuestion::TrimTime, "TrimTime", "\"" + shown + "\"",
                            "it is not a time of day (H:MM, 0:00 to 23:59)"));
  }
  return found;
}

std::vector<ConfigProblem> ProblemsOf(const ConfigRecord& c, const std::vector<ConfigQuestion>& questions) {
  std::vector<ConfigProblem> found = CheckConfigRecord(c);
  // The order of the checks is kept; an empty question list leaves no problems.
  std::erase_if(found, [&](const ConfigProblem& p) {
    return std::find(questions.begin(), questions.end(), p.question) == questions.end();
  });
  return found;
}

std::string ConfigProblemText(const ConfigProblem& p) {
  // A count of 0 gives: NodeCount = 0: it must be 1 to 20 (TW_CFG: "Enter the total number of
  // nodes in your system (incl Tarnwick):").
  return p.field + " = " + p.value + ": " + p.reason + " (TW_CFG: \"" + TrimRightBlanks(p.asked) + "\")";
}

std::vector<std::string> HoldFolderWarnings(const ConfigRecord& c, const EnvLookup& env) {
  std::vector<std::string> warnings;
  // The count is a byte and may hold up to 255, while holdDirs has twenty elements.
  const int nodes = std::min<int>(c.nodeCount, ConfigRecord::kMaxNodes);
  for (int n = 1; n <= nodes; ++n) {
    if (n == c.ownNode) continue;
    const std::string& dos = c.holdDirs[static_cast<size_t>(n - 1)];
    std::string linuxPath;
    bool exists = false;
    if (!dos.empty()) {
      const ResolvedPath r = ResolveDosPath(dos, env);
      if (r.ok) {
        // With an error code these calls report failure instead of throwing, so a folder that
        // cannot be examined counts as one that does not exist.
        std::error_code ec;
        linuxPath = std::filesystem::absolute(r.path, ec).string();
        exists = std::filesystem::is_directory(r.path, ec);
      } else if (r.unmappedDrive) {
        linuxPath =
            std::string("none, drive ") + r.unmappedDrive + ": is not mapped (TW_DRIVE_" + r.unmappedDrive + ")";
      }
    }
    if (exists) continue;
    const std::string question = TrimRightBlanks(QuestionText(ConfigQuestion::HoldDir, n));
    warnings.push_back("Warning: the HOLD folder of node #" + IntToStr(n) + ", " + (dos.empty() ? "(none)" : dos) +
                       ", does not exist (Linux path " + (linuxPath.empty() ? "none" : linuxPath) +
                       "); TW_CFG asks \"" + question + "\"");
  }
  return warnings;
}

}  // namespace tw
