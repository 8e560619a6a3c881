// Reading the host's message bases: the index lookup in 32500-entry chunks,
// the header and text display, and the SysOp's moves through the ring of
// written messages and along reply chains.
#include "hostdata/message_reader.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "common/bytestr.h"
#include "common/datetime.h"
#include "common/lecodec.h"
#include "common/program_exit.h"
#include "hostdata/hostdata_room.h"
#include "hostdata/users.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

namespace {

// An entry takes two bytes, so a full chunk is 65000 bytes and the second chunk starts with record
// 32500.
constexpr int64_t kChunkEntries = 32500;
constexpr char kBar = static_cast<char>(179);
// A link field with this value points to no message. 0 means the same, so LinkText tests for both
// and ShowMessage turns this value into 0.
constexpr uint16_t kNone = 0xFFFF;

// A buffer of n bytes, not cleared (it is read into at once); empty when
// the memory is not there.
std::unique_ptr<uint8_t[]> TakeBuffer(size_t n) {
  try {
    return std::make_unique_for_overwrite<uint8_t[]>(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Pads to two digits and lets longer numbers grow: 7 gives "07", 12 gives "12", 123 gives "123".
// ShowMessage turns negative numbers away before a file name is built.
std::string ConferenceText(int c) { return (c < 10 ? "0" : "") + IntToStr(c); }

// Sets the name that the next open of fileNo will use, so it has to run before OpenDataFile for
// each conference.
void NameConferenceFile(HostDataRoom& room, int fileNo, const char* stem, int c) {
  SetDataFileName(room.files, fileNo, room.cfg.dataDir + stem + ConferenceText(c));
}

std::string NotValid(int c) { return "Conference #" + IntToStr(c) + " is not valid"; }

enum class IndexResult { Found, NotFound, NoIndex, NoMemory };

// Finds the message's record (from 0) in the conference's index: the last
// match of the first chunk that has one.
IndexResult FindIndexRecord(HostDataRoom& room, int c, int32_t number, int64_t& record) {
  constexpr size_t kChunkBytes = static_cast<size_t>(kChunkEntries) * 2;
  auto chunk = TakeBuffer(kChunkBytes);
  if (!chunk) return IndexResult::NoMemory;
  NameConferenceFile(room, kFileMsgIndex, "mindex.", c);
  for (int64_t first = 0;; first += kChunkEntries) {
    // One open per chunk keeps the index free for the host between reads.
    SharedFile f;
    // Only a failure at the first chunk means that the conference has no index. Later on, the
    // chunks already read held no match, so the message counts as not found.
    if (!OpenDataFile(room.files, kFileMsgIndex, false, f))
      return first == 0 ? IndexResult::NoIndex : IndexResult::NotFound;
    int64_t got = f.ReadAt(first * 2, chunk.get(), kChunkBytes);
    f.Close();
    if (got <= 0) return IndexResult::NotFound;
    bool found = false;
    // The loop runs on after a match so that the last one wins: matches at entries 5 and 9 give
    // record 9. An odd byte at the end is left out by got / 2.
    for (int64_t i = 0; i < got / 2; ++i)
      if (GetU16(chunk.get(), static_cast<size_t>(i) * 2) == number) {
        record = first + i;
        found = true;
      }
    if (found) return IndexResult::Found;
    // A chunk that is not full is the last one. An index of exactly 32500 entries goes round once
    // more and ends at the empty read above.
    if (got < static_cast<int64_t>(kChunkBytes)) return IndexResult::NotFound;
  }
}

// The names of user records for a message line, read under one open; the
// SysOp's own record shows as "SysOp". A number outside users.dat (a
// broken header) is shown as such rather than stopping the monitor.
std::vector<std::string> MessageUserNames(HostDataRoom& room, std::initializer_list<int32_t> numbers) {
  SharedFile f;
  OpenDataFileOrFail(room.files, kFileUsers, false, f);
  const int64_t count = RecordCountOrFail(room.files, f, UserRecord::kSize);
  std::vector<std::string> names;
  uint8_t buf[UserRecord::kSize];
  // Each number adds exactly one name, in the order given, because ShowHeader picks the names by
  // their place.
  for (int32_t n : numbers) {
    if (n < 0 || n >= count) {
      names.push_back("User #" + IntToStr(n));
      continue;
    }
    // The number was checked against the count above, so a failure here is a real read error and
    // ends the program.
    if (f.ReadRecords(n, UserRecord::kSize, 1, buf) != 1) FatalFileError(room.files, f);
    std::string name = GetShortString(buf, 0, 30);
    // The SysOp is recognised by name, not by record number. sysOpName is stored in upper case, so
    // the name read is raised the same way before the comparison.
    names.push_back(UpCaseNational(name) == room.hostData.sysOpName ? std::string("SysOp") : PlainText(name));
  }
  return names;
}

std::string PrivacyWord(uint8_t privacy) {
  switch (privacy) {
    case 0: return "Public";
    case 1: return "Password";
    // Chr(15) at the end restores the colour that ShowHeader set for the rest of the status line.
    case 2: return Chr(11) + "Private" + Chr(15);
    default: return "";  // values the host may add later have no word here
  }
}

std::string DeletionNote(uint8_t deletion) {
  switch (deletion) {
    case 1: return " (Killed by author)";
    case 2: return " (Killed by SysOp)";
    case 3: return " (Archived)";
    case 4: return " (Moved to another conference)";
    default: return "";
  }
}

std::string LinkText(uint16_t n) { return n == kNone || n == 0 ? std::string("None") : "#" + IntToStr(n); }

void ShowHeader(HostDataRoom& room, int c, const MessageHeader& h) {
  const bool toAll = h.recipient < 0;
  // For a message to all, the negative recipient is replaced by record 0 merely to fill the second
  // place; that name is not shown.
  const auto names = MessageUserNames(room, {h.author, toAll ? 0 : h.recipient});
  const std::string to = toAll ? "All" : names[1];
  const std::string state = toAll ? "-" : h.readFlag != 0 ? "read" : "unread";
  const auto& w = h.written;
  ShowLine(room.window, Chr(10));
  ShowLine(room.window,
           Chr(10) + "From " + Chr(15) + names[0] + Chr(10) + " to " + Chr(15) + to + Chr(10) + " [" + state + "]");
  ShowLine(room.window, Chr(10) + "Conf   : " + Chr(11) + PlainText(room.hostCfg.ConferenceName(c)));
  ShowLine(room.window, Chr(10) + "Subject: " + Chr(12) + PlainText(h.subject));
  ShowLine(room.window, Chr(10) + "Status : " + Chr(15) + PrivacyWord(h.privacy) + DeletionNote(h.deletion) +
                            " - Written " + DateAtTimeText(w[2], w[1], w[0], w[3], w[4]));
  ShowLine(room.window, Frame(Chr(10) + "Info   : " + Chr(15) + "Msg #" + IntToStr(h.number) + " " + kBar +
                              " Reply to = " + LinkText(h.replyTo) + " " + kBar + " First reply = " +
                              LinkText(h.firstReply) + " " + kBar + " Lines = " + IntToStr(h.lines)));
  ShowLine(room.window, Frame(Chr(11) + Repeat(static_cast<char>(196), 76)));
}

// Where the text starts in mtext, or -1 when the header's position is not
// a sensible byte offset (negative, fractional garbage, beyond any file).
int64_t TextPosition(const MessageHeader& h) {
  // The position is a six-byte real at byte 56 of the raw header. The range is tested before
  // rounding, since llround gives no defined result for values that do not fit. A stored 1499.6
  // becomes 1500, and -0.3 becomes 0.
  double v = DecodeReal48(h.raw.data() + 56);
  if (!std::isfinite(v) || v < -0.5 || v > 1.0e15) return -1;
  return static_cast<int64_t>(std::llround(v));
}

// Reads the message's text; false with the error line shown.
bool ReadText(HostDataRoom& room, int c, const MessageHeader& h, std::vector<uint8_t>& text) {
  NameConferenceFile(room, kFileMsgTexts, "mtext.", c);
  SharedFile f;
  if (!OpenDataFile(room.files, kFileMsgTexts, false, f)) {
    ShowError(room.window, "Conference #" + IntToStr(c) + " has invalid message headers");
    return false;
  }
  const std::string invalid = "Conference #" + IntToStr(c) + " has invalid message text";
  const int64_t at = TextPosition(h);
  // A negative length must be refused before the cast to size_t below, which would turn it into a
  // huge size.
  if (h.textLength < 0 || at < 0) {
    ShowError(room.window, invalid);
    return false;
  }
  try {
    text.resize(static_cast<size_t>(h.textLength));
  } catch (const std::bad_alloc&) {
    ShowError(room.window, "Not enough memory to load message text");
    return false;
  }
  // A short read refuses the whole text rather than showing part of it. A length of 0 skips the
  // read and counts as success.
  if (h.textLength > 0 && f.ReadAt(at, text.data(), text.size()) != h.textLength) {
    ShowError(room.window, invalid);
    return false;
  }
  return true;
}

// Colour of a text line: quotes stand out from what the author wrote.
char LineColour(const std::string& line) {
  // The mark may stand in any of the first three places, which leaves room for initials: ">Hi" and
  // "JK>Hi" get colour 2, "J>Hi" gets 3. The bar counts only in places 2 and 3.
  const bool quoted = CharAt(line, 1) == '>' || CharAt(line, 2) == '>' || CharAt(line, 3) == '>' ||
                      CharAt(line, 2) == 179 || CharAt(line, 3) == 179;
  if (!quoted) return 10;
  return CharAt(line, 2) == '>' ? 3 : 2;
}

void ShowText(HostDataRoom& room, const std::vector<uint8_t>& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    // The text is a run of lines, each a length byte followed by its characters. i is moved past
    // the length byte first, so the subtraction below cannot go under zero.
    size_t length = text[i++];
    // A length byte that reaches past the text keeps what is there.
    size_t take = std::min(length, text.size() - i);
    // At most 80 characters are kept, but i moves on by the full take: a line of 100 shows 80, and
    // the next length byte is still found in its right place.
    lines.emplace_back(reinterpret_cast<const char*>(text.data() + i), std::min<size_t>(take, 80));
    i += take;
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    // The last line gets colour 10 even when it looks like a quote.
    char colour = k + 1 == lines.size() ? 10 : LineColour(lines[k]);
    ShowLine(room.window, Chr(colour) + PlainText(lines[k]));
  }
}

bool SlotEmpty(const MessageRing& r, int k) { return r.slots[static_cast<size_t>(k - 1)].number == 0; }

void ShowReadSlot(HostDataRoom& room) {
  MessageRing& r = room.hostData.ring;
  const SavedMessage& s = r.slots[static_cast<size_t>(r.read - 1)];
  if (s.number != 0) {
    ShowMessage(room, s.conference, s.number);
  } else {
    ShowError(room.window, "No more messages saved");
    // Brings the read pointer back to the write slot, so the next move starts from there and not
    // from an empty slot.
    r.read = r.write;
  }
}

}  // namespace

void ShowMessage(HostDataRoom& room, int conference, int32_t number) {
  const int c = conference;
  if (c < 0) {
    ShowError(room.window, NotValid(c));
    return;
  }
  int64_t record = 0;
  // record is set only for Found; the other results show their error and return, which leaves the
  // current message as it was.
  switch (FindIndexRecord(room, c, number, record)) {
    case IndexResult::Found: break;
    case IndexResult::NoMemory: ShowError(room.window, "Not enough memory to read messages"); return;
    case IndexResult::NoIndex: ShowError(room.window, NotValid(c)); return;
    case IndexResult::NotFound: ShowError(room.window, "Message not found"); return;
  }
  NameConferenceFile(room, kFileMsgHeaders, "message.", c);
  SharedFile f;
  if (!OpenDataFile(room.files, kFileMsgHeaders, false, f)) {
    ShowError(room.window, NotValid(c));
    return;
  }
  uint8_t raw[MessageHeader::kSize];
  // The index and the header file run in parallel: the place of the entry in the index is the
  // record number here.
  if (f.ReadRecords(record, MessageHeader::kSize, 1, raw) != 1) {
    ShowError(room.window, "Invalid message number in conference");
    return;
  }
  f.Close();
  MessageHeader h;
  h.Load(raw);

  // Set before the text is read, so that moves along the reply chain work even when the text turns
  // out invalid. The number matched a 16-bit index entry, so the cast loses nothing.
  MessageRing& r = room.hostData.ring;
  r.currentConference = c;
  r.currentNumber = static_cast<uint16_t>(number);
  r.currentReplyTo = h.replyTo == kNone ? 0 : h.replyTo;
  r.currentFirstReply = h.firstReply == kNone ? 0 : h.firstReply;

  ShowHeader(room, c, h);
  std::vector<uint8_t> text;
  if (ReadText(room, c, h, text)) ShowText(room, text);
  ShowSeparator(room.window);
  ShowLine(room.window, Chr(10));
}

void ShowNextSavedMessage(HostDataRoom& room) {
  MessageRing& r = room.hostData.ring;
  r.read = r.read >= 100 ? 1 : r.read + 1;
  // An empty slot is taken as the end of the filled part: with slots 1 to 7 in use, the step from
  // 7 reaches 8 and goes to 1.
  if (SlotEmpty(r, r.read)) r.read = 1;
  ShowReadSlot(room);
}

void ShowPreviousSavedMessage(HostDataRoom& room) {
  MessageRing& r = room.hostData.ring;
  r.read = r.read <= 1 ? 100 : r.read - 1;
  // Stepping back from slot 1 reaches 100, which is empty until the ring has filled; the pointer
  // then goes to the write slot instead.
  if (SlotEmpty(r, r.read)) r.read = r.write;
  ShowReadSlot(room);
}

void ShowCurrentMessageAgain(HostDataRoom& room) {
  const MessageRing& r = room.hostData.ring;
  if (r.currentNumber == 0)
    ShowError(room.window, "There is no current message");
  else
    ShowMessage(room, r.currentConference, r.currentNumber);
}

// A message that is shown becomes the current one, so repeated calls climb the chain one reply
// link at a time.
void ShowReferencedMessage(HostDataRoom& room) {
  const MessageRing& r = room.hostData.ring;
  if (r.currentNumber == 0 || r.currentReplyTo == 0)
    ShowError(room.window, "Message is not a reply");
  else
    ShowMessage(room, r.currentConference, r.currentReplyTo);
}

void ShowReplyMessage(HostDataRoom& room) {
  const MessageRing& r = room.hostData.ring;
  if (r.currentNumber == 0 || r.currentFirstReply == 0)
    ShowError(room.window, "There are no replies");
  else
    ShowMessage(room, r.currentConference, r.currentFirstReply);
}

void ResetMessagePointer(HostDataRoom& room) { room.hostData.ring.read = room.hostData.ring.write; }

void ShowResume(HostDataRoom& room, const std::string& name) {
  // The near match (or the name as typed) is offered again.
  std::string again = room.promptLine.state.input;
  // A negative result means that no user was settled on, and the prompt is opened again with the
  // text in again.
  const int32_t n = FindUser(room, name, true, &again);
  if (n < 0) {
    StartPrompt(room.promptLine, 11, "Show resum" + Chr(138) + " for which user: " + kUpperCaseMark, 30, again);
    return;
  }
  // u refers to lastRead itself, so the record stays there after the call.
  UserRecord& u = room.hostData.lastRead;
  ReadUserRecord(room.users, n, u);
  if (u.resumeNumber != 0) {
    ShowMessage(room, room.cfg.resumeConference, u.resumeNumber);
    return;
  }
  ShowLine(room.window, Chr(12));
  ShowLine(room.window, Chr(14) + PlainText(name) + Chr(12) + " has not left a resum" + Chr(138));
  ShowLine(room.window, Chr(12));
}

}  // namespace tw
