// Record layouts against bytes placed by hand at their offsets, so that a
// wrong offset cannot hide behind a reader and a writer that share it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/host_config.h"
#include "common/host_records.h"
#include "common/lecodec.h"

namespace tw {
namespace {

// Writes a short string by hand: the length at the offset, then the characters without a closing
// zero. The bytes behind it keep their filling, and the caller must leave room in b.
void PutText(std::vector<uint8_t>& b, size_t off, const char* s) {
  b[off] = static_cast<uint8_t>(std::strlen(s));
  std::memcpy(b.data() + off + 1, s, std::strlen(s));
}

TEST(HostNodeRecord, FieldsAtTheirOffsetsAndForeignBytesKept) {
  // The filling AA marks the bytes no field sets, so it shows later whether they were carried
  // along.
  std::vector<uint8_t> b(HostNodeRecord::kSize, 0xAA);
  b[0] = 3;
  PutText(b, 1, "John Doe");
  PutText(b, 32, "Brelm BBS");
  b[63] = 0x60;
  b[64] = 0x09;  // 2400
  b[65] = 0xFE;
  b[66] = 0xFF;  // -2
  b[67] = 1;
  b[68] = 0;
  PutText(b, 69, "NUL");
  HostNodeRecord r;
  r.Load(b.data());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.userName, "John Doe");
  EXPECT_EQ(r.secondText, "Brelm BBS");
  EXPECT_EQ(r.speed, 2400);
  EXPECT_EQ(r.argument, -2);
  EXPECT_EQ(r.ansi, 1);
  EXPECT_EQ(r.text, "NUL");
  r.userName = "Al";
  // The target starts out as zeros, so any old byte found in it must come from what the record
  // kept at Load.
  std::vector<uint8_t> out(HostNodeRecord::kSize);
  r.Store(out.data());
  EXPECT_EQ(out[1], 2);
  // "Al" takes bytes 2 and 3; byte 4 still has the h of "John Doe".
  EXPECT_EQ(out[4], b[4]) << "bytes after the name's length survive";
  // Byte 129 is the last one of the text field, which starts at 69 with a length byte and 60
  // characters. "NUL" ends at byte 72, so the filling behind it must survive.
  EXPECT_EQ(out[129], 0xAA);
}

TEST(QueueRecord, LengthAboveCapacityIsCut) {
  std::vector<uint8_t> b(QueueRecord::kSize, 'x');
  // Every byte behind the header is a letter, so a text read past its 72 bytes would show as a
  // longer string.
  b[0] = 7;
  b[1] = 1;  // sender 263: only the low byte names a node
  b[2] = 255;
  // The length is a two-byte number at 3 and 4, unlike the one-byte lengths of the short strings.
  // 200 is cut to the 72 bytes a text can hold, and the text itself starts at 5.
  b[3] = 200;
  b[4] = 0;
  QueueRecord q;
  q.Load(b.data());
  EXPECT_EQ(q.senderNode, 263);
  EXPECT_EQ(q.kind, 255);
  EXPECT_EQ(q.text.size(), 72u);
  q.text = "hi";
  q.Store(b.data());
  EXPECT_EQ(b[3], 2);
  EXPECT_EQ(b[4], 0);
  EXPECT_EQ(b[5], 'h');
}

TEST(UserRecord, FieldsAtTheirOffsets) {
  std::vector<uint8_t> b(UserRecord::kSize, 0);
  PutText(b, 0, "SYSOP NAME");
  PutText(b, 93, "555-2");
  PutText(b, 110, "555-1");
  PutText(b, 127, "SECRET");
  b[188] = 12;
  b[197] = 60;
  b[199] = 0x10;
  b[200] = 0x27;  // 10000 visits
  b[255] = 1;
  b[256] = 1;  // 257 bytes uploaded
  b[275] = 1;
  b[280] = 'N';
  b[296] = 9;
  // Conference entries start at 346 and take three bytes each, a two-byte membership and an access
  // byte. Conference 5 is therefore at 361 to 363.
  b[346 + 3 * 5] = 0xFF;
  b[346 + 3 * 5 + 1] = 0xFF;
  b[346 + 3 * 5 + 2] = 0x21;
  UserRecord u;
  u.Load(b.data());
  EXPECT_EQ(u.name, "SYSOP NAME");
  EXPECT_EQ(u.phone2, "555-2");
  EXPECT_EQ(u.phone1, "555-1");
  EXPECT_EQ(u.password, "SECRET");
  EXPECT_EQ(u.resumeNumber, 12);
  EXPECT_EQ(u.fileTimeLimit, 60);
  EXPECT_EQ(u.totalVisits, 10000);
  EXPECT_EQ(u.bytesUploaded, 257);
  EXPECT_EQ(u.deleted, 1);
  EXPECT_EQ(u.language, 'N');
  EXPECT_EQ(u.smallNumber, 9);
  EXPECT_EQ(u.Membership(5), 65535);
  EXPECT_EQ(u.Access(5), 0x21);
  // Changes conference 0 alone. Its access byte is at 346 + 2 and becomes 3, the two rights
  // together, while byte 346 + 17, the access byte of conference 5, must keep 21 hex.
  u.SetConference(0, 0, kAccessR | kAccessW);
  std::vector<uint8_t> out(UserRecord::kSize);
  u.Store(out.data());
  EXPECT_EQ(out[346 + 2], 3);
  EXPECT_EQ(out[346 + 17], 0x21);
}

TEST(FileRecordAndHeader, FieldsAtTheirOffsets) {
  std::vector<uint8_t> b(FileRecord::kSize, 0);
  PutText(b, 0, "ABC.ZIP");
  PutText(b, 13, "C:\\FILES\\");
  PutText(b, 74, "A file");
  b[115] = 94;
  b[116] = 3;
  b[117] = 5;
  b[118] = 9;
  b[119] = 7;
  b[121] = 0x00;
  b[122] = 0x10;  // 4096
  b[125] = 3;
  b[127] = 4;
  b[129] = 2;
  // Both bytes at FF read as -1, because directory and infoMessage are signed.
  b[134] = 0xFF;
  b[135] = 0xFF;
  b[136] = 2;
  b[139] = 0xFF;
  b[140] = 0xFF;
  b[141] = 1;
  FileRecord f;
  f.Load(b.data());
  EXPECT_EQ(f.name, "ABC.ZIP");
  EXPECT_EQ(f.path, "C:\\FILES\\");
  EXPECT_EQ(f.description, "A file");
  EXPECT_EQ(f.year, 94);
  EXPECT_EQ(f.minute, 7);
  EXPECT_EQ(f.size, 4096);
  EXPECT_EQ(f.uploader, 3);
  EXPECT_EQ(f.receiver, 4);
  EXPECT_EQ(f.downloads, 2);
  EXPECT_EQ(f.directory, -1);
  EXPECT_EQ(f.privateConference, 2);
  EXPECT_EQ(f.infoMessage, -1);
  EXPECT_EQ(f.notify, 1);

  std::vector<uint8_t> h(MessageHeader::kSize, 0);
  // 3039 hex is 12345, low byte first.
  h[0] = 0x39;
  h[1] = 0x30;  // 12345
  h[2] = 2;
  h[3] = 1;
  h[4] = 5;
  h[6] = 0xFF;
  h[7] = 0xFF;
  PutText(h, 8, "Hello");
  h[39] = 94;
  h[43] = 59;
  h[45] = 1;
  h[46] = 0xFF;
  h[47] = 0xFF;
  h[48] = 7;
  h[52] = 3;
  h[54] = 40;
  // The text position is a six-byte real. Its first byte is the exponent, biased by 129 for the
  // value 1.0, so 10 more gives 2 to the power of 10 with an empty mantissa.
  h[56] = 129 + 10;  // 1024.0
  MessageHeader m;
  m.Load(h.data());
  EXPECT_EQ(m.number, 12345);
  EXPECT_EQ(m.deletion, 2);
  EXPECT_EQ(m.privacy, 1);
  EXPECT_EQ(m.author, 5);
  EXPECT_EQ(m.recipient, -1);
  EXPECT_EQ(m.subject, "Hello");
  EXPECT_EQ(m.written[4], 59);
  // The same two FF bytes give 65535 here and -1 for the recipient above: message numbers are
  // unsigned, user numbers signed.
  EXPECT_EQ(m.replyTo, 0xFFFF);
  EXPECT_EQ(m.firstReply, 7);
  EXPECT_EQ(m.lines, 3);
  EXPECT_EQ(m.textLength, 40);
  EXPECT_EQ(m.textPosition, 1024);
}

TEST(HostConfigRecord, FieldsAtTheirOffsets) {
  HostConfigRecord h;
  // The configuration record has no load step; Data hands out its own bytes, and the getters read
  // from them directly.
  uint8_t* b = h.Data();
  b[1] = 'B';
  b[6] = 5;
  std::memcpy(b + 7, "Brelm", 5);
  b[327] = 12;
  // Names take 31 bytes each, a length and up to 30 characters. Conferences 0 to 75 lie in the
  // table at 1225.
  b[1225 + 31 * 3] = 4;
  std::memcpy(b + 1225 + 31 * 3 + 1, "Chat", 4);
  // From conference 76 on a second table is used, but its index is still the full conference
  // number: number 80 is at 11769 + 31 * 80, not at the fifth place of the table.
  b[11769 + 31 * 80] = 3;
  std::memcpy(b + 11769 + 31 * 80 + 1, "Far", 3);
  // The flags are split in the same way, one byte per conference: number 2 from the first table,
  // number 100 from the second.
  b[3581 + 2] = 0x80;
  b[18699 + 100] = 0x88;
  // Directory names have two tables as well, and here the change comes at 100. Number 120 is again
  // counted from the table's base and not from its first used entry.
  b[3885 + 31 * 2] = 4;
  std::memcpy(b + 3885 + 31 * 2 + 1, "Dir2", 4);
  b[6033 + 31 * 120] = 4;
  std::memcpy(b + 6033 + 31 * 120 + 1, "D120", 4);
  EXPECT_EQ(h.FormatMark(), 'B');
  EXPECT_EQ(h.BbsName(), "Brelm");
  EXPECT_EQ(h.HighestConference(), 12);
  EXPECT_EQ(h.ConferenceName(3), "Chat");
  EXPECT_EQ(h.ConferenceName(80), "Far");
  EXPECT_EQ(h.ConferenceFlags(2), 0x80);
  EXPECT_EQ(h.ConferenceFlags(100), 0x88);
  EXPECT_EQ(h.DirectoryName(2), "Dir2");
  EXPECT_EQ(h.DirectoryName(120), "D120");
  // Conference 3 already has this name, so the search meets it twice.
  h.SetConferenceName(7, "Chat");
  EXPECT_EQ(h.FindConference("Chat"), 7) << "the last equal name wins";
  EXPECT_EQ(h.FindConference("None"), -1);
}

// Bytes that differ from each neighbour, so that a field read from the
// offset of another of its width shows a wrong value.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> b(size);
  // Neighbouring bytes differ by 7, as in 3, 10, 17. Since 7 is odd, a value comes back only after
  // 256 bytes, so two offsets less than that apart never hold the same byte.
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  return b;
}

// Every field, the ones of the cases above included, against its
// documented offset: a field mapped to the member of its neighbour would
// hide behind a load and a store that share one table.
TEST(RecordLayouts, EveryFieldIsReadFromItsDocumentedOffset) {
  {
    const std::vector<uint8_t> b = Pattern(HostNodeRecord::kSize);
    HostNodeRecord r;
    r.Load(b.data());
    const uint8_t* p = b.data();
    EXPECT_EQ(r.status, p[0]);
    // The pattern also lands on length bytes, where it often exceeds the capacity; both sides then
    // limit it in the same way, so the capacity given here matters as much as the offset.
    EXPECT_EQ(r.userName, GetShortString(p, 1, 30));
    EXPECT_EQ(r.secondText, GetShortString(p, 32, 30));
    EXPECT_EQ(r.speed, GetU16(p, 63));
    EXPECT_EQ(r.argument, GetI16(p, 65));
    EXPECT_EQ(r.ansi, p[67]);
    EXPECT_EQ(r.modem, p[68]);
    EXPECT_EQ(r.text, GetShortString(p, 69, 60));
  }
  {
    const std::vector<uint8_t> b = Pattern(UserRecord::kSize);
    UserRecord u;
    u.Load(b.data());
    const uint8_t* p = b.data();
    EXPECT_EQ(u.name, GetShortString(p, 0, 30));
    EXPECT_EQ(u.address1, GetShortString(p, 31, 30));
    EXPECT_EQ(u.address2, GetShortString(p, 62, 30));
    EXPECT_EQ(u.phone2, GetShortString(p, 93, 16));
    EXPECT_EQ(u.phone1, GetShortString(p, 110, 16));
    EXPECT_EQ(u.password, GetShortString(p, 127, 8));
    EXPECT_EQ(u.alias, GetShortString(p, 136, 30));
    // Checking the first and the fifth byte fixes both the start and the direction of the five
    // date and time bytes.
    EXPECT_EQ(u.stamp[0], p[170]);
    EXPECT_EQ(u.stamp[4], p[174]);
    EXPECT_EQ(u.lastVisit[0], p[182]);
    EXPECT_EQ(u.lastVisit[4], p[186]);
    EXPECT_EQ(u.resumeNumber, GetU16(p, 188));
    // Byte 190 belongs to no field tested here; the limit starts at 191, not directly behind the
    // resume number.
    EXPECT_EQ(u.timeLimit, GetI16(p, 191));
    EXPECT_EQ(u.minutesLastVisit, GetI16(p, 193));
    EXPECT_EQ(u.fileMinutesLastVisit, GetI16(p, 195));
    EXPECT_EQ(u.fileTimeLimit, GetI16(p, 197));
    EXPECT_EQ(u.totalVisits, GetI32(p, 199));
    // The counters are four bytes wide, but many stand eight bytes apart, so an offset cannot be
    // worked out from the width of the field before it.
    EXPECT_EQ(u.filesUploaded, GetI32(p, 207));
    EXPECT_EQ(u.filesDownloaded, GetI32(p, 215));
    EXPECT_EQ(u.messagesLeft, GetI32(p, 223));
    EXPECT_EQ(u.messagesRead, GetI32(p, 231));
    EXPECT_EQ(u.messagesDumped, GetI32(p, 235));
    EXPECT_EQ(u.minutesAllVisits, GetI32(p, 239));
    EXPECT_EQ(u.bytesDownloaded, GetI32(p, 247));
    EXPECT_EQ(u.bytesUploaded, GetI32(p, 255));
    EXPECT_EQ(u.deleted, p[275]);
    EXPECT_EQ(u.language, p[280]);
    EXPECT_EQ(u.smallNumber, p[296]);
    // Conference 225 is the highest one checked. Its entry starts at 346 + 675 = 1021, and its
    // access byte is byte 1023.
    EXPECT_EQ(u.Membership(225), GetU16(p, 346 + 3 * 225));
    EXPECT_EQ(u.Access(225), p[346 + 3 * 225 + 2]);
  }
  {
    const std::vector<uint8_t> b = Pattern(FileRecord::kSize);
    FileRecord f;
    f.Load(b.data());
    const uint8_t* p = b.data();
    EXPECT_EQ(f.name, GetShortString(p, 0, 12));
    EXPECT_EQ(f.path, GetShortString(p, 13, 60));
    EXPECT_EQ(f.description, GetShortString(p, 74, 40));
    EXPECT_EQ(f.year, p[115]);
    EXPECT_EQ(f.month, p[116]);
    EXPECT_EQ(f.day, p[117]);
    EXPECT_EQ(f.hour, p[118]);
    EXPECT_EQ(f.minute, p[119]);
    // The size starts at 121, one byte after the end of the minute at 119; assuming packed fields
    // would read it wrongly.
    EXPECT_EQ(f.size, GetI32(p, 121));
    EXPECT_EQ(f.uploader, GetU16(p, 125));
    EXPECT_EQ(f.receiver, GetU16(p, 127));
    EXPECT_EQ(f.downloads, GetI32(p, 129));
    EXPECT_EQ(f.directory, GetI16(p, 134));
    EXPECT_EQ(f.privateConference, GetI16(p, 136));
    EXPECT_EQ(f.infoMessage, GetI16(p, 139));
    EXPECT_EQ(f.notify, p[141]);
  }
  {
    const std::vector<uint8_t> b = Pattern(MessageHeader::kSize);
    MessageHeader m;
    m.Load(b.data());
    const uint8_t* p = b.data();
    EXPECT_EQ(m.number, GetU16(p, 0));
    EXPECT_EQ(m.deletion, p[2]);
    EXPECT_EQ(m.privacy, p[3]);
    EXPECT_EQ(m.author, GetI16(p, 4));
    EXPECT_EQ(m.recipient, GetI16(p, 6));
    EXPECT_EQ(m.subject, GetShortString(p, 8, 30));
    EXPECT_EQ(m.written[0], p[39]);
    EXPECT_EQ(m.written[4], p[43]);
    EXPECT_EQ(m.readFlag, p[45]);
    EXPECT_EQ(m.replyTo, GetU16(p, 46));
    EXPECT_EQ(m.firstReply, GetU16(p, 48));
    EXPECT_EQ(m.lines, GetI16(p, 52));
    EXPECT_EQ(m.textLength, GetI16(p, 54));
    // Goes through the same rounding as the record, since the pattern need not decode to a whole
    // number.
    EXPECT_EQ(m.textPosition, DecodeReal48Rounded(p + 56));
  }
  {
    const std::vector<uint8_t> b = Pattern(HostConfigRecord::kSize);
    HostConfigRecord h;
    // Filling the record through Data takes the place of Load in the blocks above.
    std::copy(b.begin(), b.end(), h.Data());
    const uint8_t* p = b.data();
    EXPECT_EQ(h.FormatMark(), static_cast<char>(p[1]));
    EXPECT_EQ(h.BbsName(), GetShortString(p, 6, 16));
    EXPECT_EQ(h.HighestConference(), GetU16(p, 327));
    EXPECT_EQ(h.DataDir(), GetShortString(p, 339, 40));
    EXPECT_EQ(h.BulletinDir(), GetShortString(p, 524, 60));
    EXPECT_EQ(h.UncountedPath(), GetShortString(p, 585, 60));
    EXPECT_EQ(h.LogPath(), GetShortString(p, 646, 60));
    EXPECT_EQ(h.ToSysOpPath(), GetShortString(p, 707, 40));
    EXPECT_EQ(h.NodesFilePath(), GetShortString(p, 768, 40));
    EXPECT_EQ(h.LogFileCount(), GetU16(p, 892));
    // 75 and 76 are the two sides of the change between the tables. The first table ends at byte
    // 3580, just before the flags at 3581, so reading conference 76 from it would return flag
    // bytes as a name.
    EXPECT_EQ(h.ConferenceName(75), GetShortString(p, 1225 + 31 * 75, 30));
    EXPECT_EQ(h.ConferenceName(76), GetShortString(p, 11769 + 31 * 76, 30));
    EXPECT_EQ(h.ConferenceName(225), GetShortString(p, 11769 + 31 * 225, 30));
    EXPECT_EQ(h.ConferenceFlags(75), p[3581 + 75]);
    // The second name table ends with conference 225 at byte 18774, and this flag is the byte
    // right behind it.
    EXPECT_EQ(h.ConferenceFlags(76), p[18699 + 76]);
    EXPECT_EQ(h.ConferenceFlags(225), p[18699 + 225]);
    // Directly follows the flag of conference 75 at 3656; taking conference 76 from the first
    // table would return this field.
    EXPECT_EQ(h.SearchConference(), p[3657]);
    // 99 is the last directory of the first table and 100 the first of the second, at 6033 + 3100
    // = 9133.
    EXPECT_EQ(h.DirectoryName(99), GetShortString(p, 3885 + 31 * 99, 30));
    EXPECT_EQ(h.DirectoryName(100), GetShortString(p, 6033 + 31 * 100, 30));
    EXPECT_EQ(h.QueueDir(), GetShortString(p, 8416, 40));
    EXPECT_EQ(h.ExcludedConference(), GetU16(p, 8481));
    EXPECT_EQ(h.OneLineMessageDir(), GetShortString(p, 9065, 60));
  }
}

}  // namespace
}  // namespace tw
