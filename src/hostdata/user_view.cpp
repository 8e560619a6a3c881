// The logged-in user of a node made ready for display: the 29 texts that
// the panel, the login lines and the script's &USERINFO read.
#include "board/node_table.h"
#include "common/bytestr.h"
#include "common/datetime.h"
#include "hostdata/users.h"

namespace tw {

namespace {
// Shortens the text, not the value: a number with more digits than width loses digits instead of
// being capped or rounded.
std::string Num(int64_t v, int width) { return Cut(IntToStr(v), width); }
}  // namespace

// Sets the fields 1 to 29 anew from the node's record copy, so no text of the previous user stays
// in them. The position is a field's only identity here, so moving one changes what its readers
// get.
void BuildUserView(NodeTable& nodes, int node) {
  const UserRecord& u = nodes.User(node);
  auto& f = nodes.View(node).field;
  const char highest = HighestAccessLetter(u);
  f[1] = Cut(u.name, 30);
  f[2] = Cut(u.address1, 30);
  f[3] = Cut(u.address2, 30);
  f[4] = highest == 'Z' ? std::string("[?]") : std::string(kPasswordMask);
  f[5] = Cut(DateAtTimeText(u.stamp[2], u.stamp[1], u.stamp[0], u.stamp[3], u.stamp[4]), 18);
  f[6] = Num(u.totalVisits, 5);
  f[7] = Num(u.filesUploaded, 5);
  f[8] = Num(u.filesDownloaded, 5);
  f[9] = Num(u.minutesLastVisit, 5);
  f[10] = Cut(u.phone2, 16);
  f[11] = Cut(u.phone1, 16);
  f[12] = Num(u.timeLimit, 5);
  // Key 0 becomes a blank, so that no zero byte gets into the text.
  f[13] = u.language == 0 ? std::string(" ") : Chr(u.language);
  f[14] = Num(u.resumeNumber, 5);
  f[15] = Num(u.messagesLeft, 5);
  f[16] = Num(u.messagesRead, 5);
  f[17] = Num(u.messagesDumped, 5);
  f[18] = Cut(u.alias, 30);
  f[19] = Num(u.fileMinutesLastVisit, 5);
  f[20] = Num(u.fileTimeLimit, 5);
  f[21] = Num(u.smallNumber, 3);
  f[22] = Num(u.minutesAllVisits, 10);
  // Whole units of 1024 bytes, the rest dropped: 2047 bytes show as 1.
  f[23] = Num(u.bytesDownloaded / 1024, 10);
  f[24] = Num(u.bytesUploaded / 1024, 10);
  f[25] = Cut(AccessText(u, 0), 8);
  f[26] = std::string(1, highest);
  f[27] = "Error";
  f[28] = "";
  f[29] = Num(nodes.Host(node).speed, 16);
}

// Empties the whole array, field 0 included, which BuildUserView does not touch; the user record
// itself stays.
void ClearUserView(NodeTable& nodes, int node) {
  for (auto& s : nodes.View(node).field) s.clear();
}

}  // namespace tw
