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

// users
uint16_t NameKey(const std::string&) { return 0; }
// These definitions have external linkage, so a second one with the same signature elsewhere in
// the program breaks the one-definition rule and normally fails at link time.
void LoadUserIndex(Monitor&) {}
// Gives -1 for any name, whatever the flag says.
int32_t FindUser(Monitor&, const std::string&, bool) { return -1; }
// Leaves the caller's record untouched, so its fields hold only what the caller put there.
void ReadUserRecord(Monitor&, int32_t, UserRecord&) {}
std::string UserNameOf(Monitor&, int32_t) { return {}; }
void PatchUserRecord(Monitor&, int32_t, PatchPart) {}
std::string AccessText(const UserRecord&, int) { return {}; }
char HighestAccessLetter(const UserRecord&) { return ' '; }
void BuildUserView(Monitor&, int) {}
void ClearUserView(Monitor&, int) {}
// Returns false for any name and shows nothing.
bool ShowUserInfo(Monitor&, const std::string&, bool) { return false; }
void ShowConferenceList(Monitor&, const UserRecord&) {}
// intake
void QueueIntakePass(Monitor&) {}
void DispatchQueueText(Monitor&, const std::string&, int) {}
void PollStatusChanges(Monitor&) {}
void HandleNodeMessage(Monitor&, const std::string&, int) {}
// A hex escape takes every hex digit that follows it. The T after \x03 and the space after \xFE
// are not hex digits, so each escape ends after two and the text is 15 bytes long.
std::string StartupLoginText() { return std::string("617\x03Tarn \xFE Tarn"); }
// queue writer
std::string QueueFileName(const Monitor&, int) { return {}; }
// Drops the message and returns nothing, so a caller cannot tell that it was not sent.
void SendToNode(Monitor&, int, uint8_t, const std::string&) {}
void SendTextFile(Monitor&, const std::string&, int) {}
// panel
void DrawHeader(Monitor&) {}
void DrawNodeLine(Monitor&, int) {}
void DrawTimerColumns(Monitor&) {}
void HangCheck(Monitor&) {}
void DrawClockLine(Monitor&, const std::string&) {}
void ShowWantedUsers(Monitor&) {}
void OpenStatsBox(Monitor&) {}
void RefreshStatsBox(Monitor&) {}
void CloseStatsBox(Monitor&) {}
// Row 0 for every node, so the result does not tell nodes apart.
int PanelRow(const Monitor&, int) { return 0; }
// last callers
void AddLastCaller(Monitor&, const std::string&) {}
void LoadLastCallers(Monitor&) {}
void SaveLastCallers(Monitor&) {}
void ResetLastCallers(Monitor&) {}
void ShowLastCallers(Monitor&) {}
// The count constructor gives a string of exactly 3280 zero bytes. Its length counts them all, but
// code that treats it as a C string sees it as empty.
std::string LastCallersRecord(const Monitor&) { return std::string(3280, '\0'); }
void AddBulletinLogin(Monitor&, int) {}
void AddBulletinEntry(Monitor&, const std::string&, const std::string&, int) {}
// log monitor
void FollowNodeLogs(Monitor&, bool) {}
// The empty braces value-initialise the result, so it does not depend on the log line.
Classified ClassifyLogLine(Monitor&, const std::string&, const std::string&, int, bool) { return {}; }
// statistics
std::string CounterName(int) { return {}; }
void CountStat(Monitor&, int, uint16_t) {}
// Stays 0 however often CountStat is called, because that call keeps nothing.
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
// Gives -1 for every letter, so callers must test the result before using it as an index.
int CounterOfLetter(char) { return -1; }
// file directory, start-up checks
uint16_t FileNameHash(const std::string&) { return 0; }
// Gives -1 for every file name.
int32_t FindFile(Monitor&, const std::string&) { return -1; }
void ShowFileInfo(Monitor&, int32_t, int, const std::string&) {}
void RunStartupChecks(Monitor&) {}
void UpdateFileIndex(Monitor&) {}
// Always 330 zero bytes, whatever state the monitor is in.
std::string SavedStateRecord(Monitor&) { return std::string(330, '\0'); }
void RememberWrittenMessage(Monitor&, const std::string&, uint16_t) {}
// script
void RaiseEvent(Monitor&, const std::string&, const std::string&, const std::string&, int32_t, int32_t, int32_t) {}
// The answer is discarded and no script state changes.
void ScriptInputAnswered(Monitor&, const std::string&) {}

}  // namespace tw
