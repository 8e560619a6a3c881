// Temporary stand-ins for subsystems that are being written; each helper
// removes the stand-ins of the functions it implements.
#include "console/panel.h"
#include "core/monitor.h"
#include "hostdata/message_ring.h"
#include "hostdata/users.h"
#include "logmon/log_follow.h"
#include "nodeevents/intake.h"
#include "outbound/filedir.h"
#include "outbound/last_callers.h"
#include "outbound/queue_writer.h"
#include "outbound/startup_checks.h"
#include "script/events.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

// log monitor
void FollowNodeLogs(Monitor&, bool) {}
Classified ClassifyLogLine(Monitor&, const std::string&, const std::string&, int, bool) { return {}; }
// statistics
std::string CounterName(int) { return {}; }
void CountStat(Monitor&, int, uint16_t) {}
uint16_t TodayValue(Monitor&, int) { return 0; }
void SaveStats(Monitor&) {}
void NewDay(Monitor&) {}
void NewHour(Monitor&) {}
void ResetStats(Monitor&) {}
void LoadStats(Monitor&) {}
void ShowTodayStats(Monitor&, int) {}
void ShowWeekTotals(Monitor&, int) {}
void ShowHourChart(Monitor&, int, int) {}
void ShowDayChart(Monitor&, int, int) {}
int CounterOfLetter(char) { return -1; }
// file directory, start-up checks
uint16_t FileNameHash(const std::string&) { return 0; }
int32_t FindFile(Monitor&, const std::string&) { return -1; }
void ShowFileInfo(Monitor&, int32_t, int, const std::string&) {}
void RunStartupChecks(Monitor&) {}
void UpdateFileIndex(Monitor&) {}
std::string SavedStateRecord(Monitor&) { return std::string(330, '\0'); }
void RememberWrittenMessage(Monitor&, const std::string&, uint16_t) {}
// script
void RaiseEvent(Monitor&, const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t) {}
void ScriptInputAnswered(Monitor&, const std::string&) {}

}  // namespace tw
