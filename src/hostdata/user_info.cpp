// The SysOp's views of one user record: the information screen and the
// list of conferences the user belongs to.
#include "common/bytestr.h"
#include "common/datetime.h"
#include "hostdata/hostdata_room.h"
#include "hostdata/users.h"
#include "services/event_window.h"

namespace tw {

namespace {

// The value is added as given, so text from the record has to go through PlainText first: a byte
// below 16 in it would switch the line's colour.
void Labelled(HostDataRoom& room, const std::string& label, const std::string& value) {
  ShowLine(room.window, Chr(10) + label + Chr(11) + value);
}

// Padding to 26 lines up the closing brackets: "35 minutes all visits" has 21 characters and gets
// 5 blanks.
std::string Bracket(const std::string& x) { return Chr(3) + "[ " + PadRight(x, 26) + "  ]"; }

// Byte 196 is the horizontal line of the PC character set.
void Rule(HostDataRoom& room) { ShowLine(room.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 3))); }

// Key 0 is the zero byte, not the digit. An unknown key is shown through PlainText, as its byte
// could be a colour code.
std::string LanguageName(uint8_t key) {
  switch (key) {
    case 0: return "English";
    case 'N': return "Norwegian";
    case 'Y': return "'Nynorsk'";
    case 'B': return "Multilingual";
    default: return "Key = \"" + PlainText(Chr(key)) + "\"";
  }
}

// 65535 marks a conference the user does not belong to; any other value, 0 included, counts as
// membership.
bool Member(const UserRecord& rec, int c) { return rec.Membership(c) != 65535; }

}  // namespace

// Returns false before drawing the screen when FindUser has no record; with verbose, near matches
// may have been shown by then. A found record is read afresh from users.dat and then drawn from
// top to bottom.
bool ShowUserInfo(HostDataRoom& room, const std::string& name, bool verbose, std::string* nearest) {
  const int32_t n = FindUser(room, name, verbose, nearest);
  if (n < 0) return false;
  // A reference into the room's shared state, not a local copy: the record stays in lastRead after
  // the return and replaces the one read before.
  UserRecord& u = room.hostData.lastRead;
  ReadUserRecord(room.users, n, u);
  const char highest = HighestAccessLetter(u);
  const std::string e = Chr(138);

  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + "User name       :" + Chr(255) + PlainText(u.name));
  // The underline is as long as the heading: 17 characters of label, the blank byte 255 and the
  // name, so a name of 12 gives 30. The colour byte takes no column.
  ShowLine(room.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 18 + static_cast<int>(u.name.size()))));
  Labelled(room, "Address         : ", PlainText(u.address1 + ", " + u.address2));
  Labelled(room, "Phone numbers   : ", PlainText(u.phone1 + " / " + u.phone2));
  Labelled(room, "Alias           : ", PlainText(u.alias));
  Labelled(room, "Global access   : ", AccessText(u, 0));
  Labelled(room, "Highest access  : ", std::string(1, highest));
  Rule(room);
  Labelled(room, "Total visits    : ",
           PadRight(IntToStr(u.totalVisits), 10) + Bracket(IntToStr(u.minutesAllVisits) + " minutes all visits"));
  Labelled(room, "Time limit      : ",
           PadRight(IntToStr(u.timeLimit), 10) + Bracket(IntToStr(u.minutesLastVisit) + " minutes used last visit"));
  Labelled(
      room, "File time limit : ",
      PadRight(IntToStr(u.fileTimeLimit), 10) + Bracket(IntToStr(u.fileMinutesLastVisit) + " minutes used last visit"));
  // The first three stored parts are passed in reverse order, the last two as they stand;
  // BuildUserView does the same with stamp.
  Labelled(room, "Last visit      : ",
           DateAtTimeText(u.lastVisit[2], u.lastVisit[1], u.lastVisit[0], u.lastVisit[3], u.lastVisit[4]));
  Rule(room);
  Labelled(room, "Files uploaded  : ",
           PadRight(IntToStr(u.filesUploaded), 10) + Bracket(IntToStr(u.bytesUploaded) + " bytes"));
  Labelled(room, "Files downloaded: ",
           PadRight(IntToStr(u.filesDownloaded), 10) + Bracket(IntToStr(u.bytesDownloaded) + " bytes"));
  Labelled(room, "Messages left   : ", IntToStr(u.messagesLeft));
  Labelled(room, "Messages read   : ", IntToStr(u.messagesRead));
  Labelled(room, "Messages dumped : ", IntToStr(u.messagesDumped));
  Rule(room);
  Labelled(room, "Language        : ", LanguageName(u.language));
  if (u.resumeNumber != 0)
    Labelled(room, "Resum" + e + " number   : ", IntToStr(u.resumeNumber));
  else
    Labelled(room, "Resum" + e + "          : ", "No resum" + e + " written");
  // Neither branch reads the password from the record, so nothing about it, not even its length,
  // reaches the screen.
  Labelled(room,
           "Password        : ", highest == 'Z' ? std::string("Not shown for SysOps") : std::string(kPasswordMask));
  // Counts memberships that carry the kAccessR bit. ShowConferenceList accepts any non-zero
  // access, so its total can be higher for the same user.
  int member = 0;
  for (int c = 0; c < UserRecord::kConferences; ++c)
    if (Member(u, c) && (u.Access(c) & kAccessR)) ++member;
  Labelled(room, "Member of       : ", IntToStr(member) + " conferences");
  ShowSeparator(room.window);
  ShowLine(room.window, Chr(14));
  return true;
}

// Draws from the record it is given and reads no file, so the caller decides how fresh the data
// is.
void ShowConferenceList(HostDataRoom& room, const UserRecord& rec) {
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(14) + PlainText(rec.name) + " is a member of the following conferences:");
  // 42 is the length of the fixed text after the name, so a name of 12 gets a line of 54.
  ShowLine(room.window, Frame(Chr(13) + Repeat(static_cast<char>(196), 42 + static_cast<int>(rec.name.size()))));
  int listed = 0;
  for (int c = 0; c < UserRecord::kConferences; ++c) {
    // Membership alone is not enough: a conference with no access bits is skipped and left out of
    // the total.
    if (!Member(rec, c) || rec.Access(c) == 0) continue;
    ShowLine(room.window, Chr(10) + PadRight(PlainText(room.hostCfg.ConferenceName(c)), 31) + Chr(12) + "- " + Chr(14) +
                              AccessText(rec, c));
    ++listed;
  }
  ShowLine(room.window, Chr(14));
  ShowLine(room.window, Chr(11) + "(Total = " + IntToStr(listed) + " conferences)");
  ShowSeparator(room.window);
  ShowLine(room.window, Chr(14));
}

}  // namespace tw
