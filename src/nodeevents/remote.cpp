// Recognition and answers of the remote functions. Requests are compared
// upper-cased, so callers need not mind the case.
#include "nodeevents/remote.h"

#include <random>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "nodeevents/nodeevents_room.h"
#include "nodeevents/seek_steps.h"
#include "outbound/queue_writer.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/sounds.h"
#include "stats/stats.h"
#include "stats/stats_display.h"

namespace tw {

namespace {

// Positions of the functions in the remote-function switchboard.
enum RemoteFunction { kSeek = 1, kJoke = 2, kStat = 3, kCall = 4 };

const char* const kRefusal = ",.E/Sorry, the SysOp does not allow use of this function!";
const char* const kCookieError = "Error in cookie file, cookie not available! (Tell SysOp about it)";

// Only a '0' refuses: any other character of the switchboard allows.
bool Allowed(const NodeEventsRoom& room, int k) {
  const std::string& sb = room.cfg.remoteFunctions;
  return static_cast<size_t>(k) > sb.size() || sb[static_cast<size_t>(k - 1)] != '0';
}

void Tell(NodeEventsRoom& room, int node, const std::string& text) { SendToNode(room.outboundRoom, node, 255, text); }
// The line of a request, and its event: the caller's words of a SEEK are
// in it as text, a CALL's password never is.
void Note(NodeEventsRoom& room, int node, EventKind kind, const std::string& text) {
  ShowNodeEvent(room.window, kind, node, room.nodes.Host(node).userName, kTopLevel, Chr(10) + text);
}

// "TW_HELP." and the user's language key; the default language (a blank
// key) has the file without extension.
std::string HelpFile(NodeEventsRoom& room, const std::string& stem, int node) {
  const std::string& key = room.nodes.View(node).field[13];
  if (key.empty() || key == " ") return stem;
  return stem + "." + key;
}

// The caller gets the cookie error; the SysOp sees and the log keeps what
// is wrong with the cookie file, and for a failed open which file and why.
// A log that cannot take the lines costs only them: a caller's JOKE is no
// reason to stop.
std::string CookieUnavailable(NodeEventsRoom& room, int node, const std::string& what, bool opened) {
  const std::string text = "JOKE on node #" + IntToStr(node) + ": " + what;
  ShowError(room.window, text);
  TryLogToFile(room.window, text, true);
  if (!opened) {
    const std::string detail = FileErrorDetail(room.files);
    ShowLine(room.window, Chr(12) + Cut(detail, 76));
    TryLogToFile(room.window, detail, false);
  }
  return kCookieError;
}

// A random record of TW_COO as a text; the error text when there is none.
std::string Cookie(NodeEventsRoom& room, int node) {
  SharedFile f;
  // A missing cookie file gets the same answer as an unreadable record:
  // a caller's JOKE must never stop the SysOp's console.
  if (!OpenDataFile(room.files, kFileCookies, false, f))
    return CookieUnavailable(room, node, "TW_COO cannot be opened", false);
  const int64_t count = f.RecordCount(DataFileRecordSize(kFileCookies));
  if (count <= 0) return CookieUnavailable(room, node, "TW_COO holds no cookies", true);
  std::mt19937 rng(static_cast<unsigned>(HundredthsSinceMidnight(room.clock.Now())) + static_cast<unsigned>(node));
  std::uniform_int_distribution<int64_t> pick(0, count - 1);
  uint8_t rec[73];
  if (f.ReadRecords(pick(rng), sizeof rec, 1, rec) != 1)
    return CookieUnavailable(room, node, "a TW_COO record cannot be read", true);
  return GetShortString(rec, 0, 72);
}

bool Stat(NodeEventsRoom& room, const std::string& t, int node) {
  if (!Allowed(room, kStat)) {
    Note(room, node, EventKind::Stat, "Attemted to read statistics");
    Tell(room, node, kRefusal);
    return true;
  }
  if (t == "STAT") {
    Note(room, node, EventKind::Stat, "Requesting statistics help file");
    Tell(room, node,
         ",.E/Note: Statistics were last reset " + ResetDateText(room.statsRoom.stats) + " at " +
             ResetTimeText(room.statsRoom.stats) + ".");
    Tell(room, node, ".A/ ");
    SendTextFile(room.outboundRoom, HelpFile(room, "TW_STAT", node), node);
    return true;
  }
  const char c6 = static_cast<char>(CharAt(t, 6));
  if (c6 == 'T' || c6 == 'L') {
    Note(room, node, EventKind::Stat, "Requesting some statistics");
    if (c6 == 'T')
      ShowTodayStats(room.statsRoom, node);
    else
      ShowWeekTotals(room.statsRoom, node);
    return true;
  }
  // Hack attempts (H) are the SysOp's business and not among the letters.
  const int c8 = CharAt(t, 8);
  if ((c6 == 'D' || c6 == 'W') && c8 != 0 && Pos(std::string(1, static_cast<char>(c8)), "VUDSOWRTF") > 0) {
    Note(room, node, EventKind::Stat, "Requesting some statistics");
    const int counter = CounterOfLetter(static_cast<char>(c8));
    if (c6 == 'D')
      ShowHourChart(room.statsRoom, counter, node);
    else
      ShowDayChart(room.statsRoom, counter, node);
    return true;
  }
  return false;
}

void Joke(NodeEventsRoom& room, int node) {
  if (!Allowed(room, kJoke)) {
    Note(room, node, EventKind::Joke, "Attemted to get a cookie");
    Tell(room, node, kRefusal);
    return;
  }
  // The cookie goes to the caller only; the feed still hears of the request.
  ReportEvent(room.liveOutputs, EventKind::Joke, node, room.nodes.Host(node).userName, kTopLevel, "Sent a cookie");
  Tell(room, node, ",/" + Cookie(room, node));
}

void Seek(NodeEventsRoom& room, const std::string& t, int node) {
  if (!Allowed(room, kSeek)) {
    Note(room, node, EventKind::Seek, "Attemted to do a message seek");
    Tell(room, node, kRefusal);
    return;
  }
  if (t == "SEEK") {
    Note(room, node, EventKind::Seek, "Requesting SEEK help file");
    SendTextFile(room.outboundRoom, HelpFile(room, "TW_SEEK", node), node);
    return;
  }
  const std::string s = CopyFrom(t, 6);
  // The caller's bytes are text on the SysOp's screen, never colours.
  std::string shown = s;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  Note(room, node, EventKind::Seek, "Requesting SEEK for " + shown);
  StartSeek(room, node, s);
}

bool Call(NodeEventsRoom& room, const std::string& t, int node) {
  const std::string& pw = room.cfg.callPassword;
  if (Copy(t, 1, static_cast<int>(pw.size()) + 5) != "CALL " + pw) return false;
  if (!Allowed(room, kCall)) {
    Note(room, node, EventKind::Call, "Attemted to CALL for SysOp");
    Tell(room, node, kRefusal);
    return true;
  }
  Tell(room, node, ".D/Tarnpost: Calling for SysOp... please hold.");
  ShowLine(room.window, Chr(15) + "[ REMOTE CALL PASSWORD ENTERED ] [ REMOTE CALL PASSWORD ENTERED ]");
  const std::string calling = "User on node #" + IntToStr(node) + " is calling for you!";
  ShowStatus(room.window, calling);
  ReportEvent(room.liveOutputs, EventKind::Call, node, room.nodes.Host(node).userName, kTopLevel, calling);
  PlaySound(room.sounds, 6);
  return true;
}

}  // namespace

bool HandleRemoteRequest(NodeEventsRoom& room, const std::string& text, int node) {
  const std::string t = UpCaseNational(Cut(text, 72));
  if (t == "HELP") {
    Note(room, node, EventKind::Help, "Requesting help file");
    SendTextFile(room.outboundRoom, HelpFile(room, "TW_HELP", node), node);
    return true;
  }
  if (Copy(t, 1, 4) == "STAT" && (t.size() == 4 || CharAt(t, 5) == ' ') && Stat(room, t, node)) return true;
  if (t == "JOKE") {
    Joke(room, node);
    return true;
  }
  if (Copy(t, 1, 4) == "SEEK") {
    Seek(room, t, node);
    return true;
  }
  return Call(room, t, node);
}

bool SeekStepAll(NodeEventsRoom& room) {
  if (!Allowed(room, kSeek)) return false;
  bool ran = false;
  for (int n = 1; n <= room.nodes.nodeCount; ++n) {
    if (n == room.nodes.ownNode || room.nodes.State(n).SeekJob().active == 0) continue;
    SeekStep(room, n);
    ran = true;
  }
  return ran;
}

}  // namespace tw
