/*
 * Converts five fixed-size host records between their bytes and structs with named members. Each
 * record has a constexpr table of offset, codec and member, and its Load and Store walk that table
 * through LoadRecord and StoreRecord. A load fills both raw and the members; a store copies raw
 * out first and writes the members over it, so a changed member wins over raw's old bytes. The
 * user record's conference access entries have no member and are edited in raw directly.
 */
#include "common/host_records.h"

#include <cstring>

#include "common/lecodec.h"
#include "common/record_layout.h"

namespace tw {

namespace {

using namespace layout;

// The layouts, field by field in the order of their bytes; Unowned are the
// host's bytes, kept as the file holds them.
// clang-format off
using N = HostNodeRecord;
// A Text field takes one byte more than its capacity, for the length byte: userName at 1 with
// capacity 30 ends at 32, where secondText begins. The last text runs from 69 to 130, the record's
// size.
constexpr auto kNodeFields = std::tuple{
    Field{0,  Byte{},     &N::status},
    Field{1,  Text{30},   &N::userName},
    Field{32, Text{30},   &N::secondText},
    Field{63, Word{},     &N::speed},
    Field{65, Word{},     &N::argument},
    Field{67, Byte{},     &N::ansi},
    Field{68, Byte{},     &N::modem},
    Field{69, Text{60},   &N::text},
};

using Q = QueueRecord;
// Two fields share offset 3, and the LoadOnly one must stand first, since FirstMisfit checks it
// against the field after it. A stored length of 100 loads as textLength 100 with a text of 72
// bytes; a store then writes 72, taken from text, and ignores textLength.
constexpr auto kQueueFields = std::tuple{
    Field{0, Word{},                          &Q::senderNode},
    Field{2, Byte{},                          &Q::kind},
    Field{3, LoadOnly<Word>{},                &Q::textLength},  // the text's length word as stored
    Field{3, CountedText{Q::kTextCapacity},   &Q::text},
};

using U = UserRecord;
// The closing Unowned entry makes the table reach the record's end: 346 + 3 * 226 = 1024.
constexpr auto kUserFields = std::tuple{
    Field{0,   Text{30},   &U::name},
    Field{31,  Text{30},   &U::address1},
    Field{62,  Text{30},   &U::address2},
    Field{93,  Text{16},   &U::phone2},
    Field{110, Text{16},   &U::phone1},
    Field{127, Text{8},    &U::password},
    Field{136, Text{30},   &U::alias},
    Field{167, Unowned{3}},
    Field{170, Bytes<5>{}, &U::stamp},
    Field{175, Unowned{7}},
    Field{182, Bytes<5>{}, &U::lastVisit},
    Field{187, Unowned{1}},
    Field{188, Word{},     &U::resumeNumber},
    Field{190, Unowned{1}},
    Field{191, Word{},     &U::timeLimit},
    Field{193, Word{},     &U::minutesLastVisit},
    Field{195, Word{},     &U::fileMinutesLastVisit},
    Field{197, Word{},     &U::fileTimeLimit},
    Field{199, Long{},     &U::totalVisits},
    Field{203, Unowned{4}},
    Field{207, Long{},     &U::filesUploaded},
    Field{211, Unowned{4}},
    Field{215, Long{},     &U::filesDownloaded},
    Field{219, Unowned{4}},
    Field{223, Long{},     &U::messagesLeft},
    Field{227, Unowned{4}},
    Field{231, Long{},     &U::messagesRead},
    Field{235, Long{},     &U::messagesDumped},
    Field{239, Long{},     &U::minutesAllVisits},
    Field{243, Unowned{4}},
    Field{247, Long{},     &U::bytesDownloaded},
    Field{251, Unowned{4}},
    Field{255, Long{},     &U::bytesUploaded},
    Field{259, Unowned{16}},
    Field{275, Byte{},     &U::deleted},
    Field{276, Unowned{4}},
    Field{280, Byte{},     &U::language},
    Field{281, Unowned{15}},
    Field{296, Byte{},     &U::smallNumber},
    Field{297, Unowned{49}},
    // The conference access table, read and written in raw by Membership,
    // Access and SetConference.
    Field{U::kAccessOffset, Unowned{U::kAccessEntrySize * U::kConferences}},
};

using F = FileRecord;
// The member's type decides the sign of a Word: bytes FF FF load as -1 into directory but as 65535
// into uploader.
constexpr auto kFileFields = std::tuple{
    Field{0,   Text{12},   &F::name},
    Field{13,  Text{60},   &F::path},
    Field{74,  Text{40},   &F::description},
    Field{115, Byte{},     &F::year},
    Field{116, Byte{},     &F::month},
    Field{117, Byte{},     &F::day},
    Field{118, Byte{},     &F::hour},
    Field{119, Byte{},     &F::minute},
    Field{120, Unowned{1}},
    Field{121, Long{},     &F::size},
    Field{125, Word{},     &F::uploader},
    Field{127, Word{},     &F::receiver},
    Field{129, Long{},     &F::downloads},
    Field{133, Unowned{1}},
    Field{134, Word{},     &F::directory},
    Field{136, Word{},     &F::privateConference},
    Field{138, Unowned{1}},
    Field{139, Word{},     &F::infoMessage},
    Field{141, Byte{},     &F::notify},
    Field{142, Unowned{114}},
};

using M = MessageHeader;
// textPosition is decoded to a rounded integer and encoded anew on a store, so a fraction in the
// file's real does not survive a load and store.
constexpr auto kHeaderFields = std::tuple{
    Field{0,  Word{},     &M::number},
    Field{2,  Byte{},     &M::deletion},
    Field{3,  Byte{},     &M::privacy},
    Field{4,  Word{},     &M::author},
    Field{6,  Word{},     &M::recipient},
    Field{8,  Text{30},   &M::subject},
    Field{39, Bytes<5>{}, &M::written},
    Field{44, Unowned{1}},
    Field{45, Byte{},     &M::readFlag},
    Field{46, Word{},     &M::replyTo},
    Field{48, Word{},     &M::firstReply},
    Field{50, Unowned{2}},
    Field{52, Word{},     &M::lines},
    Field{54, Word{},     &M::textLength},
    Field{56, Real48{},   &M::textPosition},
};
// clang-format on

static_assert(FirstMisfit(kNodeFields, N::kSize) == kFits);
// A gap, an overlap or a wrong total stops the build, so moving or widening a field means
// adjusting its neighbours or the Unowned bytes beside it.
static_assert(FirstMisfit(kQueueFields, Q::kSize) == kFits);
static_assert(FirstMisfit(kUserFields, U::kSize) == kFits);
static_assert(FirstMisfit(kFileFields, F::kSize) == kFits);
static_assert(FirstMisfit(kHeaderFields, M::kSize) == kFits);

template <typename Table, typename Record>
void LoadRecord(const Table& table, Record& r, const uint8_t* b) {
  std::memcpy(r.raw.data(), b, Record::kSize);
  LoadFields(table, b, r);
}
template <typename Table, typename Record>
void StoreRecord(const Table& table, const Record& r, uint8_t* b) {
  // raw must go first: copied after the fields, it would put the old bytes back over changed
  // members. It also supplies the characters beyond a shortened text's length.
  std::memcpy(b, r.raw.data(), Record::kSize);
  StoreFields(table, b, r);
}

// c must lie in 0..225. Entry 225 begins at 346 + 3 * 225 = 1021 and takes the record's last three
// bytes.
size_t AccessEntry(int c) { return UserRecord::kAccessOffset + UserRecord::kAccessEntrySize * static_cast<size_t>(c); }

}  // namespace

void HostNodeRecord::Load(const uint8_t* b) { LoadRecord(kNodeFields, *this, b); }
void HostNodeRecord::Store(uint8_t* b) const { StoreRecord(kNodeFields, *this, b); }
void QueueRecord::Load(const uint8_t* b) { LoadRecord(kQueueFields, *this, b); }
void QueueRecord::Store(uint8_t* b) const { StoreRecord(kQueueFields, *this, b); }
void UserRecord::Load(const uint8_t* b) { LoadRecord(kUserFields, *this, b); }
void UserRecord::Store(uint8_t* b) const { StoreRecord(kUserFields, *this, b); }
void FileRecord::Load(const uint8_t* b) { LoadRecord(kFileFields, *this, b); }
void FileRecord::Store(uint8_t* b) const { StoreRecord(kFileFields, *this, b); }
void MessageHeader::Load(const uint8_t* b) { LoadRecord(kHeaderFields, *this, b); }
void MessageHeader::Store(uint8_t* b) const { StoreRecord(kHeaderFields, *this, b); }

uint16_t UserRecord::Membership(int c) const { return GetU16(raw.data(), AccessEntry(c)); }
uint8_t UserRecord::Access(int c) const { return raw[AccessEntry(c) + 2]; }
// Changes raw alone, so the entry reaches the file's bytes with the next Store, and a Load before
// that replaces it.
void UserRecord::SetConference(int c, uint16_t membership, uint8_t access) {
  PutU16(raw.data(), AccessEntry(c), membership);
  raw[AccessEntry(c) + 2] = access;
}

}  // namespace tw
