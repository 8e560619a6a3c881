// Recognition and answers of the remote functions. Requests are compared
// upper-cased, so callers need not mind the case.
#include "nodeevents/remote.h"

#include <random>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "services/event_window.h"
#include "services/sounds.h"
#include "services/data_files.h"
#include "core/monitor.h"
#include "live/live_monitor.h"
#include "nodeevents/seek_steps.h"
#include "outbound/queue_writer.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

namespace {

// Positions of the functions in the remote-function switchboard.
enum RemoteFunction { kSeek = 1, kJoke = 2, kStat = 3, kCall = 4 };

const char* const kRefusal = ",.E/Sorry, the SysOp does not allow use of this function!";
const char* const kCookieError = "Error in cookie file, cookie not available! (Tell SysOp about it)";

// Only a '0' refuses: any other character of the switchboard allows.
bool Allowed(const Monitor& m, int k) {
  const std::string& sb = m.cfg.remoteFunctions;
  return static_cast<size_t>(k) > sb.size() || sb[static_cast<size_t>(k - 1)] != '0';
}

void Tell(Monitor& m, int node, const std::string& text) { SendToNode(m.outboundRoom, node, 255, text); }
// The line of a request, and its event: the caller's words of a SEEK are
// in it as text, a CALL's password never is.
void Note(Monitor& m, int node, EventKind kind, const std::string& text) {
  ShowNodeEvent(m.window, kind, node, m.nodes.Host(node).userName, kTopLevel, Chr(10) + text);
}

// "TW_HELP." and the user's language key; the default language (a blank
// key) has the file without extension.
std::string HelpFile(Monitor& m, const std::string& stem, int node) {
  const std::string& key = m.nodes.View(node).field[13];
  if (key.empty() || key == " ") return stem;
  return stem + "." + key;
}

// The caller gets the cookie error; the SysOp sees and the log keeps what
// is wrong with the cookie file, and for a failed open which file and why.
// A log that cannot take the lines costs only them: a caller's JOKE is no
// reason to stop.
std::string CookieUnavailable(Monitor& m, int node, const std::string& what, bool opened) {
  const std::string text = "JOKE on node #" + IntToStr(node) + ": " + what;
  ShowError(m.window, text);
  TryLogToFile(m.window, text, true);
  if (!opened) {
    const std::string detail = FileErrorDetail(m.files);
    ShowLine(m.window, Chr(12) + Cut(detail, 76));
    TryLogToFile(m.window, detail, false);
  }
  return kCookieError;
}

// A random record of TW_COO as a text; the error text when there is none.
std::string Cookie(Monitor& m, int node) {
  SharedFile f;
  // A missing cookie file gets the same answer as an unreadable record:
  // a caller's JOKE must never stop the SysOp's console.
  if (!OpenDataFile(m.files, kFileCookies, false, f)) return CookieUnavailable(m, node, "TW_COO cannot be opened", false);
  const int64_t count = f.RecordCount(DataFileRecordSize(kFileCookies));
  if (count <= 0) return CookieUnavailable(m, node, "TW_COO holds no cookies", true);
  std::mt19937 rng(static_cast<unsigned>(HundredthsSinceMidnight(m.clock.Now())) + static_cast<unsigned>(node));
  std::uniform_int_distribution<int64_t> pick(0, count - 1);
  uint8_t rec[73];
  if (f.ReadRecords(pick(rng), sizeof rec, 1, rec) != 1)
    return CookieUnavailable(m, node, "a TW_COO record cannot be read", true);
  return GetShortString(rec, 0, 72);
}

bool Stat(Monitor& m, const std::string& t, int node) {
  if (!Allowed(m, kStat)) {
    Note(m, node, EventKind::Stat, "Attemted to read statistics");
    Tell(m, node, kRefusal);
    return true;
  }
  if (t == "STAT") {
    Note(m, node, EventKind::Stat, "Requesting statistics help file");
    Tell(m, node, ",.E/Note: Statistics were last reset " + ResetDateText(m.stats) + " at " + ResetTimeText(m.stats) + ".");
    Tell(m, node, ".A/ ");
    SendTextFile(m.outboundRoom, HelpFile(m, "TW_STAT", node), node);
    return true;
  }
  const char c6 = static_cast<char>(CharAt(t, 6));
  if (c6 == 'T' || c6 == 'L') {
    Note(m, node, EventKind::Stat, "Requesting some statistics");
    if (c6 == 'T')
      ShowTodayStats(m.statsRoom, node);
    else
      ShowWeekTotals(m.statsRoom, node);
    return true;
  }
  // Hack attempts (H) are the SysOp's business and not among the letters.
  const int c8 = CharAt(t, 8);
  if ((c6 == 'D' || c6 == 'W') && c8 != 0 && Pos(std::string(1, static_cast<char>(c8)), "VUDSOWRTF") > 0) {
    Note(m, node, EventKind::Stat, "Requesting some statistics");
    const int counter = CounterOfLetter(static_cast<char>(c8));
    if (c6 == 'D')
      ShowHourChart(m.statsRoom, counter, node);
    else
      ShowDayChart(m.statsRoom, counter, node);
    return true;
  }
  return false;
}

void Joke(Monitor& m, int node) {
  if (!Allowed(m, kJoke)) {
    Note(m, node, EventKind::Joke, "Attemted to get a cookie");
    Tell(m, node, kRefusal);
    return;
  }
  // The cookie goes to the caller only; the feed still hears of the request.
  ReportEvent(m.liveOutputs, EventKind::Joke, node, m.nodes.Host(node).userName, kTopLevel, "Sent a cookie");
  Tell(m, node, ",/" + Cookie(m, node));
}

void Seek(Monitor& m, const std::string& t, int node) {
  if (!Allowed(m, kSeek)) {
    Note(m, node, EventKind::Seek, "Attemted to do a message seek");
    Tell(m, node, kRefusal);
    return;
  }
  if (t == "SEEK") {
    Note(m, node, EventKind::Seek, "Requesting SEEK help file");
    SendTextFile(m.outboundRoom, HelpFile(m, "TW_SEEK", node), node);
    return;
  }
  const std::string s = CopyFrom(t, 6);
  // The caller's bytes are text on the SysOp's screen, never colours.
  std::string shown = s;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  Note(m, node, EventKind::Seek, "Requesting SEEK for " + shown);
  StartSeek(m, node, s);
}

bool Call(Monitor& m, const std::string& t, int node) {
  const std::string& pw = m.cfg.callPassword;
  if (Copy(t, 1, static_cast<int>(pw.size()) + 5) != "CALL " + pw) return false;
  if (!Allowed(m, kCall)) {
    Note(m, node, EventKind::Call, "Attemted to CALL for SysOp");
    Tell(m, node, kRefusal);
    return true;
  }
  Tell(m, node, ".D/Tarnpost: Calling for SysOp... please hold.");
  ShowLine(m.window, Chr(15) + "[ REMOTE CALL PASSWORD ENTERED ] [ REMOTE CALL PASSWORD ENTERED ]");
  const std::string calling = "User on node #" + IntToStr(node) + " is calling for you!";
  ShowStatus(m.window, calling);
  ReportEvent(m.liveOutputs, EventKind::Call, node, m.nodes.Host(node).userName, kTopLevel, calling);
  PlaySound(m.sounds, 6);
  return true;
}

}  // namespace

bool HandleRemoteRequest(Monitor& m, const std::string& text, int node) {
  const std::string t = UpCaseNational(Cut(text, 72));
  if (t == "HELP") {
    Note(m, node, EventKind::Help, "Requesting help file");
    SendTextFile(m.outboundRoom, HelpFile(m, "TW_HELP", node), node);
    return true;
  }
  if (Copy(t, 1, 4) == "STAT" && (t.size() == 4 || CharAt(t, 5) == ' ') && Stat(m, t, node)) return true;
  if (t == "JOKE") {
    Joke(m, node);
    return true;
  }
  if (Copy(t, 1, 4) == "SEEK") {
    Seek(m, t, node);
    return true;
  }
  return Call(m, t, node);
}

bool SeekStepAll(Monitor& m) {
  if (!Allowed(m, kSeek)) return false;
  bool ran = false;
  for (int n = 1; n <= m.nodes.nodeCount; ++n) {
    if (n == m.nodes.ownNode || m.nodes.State(n).SeekJob().active == 0) continue;
    SeekStep(m, n);
    ran = true;
  }
  return ran;
}

}  // namespace tw
