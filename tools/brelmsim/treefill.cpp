/*
 * Fills a new host tree with made-up users, messages, file entries and small text files. FillUsers
 * has to run first: it produces the names list, and the position of a name there doubles as that
 * user's record number in the functions that follow. FillMessages also goes back to stored user
 * records to set resume numbers. All of them draw from one Rng passed by reference, so adding,
 * removing or reordering a draw can change the data generated after it. A failure that is checked
 * sets error and returns false at once, leaving what was already written in place.
 */
#include "treefill.h"

#include "common/bytestr.h"
#include "content.h"
#include "platform/files.h"

namespace tw::sim {
namespace {

// Access byte of conference c for generated user i.
uint8_t UserAccess(int i, int c, Rng& rng) {
  // The first matching rule wins, so order matters. User 34 satisfies both i % 7 == 6 and i % 5 ==
  // 4 and gets 0x01, not 0x03. The fixed users 0, 8, 10 and 11 must stay above the modulo rules.
  if (i == 0) return 0x7F;                // the SysOp: everything
  if (c == 5) return i == 11 ? 0x1F : 0;  // SysOp Only: a co-SysOp
  if (i == 11) return 0x1F;               // co-SysOp with S
  if (i == 10 && c == 0) return 0x8F;     // a "+" user
  if (i == 8 && c == 2) return 0x4F;      // O in Programming
  if (i % 7 == 6) return 0x01;            // read only
  if (i % 5 == 4) return 0x03;            // read and write
  if (i % 9 == 3) return 0x05;            // read and upload
  // Only users who match no rule above use up a random draw here.
  return rng.Chance(0.85) ? 0x0F : 0x07;
}

// Builds the record in memory only; FillUsers stores it. Special cases hang on the index i, so a
// given kind of user exists only when enough users are generated.
UserRecord MakeUser(int i, const std::string& name, const HostTreeOptions& o, Rng& rng) {
  UserRecord u;
  u.name = name;
  u.address1 = std::to_string(rng.Range(1, 99)) + " Harbour Street";
  u.address2 = std::to_string(rng.Range(1000, 9999)) + " " + RandomCity(rng);
  u.phone1 = "0" + std::to_string(rng.Range(2, 9)) + "-" + std::to_string(rng.Range(100000, 999999));
  u.phone2 = rng.Chance(0.5) ? u.phone1 : std::string();
  static const std::vector<std::string> pw{"WREN", "SECRET", "BOATS", "HELLO1", "FISH", "AMIGA"};
  u.password = rng.Pick(pw);
  u.alias = i % 4 == 1 ? "Nick" + std::to_string(i) : std::string();
  int year = o.now.year % 100;
  // Adding 99 modulo 100 gives the previous two-digit year without going negative: 24 becomes 23
  // and 0 becomes 99. Days stop at 28 so that the date exists in every month.
  u.stamp = {static_cast<uint8_t>((year + 99) % 100), static_cast<uint8_t>(rng.Range(1, 12)),
             static_cast<uint8_t>(rng.Range(1, 28)), 12, 0};
  u.lastVisit = {static_cast<uint8_t>(year), static_cast<uint8_t>(o.now.month),
                 static_cast<uint8_t>(rng.Range(1, o.now.day)), static_cast<uint8_t>(rng.Range(0, 23)),
                 static_cast<uint8_t>(rng.Range(0, 59))};
  bool fresh = i == 7;  // the one-word guest has never been on
  u.timeLimit = static_cast<int16_t>(i == 0 ? 999 : rng.Pick(std::vector<int>{30, 60, 90, 120}));
  u.minutesLastVisit = static_cast<int16_t>(fresh ? 0 : rng.Range(1, 60));
  u.fileMinutesLastVisit = static_cast<int16_t>(fresh ? 0 : rng.Range(0, 20));
  u.fileTimeLimit = static_cast<int16_t>(rng.Pick(std::vector<int>{0, 0, 30, 60}));
  u.totalVisits = fresh ? 0 : rng.Range(1, i == 0 ? 2000 : 400);
  u.filesUploaded = fresh ? 0 : rng.Range(0, 40);
  u.filesDownloaded = fresh ? 0 : rng.Range(0, 300);
  u.messagesLeft = fresh ? 0 : rng.Range(0, 150);
  u.messagesRead = fresh ? 0 : rng.Range(0, 3000);
  u.messagesDumped = fresh ? 0 : rng.Range(0, 500);
  // The totals are products of the counters above, so they stay 0 for the fresh user. The largest,
  // 300 downloads of 300000 bytes, is 90,000,000 and fits a 32-bit integer.
  u.minutesAllVisits = u.totalVisits * rng.Range(5, 40);
  u.bytesDownloaded = u.filesDownloaded * rng.Range(20000, 300000);
  u.bytesUploaded = u.filesUploaded * rng.Range(20000, 300000);
  u.deleted = IsKilledUser(i, o.users) ? 1 : 0;
  static const std::vector<uint8_t> langs{0, 0, 'N', 0, 'N', 'Y', 0, 'B', 'N', 0};
  // The table repeats every ten users: user 12 takes entry 2, 'N'. User 13 would take entry 3 but
  // is set apart.
  u.language = i == 13 ? static_cast<uint8_t>('D') : langs[static_cast<size_t>(i) % langs.size()];
  u.smallNumber = static_cast<uint8_t>(rng.Range(0, 9));
  // Every slot starts as a non-member, 0xFFFF with no access; the next loop overwrites only the
  // conferences the user belongs to. Slots past the end of Conferences() keep this value.
  for (int c = 0; c < UserRecord::kConferences; ++c) u.SetConference(c, 0xFFFF, 0);
  const int confs = static_cast<int>(Conferences().size());
  for (int c = 0; c < confs; ++c) {
    uint8_t a = UserAccess(i, c, rng);
    // Everyone joins conference 0 and user 0 joins all of them, without a draw. Elsewhere access 0
    // rules membership out, which keeps all but users 0 and 11 out of conference 5; the others
    // join with a chance of 0.7.
    bool member = c == 0 || i == 0 || (a != 0 && rng.Chance(0.7));
    if (member) u.SetConference(c, 0, a);
  }
  return u;
}

}  // namespace

bool FillUsers(const HostFiles& files, const HostTreeOptions& o, Rng& rng, std::vector<std::string>& names,
               std::string& error) {
  SharedFile f, x;
  if (f.Create(files.Tree().UsersDat(), files.Retry()) != kDosOk ||
      x.Create(files.Tree().UsersIdx(), files.Retry()) != kDosOk) {
    error = "cannot create users.dat or users.idx";
    return false;
  }
  // Both files exist but are closed again before AddUser is called, so these handles are not held
  // while records are added.
  f.Close();
  x.Close();
  // At least one name is requested even if o.users is 0 or negative, because the later steps index
  // names and draw from 0 to its size minus 1.
  names = UserNames(o.users < 1 ? 1 : o.users, rng);
  for (size_t i = 0; i < names.size(); ++i) {
    if (files.AddUser(MakeUser(static_cast<int>(i), names[i], o, rng)) < 0) {
      error = "cannot write a user record";
      return false;
    }
  }
  return true;
}

bool FillMessages(const HostFiles& files, const HostTreeOptions& o, Rng& rng, const std::vector<std::string>& names,
                  std::string& error) {
  const auto& confs = Conferences();
  const int users = static_cast<int>(names.size());
  for (size_t c = 0; c < confs.size(); ++c) {
    int conf = static_cast<int>(c);
    for (const char* stem : {"message.", "mindex.", "mtext."})
      if (!CreateEmptyFile(files.Tree().ConferenceFile(stem, conf), files.Retry(), error)) return false;
    // Holds the lines of each message so far, indexed from 0 by m. It starts empty for each
    // conference, so a reply can only quote a message of its own conference.
    std::vector<std::vector<std::string>> texts;
    for (int m = 0; m < o.messages; ++m) {
      MessageHeader h;
      int author = users > 1 ? rng.Range(0, users - 1) : 0;
      // With 5 users, message 6 wraps round to user 1, who then has a second resume. names must
      // not be empty, or this divides by zero.
      if (conf == 8) author = m % users;  // resumes: one per user
      h.author = static_cast<int16_t>(author);
      h.recipient = rng.Chance(0.5) || users < 2 ? -1 : static_cast<int16_t>(rng.Range(0, users - 1));
      h.subject = conf == 8 ? "Resume of " + names[static_cast<size_t>(author)] : RandomSubject(rng);
      int r = rng.Range(0, 99);
      // One draw is split into bands: 0 to 9 gives 2, 10 to 12 gives 1, and the remaining 87 of
      // 100 values give 0. The deletion field below is split the same way, with 90 values giving
      // 0.
      h.privacy = r < 10 ? 2 : r < 13 ? 1 : 0;
      r = rng.Range(0, 99);
      h.deletion = r < 5 ? 1 : r < 8 ? 2 : r < 10 ? 3 : 0;
      h.readFlag = rng.Chance(0.6) ? 1 : 0;
      int year = o.now.year % 100;
      h.written = {static_cast<uint8_t>(year), static_cast<uint8_t>(o.now.month),
                   static_cast<uint8_t>(rng.Range(1, o.now.day)), static_cast<uint8_t>(rng.Range(0, 23)),
                   static_cast<uint8_t>(rng.Range(0, 59))};
      std::vector<std::string> quoted;
      h.replyTo = 0xFFFF;
      if (m > 0 && conf != 8 && rng.Chance(0.4)) {
        int parent = rng.Range(0, m - 1);
        // replyTo counts from 1 while texts counts from 0, and 0xFFFF means no reply. For parent 2
        // this stores 3, and the AddMessage call below turns it back into 2, or passes -1 when
        // there is no parent.
        h.replyTo = static_cast<uint16_t>(parent + 1);
        quoted = texts[static_cast<size_t>(parent)];
        h.subject = Cut("Re: " + h.subject, 30);
      }
      auto lines = RandomMessageLines(rng, quoted, Initials(names[static_cast<size_t>(author)]));
      // Must happen for every message, replies included, or the parent index would pick the wrong
      // text.
      texts.push_back(lines);
      int number = files.AddMessage(conf, h, lines, h.replyTo == 0xFFFF ? -1 : h.replyTo - 1);
      if (number == 0) {
        error = "cannot write conference " + std::to_string(conf);
        return false;
      }
      // Only a resume with deletion 0 is linked. The record is read, changed in one field and
      // written back, so the rest of the user's data survives; if a user has several such resumes,
      // the last one stays linked.
      if (conf == 8 && h.deletion == 0) {
        UserRecord u;
        if (files.ReadUser(author, u)) {
          u.resumeNumber = static_cast<uint16_t>(number);
          files.WriteUser(author, u);
        }
      }
    }
  }
  return true;
}

bool FillFiles(const HostFiles& files, const HostTreeOptions& o, Rng& rng, const std::vector<std::string>& names,
               const std::string& filesDir, const std::string& sep, std::string& error) {
  if (!CreateEmptyFile(files.Tree().Fildir(), files.Retry(), error)) return false;
  const int users = static_cast<int>(names.size());
  const int dirs = static_cast<int>(DirectoryNames().size());
  // The special entries sit at fixed positions 3, 5, 7 and 9, so o.files must be at least 10 to
  // get them all.
  for (int i = 0; i < o.files; ++i) {
    FileRecord f;
    f.name = i == 3 ? std::string() : RandomFileName(rng);  // one killed file
    int d = rng.Range(0, dirs - 1);
    // filesDir is joined without a separator, so it must already end in one. For d = 2 the path is
    // filesDir, then AREA2, then sep.
    f.path = filesDir + "AREA" + std::to_string(d) + sep;
    f.description = RandomFileDescription(rng);
    f.year = static_cast<uint8_t>(o.now.year % 100);
    f.month = static_cast<uint8_t>(rng.Range(1, o.now.month));
    f.day = static_cast<uint8_t>(rng.Range(1, 28));
    f.hour = static_cast<uint8_t>(rng.Range(0, 23));
    f.minute = static_cast<uint8_t>(rng.Range(0, 59));
    f.size = rng.Range(2000, 1500000);
    // File 5 belongs to the killed user. A negative index means there is none and falls back to
    // user 0, since the cast would turn -1 into 65535.
    f.uploader = static_cast<uint16_t>(i == 5 ? KilledUserIndex(users) < 0 ? 0 : KilledUserIndex(users)
                                              : rng.Range(0, users - 1));
    f.receiver = 0;
    f.downloads = rng.Range(0, 120);
    f.directory = static_cast<int16_t>(d);
    if (i == 7) {  // a file sent privately to one user
      // Replaces the directory number set just above, while path still names the AREA directory.
      // The receiver is user 1, or user 0 if nobody else exists.
      f.directory = -1;
      f.receiver = static_cast<uint16_t>(users > 1 ? 1 : 0);
    }
    f.privateConference = static_cast<int16_t>(i == 9 ? 2 : 0);
    // Files 1, 7, 13 and so on point to a message number counted from 1; 0 stands for none. The
    // test on o.messages keeps the range from running from 1 down to 0.
    f.infoMessage = static_cast<int16_t>(i % 6 == 1 && o.messages > 0 ? rng.Range(1, o.messages) : 0);
    f.notify = i % 4 == 0 ? 1 : 0;
    if (!files.AddFile(f)) {
      error = "cannot write fildir";
      return false;
    }
  }
  return true;
}

bool FillExtras(const HostFiles& files, Rng& rng, const std::vector<std::string>& names, std::string& error) {
  const HostTree& t = files.Tree();
  if (!CreateEmptyFile(t.ToSysOpFile(), files.Retry(), error)) return false;
  // The size test is part of the loop condition, so a tree with only one user gets no messages
  // here.
  for (int i = 0; i < 3 && names.size() > 1; ++i)
    files.AppendToSysOp("From " + rng.Pick(names) + ": " + RandomNodeMessage(rng));
  for (int n = 1; n <= t.nodeCount; ++n) {
    // Chat logs go to odd nodes other than our own: with 5 nodes and own node 1, these are nodes 3
    // and 5.
    if (n == t.ownNode || n % 2 == 0) continue;
    files.AppendChatLine(n, "SysOp chat with " + rng.Pick(names) + " on node " + std::to_string(n));
    for (int i = 0; i < 4; ++i)
      files.AppendChatLine(n, i % 2 ? "SysOp: " + RandomSysOpChatLine(rng) : "User : " + RandomChatLine(rng));
  }
  std::string bull = t.Resolve(t.bulletinDir);
  for (int b = 1; b <= 3; ++b)
    if (!WriteWholeFile(bull + "/BULL" + std::to_string(b),
                        "Bulletin " + std::to_string(b) +
                            " of Brelm Harbour\r\n"
                            "Meeting at the cafe every first Saturday.\r\n",
                        error))
      return false;
  std::string wrn = t.Resolve(t.wrnDir);
  // Written only when names has an entry at index 4, that is, with five or more users.
  if (names.size() > 4 && !WriteWholeFile(wrn + "/W4.WRN", "L-MSG: Welcome back!\r\n", error)) return false;
  return true;
}

}  // namespace tw::sim
