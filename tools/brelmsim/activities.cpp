/*
 * Chooses one random thing for a caller to do and plays it into the host's files. CallerAction
 * draws a number and either acts itself or hands over to one of the helpers, which share the
 * stage's random generator, files and log. A helper that moves messages or files first draws its
 * data, then reports the step through Passing, and last updates the caller's user record if there
 * is one. The result travels back only to say whether the call has ended.
 */
#include "activities.h"

#include <ctime>

#include "common/bytestr.h"
#include "content.h"
#include "loglines.h"
#include "player.h"

namespace tw::sim {
namespace {

void WriteMessage(Stage& s, int n, NodePlay& p) {
  int users = s.f.UserCount();
  int conf = s.rng.Range(0, s.highestConf < 9 ? s.highestConf : 9);
  // Conferences 5 and 7 get no messages from here; a draw of either lands in conference 0.
  if (conf == 5 || conf == 7) conf = 0;
  MessageHeader h;
  // A negative p.user means the caller has no user record: the author becomes 0, and the counters
  // at the end are left alone.
  h.author = static_cast<int16_t>(p.user < 0 ? 0 : p.user);
  int kind = s.rng.Range(0, 9);
  int arg;
  // Sets the recipient together with the argument that Passing gets. Conference 8 and kinds 0 to 3
  // both store recipient -1 but report -2 and -1; kinds 4 and 5 write to user 0, the SysOp; the
  // rest name a random user.
  if (conf == 8) {
    h.recipient = -1;
    arg = -2;
  } else if (kind < 4) {
    h.recipient = -1;
    arg = -1;
  } else if (kind < 6) {
    h.recipient = 0;
    arg = 0;
  } else {
    // User 0 is kept out of the draw, which needs at least two users; with fewer the message goes
    // to user 0 after all.
    h.recipient = static_cast<int16_t>(users > 1 ? s.rng.Range(1, users - 1) : 0);
    arg = h.recipient;
  }
  h.subject = conf == 8 ? "Resume of " + p.name : RandomSubject(s.rng);
  h.privacy = s.rng.Chance(0.15) ? 2 : 0;
  std::tm now{};
  std::time_t tt = std::time(nullptr);
  localtime_r(&tt, &now);
  // tm_year counts from 1900 and tm_mon from 0, so January 2026 (126 and 0) is stored as 26 and 1.
  h.written = {static_cast<uint8_t>(now.tm_year % 100), static_cast<uint8_t>(now.tm_mon + 1),
               static_cast<uint8_t>(now.tm_mday), static_cast<uint8_t>(now.tm_hour), static_cast<uint8_t>(now.tm_min)};
  std::vector<std::string> quoted;
  int count = s.f.MessageCount(conf);
  if (count > 0 && conf != 8 && s.rng.Chance(0.5)) {
    MessageHeader parent;
    // The parent is drawn by its position in the conference, but replyTo takes its message number.
    // If the header cannot be read, the message stays a new one with its random subject and no
    // quoted lines.
    if (s.f.ReadMessageHeader(conf, s.rng.Range(0, count - 1), parent)) {
      h.replyTo = parent.number;
      h.subject = Cut("Re: " + parent.subject, 30);
      quoted = s.f.ReadMessageLines(conf, parent);
    }
  }
  int number = s.f.AddMessage(conf, h, RandomMessageLines(s.rng, quoted, Initials(p.name)));
  // Number 0 is taken as not stored, so there is no status, log line, notice or counter for a
  // message that does not exist.
  if (number == 0) return;
  s.Passing(n, p, 4, arg, 3, 7, logline::MessageLeft(s.ConfName(conf), number));
  if (h.recipient == 0 && s.rng.Chance(0.5)) {
    // The control bytes are separate characters because a hex escape inside a string takes in
    // every hex digit after it: "\x02" followed directly by 258 would be read as one escape.
    std::string notice = s.ConfName(conf) + '\x02' + "258" + '\x03' + std::to_string(number) + '\x02' + "x" + '\x02' +
                         "SysOp" + '\x02' + "x" + '\x02' + p.name;
    s.f.AppendQueue(s.t.ownNode, n, 0, notice);
    s.Report(n, "message notice for the SysOp");
  }
  UserRecord u;
  // The record is read just before it is changed and written back whole, so its other fields keep
  // what the file holds now.
  if (p.user >= 0 && s.f.ReadUser(p.user, u)) {
    u.messagesLeft += 1;
    if (conf == 8) u.resumeNumber = static_cast<uint16_t>(number);
    s.f.WriteUser(p.user, u);
  }
}

void Upload(Stage& s, int n, NodePlay& p) {
  FileRecord fr;
  fr.name = RandomFileName(s.rng);
  int dir = s.rng.Range(0, static_cast<int>(DirectoryNames().size()) - 1);
  fr.path = (s.t.dosPaths ? "C:\\BBS\\FILES\\AREA" : s.t.root + "/bbs/FILES/AREA") + std::to_string(dir) +
            (s.t.dosPaths ? "\\" : "/");
  fr.description = RandomFileDescription(s.rng);
  std::tm now{};
  std::time_t tt = std::time(nullptr);
  localtime_r(&tt, &now);
  fr.year = static_cast<uint8_t>(now.tm_year % 100);
  fr.month = static_cast<uint8_t>(now.tm_mon + 1);
  fr.day = static_cast<uint8_t>(now.tm_mday);
  fr.hour = static_cast<uint8_t>(now.tm_hour);
  fr.minute = static_cast<uint8_t>(now.tm_min);
  fr.size = s.rng.Range(5000, 900000);
  fr.uploader = static_cast<uint16_t>(p.user < 0 ? 0 : p.user);
  fr.directory = static_cast<int16_t>(dir);
  fr.notify = s.rng.Chance(0.3) ? 1 : 0;
  // An aborted upload leaves before AddFile, so it shows in the status and log but adds no file
  // record and no counts.
  if (s.rng.Chance(0.15)) {
    s.Passing(n, p, 2, 0, 3, 6, logline::UploadAborted(fr.name));
    return;
  }
  s.f.AddFile(fr);
  s.Passing(n, p, 2, 0, 3, 6, logline::Upload(s.rng.Chance(0.7) ? 'Z' : 'Y', fr.name, fr.size));
  UserRecord u;
  if (p.user >= 0 && s.f.ReadUser(p.user, u)) {
    u.filesUploaded += 1;
    u.bytesUploaded += fr.size;
    s.f.WriteUser(p.user, u);
  }
}

void Download(Stage& s, int n, NodePlay& p) {
  std::string file = s.rng.Chance(0.1) ? "NEWFILES.ZIP" : RandomFileName(s.rng);
  int bytes = s.rng.Range(3000, 1200000);
  // Z stands twice in the list and so holds two of the four places.
  char proto = s.rng.Pick(std::vector<char>{'Z', 'Z', 'X', 'Y'});
  // The flag keeps the entry line from being logged again at each further download.
  if (!p.fileArea) {
    s.Log(n, logline::EnteredFileArea(s.rng.Range(0, 5)));
    p.fileArea = true;
  }
  p.fileMinutes += s.rng.Range(1, 4);
  if (s.rng.Chance(0.12)) {
    // The argument is the size in whole kilobytes, rounded down: 3000 bytes give 2. An aborted
    // download has already added its minutes but does not touch the user's counters.
    s.Passing(n, p, 3, bytes / 1024, 2, 4, logline::DownloadAborted(file));
    return;
  }
  s.Passing(n, p, 3, bytes / 1024, 3, 6, logline::Download(proto, file, bytes));
  UserRecord u;
  if (p.user >= 0 && s.f.ReadUser(p.user, u)) {
    u.filesDownloaded += 1;
    u.bytesDownloaded += bytes;
    s.f.WriteUser(p.user, u);
  }
}

void Remote(Stage& s, int n) {
  static const std::vector<std::string> asks{"HELP",     "help",     "STAT", "STAT T", "STAT L",
                                             "STAT D V", "STAT W R", "JOKE", "SEEK",   "CALL"};
  std::string a = s.rng.Pick(asks);
  // SEEK goes out either bare or with search words, so the monitor meets both forms; CALL carries
  // the password from the play options.
  if (a == "SEEK") a = s.rng.Chance(0.3) ? "SEEK" : "SEEK " + RandomSeekWords(s.rng);
  if (a == "CALL") a = "CALL " + s.o.callPassword;
  s.Say(n, a);
}

void Misc(Stage& s, int n, NodePlay& p) {
  // Drawn on every call, even for the cases that do not use it; moving it into the cases would
  // shift all later draws for the same seed.
  const std::string file = RandomFileName(s.rng);
  switch (s.rng.Range(0, 22)) {
    case 0: s.Log(n, logline::Command(s.rng.Pick(std::vector<std::string>{"F", "R", "E", "J 3"}))); break;
    case 1: s.Log(n, logline::Restricted(s.rng.Pick(std::vector<std::string>{"4", "SYSOP", "Q"}))); break;
    case 2: s.Log(n, logline::KeywordScan(s.rng.Pick(std::vector<std::string>{"MODEM", "PASCAL", "DOOM"}))); break;
    case 3: s.Log(n, logline::NewFilesScan("01.12.26")); break;
    case 4: s.Log(n, logline::Viewing(file)); break;
    case 5: s.Log(n, logline::AddedToBatch(file)); break;
    case 6: s.Log(n, logline::Extracted(file)); break;
    case 7: s.Log(n, logline::TypedFromHold("SEEK.OUT")); break;
    case 8: s.Passing(n, p, 14, 0, 2, 4, logline::ZipHold()); break;
    case 9: s.Log(n, logline::AliasUsed("Nick" + std::to_string(s.rng.Range(1, 9)))); break;
    case 10: s.Log(n, logline::AddressChanged()); break;
    case 11: s.Log(n, logline::Joined(s.ConfName(s.rng.Range(0, 9)))); break;
    case 12: s.Log(n, logline::BlockedJoin(s.ConfName(5))); break;
    case 13: s.Log(n, logline::Multijoin(s.rng.Range(1, s.t.nodeCount))); break;
    case 14: s.Log(n, logline::MessageRecovered(s.rng.Range(1, 20))); break;
    case 15: s.Log(n, logline::MessageReplaced(s.rng.Range(1, 20))); break;
    case 16: s.Log(n, logline::MessageKilled(s.rng.Range(1, 20))); break;
    case 17: s.Log(n, logline::MessageMoved(s.rng.Range(1, 20), s.ConfName(s.rng.Range(0, 4)))); break;
    case 18: s.Log(n, logline::ChatRequest(s.rng.Range(1, s.t.nodeCount))); break;
    case 19: s.Passing(n, p, 13, 0, 2, 5, logline::MessagesDumped(s.rng.Range(5, 90))); break;
    case 20: s.Passing(n, p, 16, 0, 2, 4, ""); break;
    case 21: s.Passing(n, p, 7, 0, 4, 8, ""); break;
    default:
      s.f.AppendToSysOp("From " + p.name + ": " + RandomNodeMessage(s.rng));
      s.Report(n, "comment to the SysOp");
      break;
  }
}

// The rare things: host errors, hack attempts, lost callers.
bool Rare(Stage& s, int n, NodePlay& p) {
  // Cases 0 to 10 only write a log line and the call goes on. Cases 11 and up return true after
  // their line, which CallerAction passes on as the end of the call.
  switch (s.rng.Range(0, 14)) {
    case 0: s.Log(n, logline::DosResult(s.rng.Chance(0.5) ? 0 : 2, "(EXEC DOOR.BAT)")); return false;
    case 1: s.Log(n, logline::ScriptError("line 12 in NEWUSER.SCR")); return false;
    case 2: s.Log(n, logline::ScriptFailure("QUESTION.SCR missing")); return false;
    case 3: s.Log(n, logline::MenuMissing("GAMES")); return false;
    case 4: s.Log(n, logline::BadNameInArchive(RandomFileName(s.rng))); return false;
    case 5: s.Log(n, logline::HackAttempt("SYSOP PASSWORD")); return false;
    case 6: s.Log(n, logline::Culled(RandomFileName(s.rng))); return false;
    case 7: s.Log(n, logline::FileRetired(RandomFileName(s.rng))); return false;
    case 8: s.Log(n, logline::NameChange(p.name)); return false;
    case 9: s.Log(n, logline::RepeatedLogin()); return false;
    case 10: s.Log(n, logline::SetAccess(s.ConfName(s.rng.Range(0, 4)), p.name, "RWUD")); return false;
    case 11: s.Log(n, logline::CarrierLost()); return true;
    case 12: s.Log(n, logline::Asleep()); return true;
    case 13: s.Log(n, logline::Recycle()); return true;
    default: s.Log(n, logline::Ejected()); return true;
  }
}

void Door(Stage& s, int n, NodePlay& p) {
  static const std::vector<std::string> doors{"TradeWars", "Legend of the Red Dragon", "BlackJack", "Usurper",
                                              "Global War"};
  int d = s.rng.Range(1, static_cast<int>(doors.size()));
  // d counts from 1 for the log and the status, the list from 0: door 3 is doors[2], BlackJack.
  const std::string& name = doors[static_cast<size_t>(d - 1)];
  s.Log(n, logline::OpeningDoor(d, name));
  s.Passing(n, p, 17, d, 5, 10, logline::ReturnedFromDoor(name));
}

}  // namespace

bool CallerAction(Stage& s, int n, NodePlay& p) {
  // The limits below are cumulative, so each branch covers the values from the limit before it: 8
  // to 19 downloads, 20 to 26 uploads, and 76 to 99 fall to Misc. Widening one branch takes its
  // share from the next unless the later limits move too.
  int r = s.rng.Range(0, 99);
  if (r < 8)
    s.Log(n, logline::Bulletin(s.rng.Range(1, 3)));
  else if (r < 20)
    Download(s, n, p);
  else if (r < 27)
    Upload(s, n, p);
  else if (r < 37)
    WriteMessage(s, n, p);
  else if (r < 44)
    s.Log(n, logline::MessagesRead(s.rng.Range(1, 60)));
  else if (r < 50)
    Door(s, n, p);
  else if (r < 58)
    Remote(s, n);
  else if (r < 63)
    s.Say(n, RandomNodeMessage(s.rng));
  else if (r < 67) {
    s.Log(n, logline::OperatorPaged());
    s.f.AppendQueue(s.t.ownNode, n, 0, Notice("458", p.name));
    s.Report(n, "asks for a chat with the SysOp");
    // Marks the request as open and sets how long the caller waits for an invitation; the call
    // itself goes on.
    p.chatRequested = true;
    p.waitInviteUntil = s.Later(30, 45);
  } else if (r < 69) {
    s.f.AppendQueue(s.t.ownNode, n, 0, Notice(s.rng.Pick(std::vector<const char*>{"496", "546", "459"}), ""));
  } else if (r < 72) {
    s.Passing(n, p, s.rng.Pick(std::vector<int>{5, 11, 15}), 0, 3, 6, "");
  } else if (r < 76) {
    // The one branch that can end the call.
    return Rare(s, n, p);
  } else {
    Misc(s, n, p);
  }
  return false;
}

}  // namespace tw::sim
