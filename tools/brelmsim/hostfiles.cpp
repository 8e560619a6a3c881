/*
 * Reads and changes the shared data files of a host tree: users, nodes, queues, logs, messages and
 * the file list. Each operation opens what it needs afresh and keeps no counts or records between
 * calls, so it sees what other programs have written. Plain reads deny writers, while changes made
 * here directly deny all other access, so that a count and the write based on it belong together.
 * Fixed-size records pass through a byte buffer by Load and Store. Several files describe the same
 * thing by position, so their record numbers must stay in step.
 */
#include "hostfiles.h"

#include <fstream>

#include "common/bytestr.h"
#include "common/lecodec.h"
#include "common/name_key.h"

namespace tw::sim {

// Counts deleted users too, since they keep their records. -1 means the file could not be opened,
// which is not the same as 0 users.
int HostFiles::UserCount() const {
  SharedFile f;
  if (f.Open(tree_.UsersDat(), ShareMode::ReadDenyWrite, retry_) != kDosOk) return -1;
  return static_cast<int>(f.RecordCount(UserRecord::kSize));
}

// n counts from 0. u is only touched once a whole record has been read, so it keeps its old
// contents on failure.
bool HostFiles::ReadUser(int n, UserRecord& u) const {
  SharedFile f;
  if (f.Open(tree_.UsersDat(), ShareMode::ReadDenyWrite, retry_) != kDosOk) return false;
  uint8_t b[UserRecord::kSize];
  if (f.ReadRecords(n, UserRecord::kSize, 1, b) != 1) return false;
  u.Load(b);
  return true;
}

bool HostFiles::WriteUser(int n, const UserRecord& u) const {
  SharedFile f;
  if (f.Open(tree_.UsersDat(), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return false;
  uint8_t b[UserRecord::kSize];
  u.Store(b);
  return f.WriteRecord(n, UserRecord::kSize, b);
}

// Searches the key index first and reads a user record only where the key matches. Different names
// can share a key, so the full name decides, compared in upper case on both sides. A deleted user
// with the same name is passed over and the search goes on. -1 stands for not found as well as for
// an index that could not be read.
int HostFiles::FindUser(const std::string& name) const {
  std::vector<uint8_t> idx;
  {
    // This object ends with the block, before ReadUser opens the user file.
    SharedFile f;
    if (f.Open(tree_.UsersIdx(), ShareMode::ReadDenyWrite, retry_) != kDosOk) return -1;
    int64_t size = f.Size();
    if (size <= 0) return -1;
    idx.resize(static_cast<size_t>(size));
    if (f.ReadAt(0, idx.data(), idx.size()) != size) return -1;
  }
  std::string wanted = UpCaseNational(name);
  uint16_t key = HostNameKey(wanted);
  // Each key takes two bytes, so offset 18 belongs to user 9. An odd byte at the end is ignored.
  for (size_t i = 0; i + 1 < idx.size(); i += 2) {
    if (GetU16(idx.data(), i) != key) continue;
    UserRecord u;
    if (!ReadUser(static_cast<int>(i / 2), u)) continue;
    if (u.deleted == 0 && UpCaseNational(u.name) == wanted) return static_cast<int>(i / 2);
  }
  return -1;
}

// The new number is the record count, read and used under one exclusive open, so two programs
// adding at once cannot take the same number. The record is written before its key, so the key
// points at a user that already exists.
int HostFiles::AddUser(const UserRecord& u) const {
  int n;
  {
    SharedFile f;
    if (f.Open(tree_.UsersDat(), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return -1;
    n = static_cast<int>(f.RecordCount(UserRecord::kSize));
    uint8_t b[UserRecord::kSize];
    u.Store(b);
    if (!f.WriteRecord(n, UserRecord::kSize, b)) return -1;
  }
  SharedFile x;
  if (x.Open(tree_.UsersIdx(), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return -1;
  uint8_t k[2];
  PutU16(k, 0, HostNameKey(u.name));
  // The key goes to the user's own place instead of the end of the index: user 12 has bytes 24 and
  // 25.
  return x.WriteAt(static_cast<int64_t>(n) * 2, k, 2) ? n : -1;
}

// Nodes count from 1 but records from 0, so node 3 is record 2. WriteNode uses the same shift.
bool HostFiles::ReadNode(int node, HostNodeRecord& r) const {
  SharedFile f;
  if (f.Open(tree_.NodesFile(), ShareMode::ReadDenyWrite, retry_) != kDosOk) return false;
  uint8_t b[HostNodeRecord::kSize];
  if (f.ReadRecords(node - 1, HostNodeRecord::kSize, 1, b) != 1) return false;
  r.Load(b);
  return true;
}

bool HostFiles::WriteNode(int node, const HostNodeRecord& r) const {
  SharedFile f;
  if (f.Open(tree_.NodesFile(), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return false;
  uint8_t b[HostNodeRecord::kSize];
  r.Store(b);
  return f.WriteRecord(node - 1, HostNodeRecord::kSize, b);
}

// Only a missing file is created; any other open error, such as a lock held too long, is a
// failure. The data must already have its full record size, as nothing is padded here.
bool HostFiles::AppendRecord(const std::string& path, const void* data, size_t n) const {
  SharedFile f;
  int r = f.Open(path, ShareMode::ReadWriteDenyAll, retry_);
  if (r == kDosFileNotFound) r = f.Create(path, retry_);
  if (r != kDosOk) return false;
  return f.Append(data, n);
}

bool HostFiles::AppendQueue(int toNode, int fromNode, uint8_t kind, const std::string& text) const {
  QueueRecord q;
  q.senderNode = static_cast<uint16_t>(fromNode);
  q.kind = kind;
  q.text = text.substr(0, QueueRecord::kTextCapacity);
  // Taken from the cut text, so the stored length never exceeds the capacity.
  q.textLength = static_cast<uint16_t>(q.text.size());
  uint8_t b[QueueRecord::kSize];
  q.Store(b);
  return AppendRecord(tree_.QueueFile(toNode), b, sizeof b);
}

// The file stays exclusively open from the read to the truncation; otherwise a record appended in
// between would be wiped unread. A missing file is an empty queue and counts as success.
bool HostFiles::DrainQueue(int node, std::vector<QueueRecord>& out) const {
  out.clear();
  SharedFile f;
  int r = f.Open(tree_.QueueFile(node), ShareMode::ReadWriteDenyAll, retry_);
  if (r == kDosFileNotFound) return true;
  if (r != kDosOk) return false;
  int64_t n = f.RecordCount(QueueRecord::kSize);
  if (n <= 0) return n == 0;
  std::vector<uint8_t> buf(static_cast<size_t>(n) * QueueRecord::kSize);
  if (f.ReadRecords(0, QueueRecord::kSize, n, buf.data()) != n) return false;
  for (int64_t i = 0; i < n; ++i) {
    QueueRecord q;
    q.Load(buf.data() + i * static_cast<int64_t>(QueueRecord::kSize));
    out.push_back(q);
  }
  return f.Truncate(0);
}

bool HostFiles::AppendLog(int node, const std::string& time, const std::string& text) const {
  // The line end comes on top of the width: 70 + 2 bytes. AppendToSysOp adds no line end, its 72
  // are the whole record.
  std::string line = PadCut(time + " " + text, 70) + "\r\n";
  return AppendRecord(tree_.LogFile(node), line.data(), line.size());
}

bool HostFiles::AppendChatLine(int node, const std::string& line) const {
  return AppendTextLine(tree_.ChatFile(node), line, retry_) == kDosOk;
}

bool HostFiles::AppendToSysOp(const std::string& text) const {
  std::string rec = PadCut(text, 72);
  return AppendRecord(tree_.ToSysOpFile(), rec.data(), rec.size());
}

// Unlike UserCount, a file that cannot be opened gives 0, so such a conference looks empty.
int HostFiles::MessageCount(int c) const {
  SharedFile f;
  if (f.Open(tree_.ConferenceFile("message.", c), ShareMode::ReadDenyWrite, retry_) != kDosOk) return 0;
  return static_cast<int>(f.RecordCount(MessageHeader::kSize));
}

bool HostFiles::ReadMessageHeader(int c, int index, MessageHeader& h) const {
  SharedFile f;
  if (f.Open(tree_.ConferenceFile("message.", c), ShareMode::ReadDenyWrite, retry_) != kDosOk) return false;
  uint8_t b[MessageHeader::kSize];
  if (f.ReadRecords(index, MessageHeader::kSize, 1, b) != 1) return false;
  h.Load(b);
  return true;
}

// Undoes the packing of AddMessage: a length byte, then that many characters. The bytes 2, 'H',
// 'i', 0 give "Hi" and a blank line. If the file ends early, the last line comes out shorter.
std::vector<std::string> HostFiles::ReadMessageLines(int c, const MessageHeader& h) const {
  std::vector<std::string> lines;
  SharedFile f;
  if (f.Open(tree_.ConferenceFile("mtext.", c), ShareMode::ReadDenyWrite, retry_) != kDosOk) return lines;
  std::string text(static_cast<size_t>(h.textLength < 0 ? 0 : h.textLength), '\0');
  int64_t got = f.ReadAt(h.textPosition, text.data(), text.size());
  if (got < 0) return lines;
  text.resize(static_cast<size_t>(got));
  for (size_t i = 0; i < text.size();) {
    // Without the cast a length above 127 could turn negative where char is signed, and then into
    // a huge size.
    size_t len = static_cast<uint8_t>(text[i]);
    lines.push_back(text.substr(i + 1, len));
    i += len + 1;
  }
  return lines;
}

// Returns the new message number, or 0 on failure. All three files are held exclusively together,
// so the number, the text position and the index entry fit each other. parentHint is a record
// index, not a message number, and merely saves a search.
int HostFiles::AddMessage(int c, MessageHeader h, const std::vector<std::string>& lines, int parentHint) const {
  std::string text;
  for (const auto& l : lines) {
    // 255 is the most a single length byte can express.
    std::string cut = l.substr(0, 255);
    text += static_cast<char>(cut.size());
    text += cut;
  }
  SharedFile hdr, idx, txt;
  if (hdr.Open(tree_.ConferenceFile("message.", c), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return 0;
  if (idx.Open(tree_.ConferenceFile("mindex.", c), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return 0;
  if (txt.Open(tree_.ConferenceFile("mtext.", c), ShareMode::ReadWriteDenyAll, retry_) != kDosOk) return 0;
  int64_t count = hdr.RecordCount(MessageHeader::kSize);
  uint16_t number = 1;
  int parentIndex = -1;
  uint8_t b[MessageHeader::kSize];
  if (count > 0) {
    if (hdr.ReadRecords(count - 1, MessageHeader::kSize, 1, b) != 1) return 0;
    MessageHeader last;
    last.Load(b);
    number = static_cast<uint16_t>(last.number + 1);
  }
  if (h.replyTo != 0xFFFF && parentHint >= 0 && parentHint < count &&
      hdr.ReadRecords(parentHint, MessageHeader::kSize, 1, b) == 1) {
    MessageHeader p;
    p.Load(b);
    // The hint counts only if that record really has the number replied to; otherwise all headers
    // are searched.
    if (p.number == h.replyTo) parentIndex = parentHint;
  }
  if (h.replyTo != 0xFFFF && parentIndex < 0) {
    for (int64_t i = 0; i < count; ++i) {
      MessageHeader p;
      if (hdr.ReadRecords(i, MessageHeader::kSize, 1, b) != 1) return 0;
      p.Load(b);
      // There is no early exit, so of several messages with this number the latest wins. With
      // none, the reply becomes an ordinary message.
      if (p.number == h.replyTo) parentIndex = static_cast<int>(i);
    }
    if (parentIndex < 0) h.replyTo = 0xFFFF;
  }
  // The old end of the text file is where this text starts, so it must be read before the append.
  int64_t position = txt.Size();
  if (position < 0 || !txt.Append(text.data(), text.size())) return 0;
  h.number = number;
  h.firstReply = 0xFFFF;
  h.lines = static_cast<int16_t>(lines.size());
  h.textLength = static_cast<int16_t>(text.size());
  h.textPosition = position;
  h.Store(b);
  if (!hdr.WriteRecord(count, MessageHeader::kSize, b)) return 0;
  uint8_t nb[2];
  PutU16(nb, 0, number);
  if (!idx.WriteAt(count * 2, nb, 2)) return 0;
  if (parentIndex >= 0) {
    MessageHeader p;
    // Read again because the buffer now holds the new message's header.
    if (hdr.ReadRecords(parentIndex, MessageHeader::kSize, 1, b) != 1) return 0;
    p.Load(b);
    // Only the first reply is linked: if message 5 is answered by 8 and then 9, it keeps 8.
    if (p.firstReply == 0xFFFF) {
      p.firstReply = number;
      p.Store(b);
      if (!hdr.WriteRecord(parentIndex, MessageHeader::kSize, b)) return 0;
    }
  }
  return number;
}

int HostFiles::FileCount() const {
  SharedFile f;
  if (f.Open(tree_.Fildir(), ShareMode::ReadDenyWrite, retry_) != kDosOk) return -1;
  return static_cast<int>(f.RecordCount(FileRecord::kSize));
}

bool HostFiles::AddFile(const FileRecord& fr) const {
  uint8_t b[FileRecord::kSize];
  fr.Store(b);
  return AppendRecord(tree_.Fildir(), b, sizeof b);
}

bool CreateEmptyFile(const std::string& path, const FileRetry& retry, std::string& error) {
  SharedFile f;
  if (f.Create(path, retry) != kDosOk) {
    error = "cannot create " + path;
    return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// The result is plain printable ASCII. Byte 0x9B becomes \x9B, its high half 9 and low half 11
// picking the digits; backslashes are doubled so that UnescapeText can tell them from escapes.
std::string EscapeText(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    if (c == '\\') {
      r += "\\\\";
    } else if (c >= 32 && c < 127) {
      r += ch;
    } else {
      r += "\\x";
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

}  // namespace tw::sim
