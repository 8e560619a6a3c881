/*
 * Makes the text of single log entries by joining fixed wording with the values given. The
 * functions keep no state and do not depend on each other; the time, the blank padding and the
 * line end are added by HostFiles::AppendLog. The monitor classifies lines by this wording, so its
 * capitals, doubled blanks and blanks before colons are part of the format and should not be
 * tidied. Values go in unchecked and uncut.
 */
#include "loglines.h"

namespace tw::sim::logline {
namespace {
// Plain decimal without padding or grouping: 14400 gives "14400".
std::string N(int v) { return std::to_string(v); }
}  // namespace

std::string Command(const std::string& l) { return "Command: " + l; }
std::string Restricted(const std::string& c) { return "Restricted command attempted: " + c; }
std::string Bulletin(int n) { return "Read main bulletin " + N(n); }
std::string Connect(int speed) { return "------------ Connect " + N(speed) + " ------------"; }
// The code stands directly after the equals sign and the text after one blank: 0 and "OK" give
// "Result=0 OK".
std::string DosResult(int code, const std::string& w) { return "Result=" + N(code) + " " + w; }
std::string KeywordScan(const std::string& w) { return "Scanning for keyword " + w; }
std::string NewFilesScan(const std::string& since) { return "Scanning for new files since " + since; }
std::string HackAttempt(const std::string& w) { return "Possible hacking: " + w; }
std::string EnteredFileArea(int a) { return "Entered file area " + N(a); }
std::string NameChange(const std::string& n) { return "Name changed to " + n; }
std::string PasswordFailed(const std::string& n) { return "Password failed: " + n; }
std::string MessageRecovered(int n) { return "Message " + N(n) + " recovered"; }
std::string MessageReplaced(int n) { return "Message " + N(n) + " replaced"; }
std::string MessageKilled(int n) { return "Message " + N(n) + " killed"; }
std::string MessageMoved(int n, const std::string& c) { return "Message " + N(n) + " moved to " + c; }
std::string Culled(const std::string& f) { return "CULLED: " + f; }
std::string Ejected() { return "**EJECTED BY SYSOP**"; }
std::string Recycle() { return "Timed recycle of node"; }
std::string Upload(char p, const std::string& f, int b) {
  // The literal is made a std::string first, since adding a char to a bare literal would move its
  // pointer instead of appending the letter.
  return std::string("Uploaded: ") + p + "MD " + f + " (" + N(b) + " bytes)";
}
// Differs from the upload entry in more than the verb: the letter stands alone before a colon, as
// in "DownLoad Z: A.ZIP (1200 bytes)".
std::string Download(char p, const std::string& f, int b) {
  return std::string("DownLoad ") + p + ": " + f + " (" + N(b) + " bytes)";
}
// The number comes first here, so the fixed wording does not start the entry.
std::string MessagesDumped(int n) { return N(n) + " messages dumped"; }
std::string RepeatedLogin() { return "Caller - NEW login on a busy line"; }
std::string CarrierLost() { return "CARRIER LOST"; }
std::string AddedToBatch(const std::string& f) { return "Added: " + f + " to batch"; }
std::string Viewing(const std::string& f) { return "Arc/GIF view  : " + f; }
std::string ZipHold() { return "ZIPped HOLD directory"; }
std::string Event(const std::string& n) { return "Running  EVENT: " + n; }
std::string ReturnedFromDoor(const std::string& d) { return "Returned from door " + d; }
// Spelled "Download", unlike the "DownLoad" of a completed transfer, and with "Failed" in front.
std::string DownloadAborted(const std::string& f) { return "Failed Download: " + f; }
std::string AddressChanged() { return "Address changed"; }
std::string Joined(const std::string& c) { return "Joined " + c; }
std::string Asleep() { return "Sleep disconnect"; }
std::string UploadAborted(const std::string& f) { return "Failed Upload: " + f; }
std::string ScriptError(const std::string& w) { return "*** Error in script: " + w; }
std::string ScriptFailure(const std::string& w) { return "*** Script failure : " + w; }
// All three arguments are strings, so a swapped pair still compiles. The order is conference,
// user, letters: "Main", "GUEST" and "RW" give "Set access in Main for GUEST: RW".
std::string SetAccess(const std::string& c, const std::string& u, const std::string& l) {
  return "Set access in " + c + " for " + u + ": " + l;
}
std::string Multijoin(int node) { return "Multijoin with node " + N(node); }
std::string BlockedJoin(const std::string& c) { return "Blocked join of " + c; }
// The closing star follows the name without a blank: "*** Menu MAIN*".
std::string MenuMissing(const std::string& m) { return "*** Menu " + m + "*"; }
std::string OperatorPaged() { return "Operator paged"; }
std::string AliasUsed(const std::string& a) { return "Alias used: " + a; }
std::string ChatRequest(int node) { return "Requesting chat with node " + N(node); }
std::string Extracted(const std::string& f) { return "Extracted " + f + " from archive"; }
std::string FileRetired(const std::string& f) { return "File retired: " + f; }
// Begins with the conference name, so the fixed words stand in the middle: "Main message 12 left".
std::string MessageLeft(const std::string& c, int n) { return c + " message " + N(n) + " left"; }
std::string MessagesRead(int n) { return N(n) + " messages read"; }
std::string OpeningDoor(int d, const std::string& n) { return "Opening DOOR " + N(d) + " (" + n + ")"; }
std::string FileTime(int m) { return "Time in files : " + N(m) + " min"; }
std::string Login(const std::string& name, int speed) {
  // Speed 0 selects the local form, "Login: GUEST (local)"; another value is printed as it is, so
  // 2400 gives "Login: GUEST at 2400".
  return "Login: " + name + (speed == 0 ? std::string(" (local)") : " at " + N(speed));
}
std::string Logout(const std::string& name) { return "Logout: " + name; }
std::string TimeUsed(int m) { return "Time used = " + N(m) + " min"; }
std::string BadNameInArchive(const std::string& f) { return "Bad name in arc: " + f; }
std::string TypedFromHold(const std::string& f) { return "Typed from HOLD: " + f; }
std::string NewUser(const std::string& n) { return "New user registered: " + n; }
std::string ChatEnded() { return "Chat with SysOp ended"; }

}  // namespace tw::sim::logline
