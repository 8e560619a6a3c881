// The global message search of the SEEK function: it reads the message
// bases itself, 50 headers per main-cycle pass, and writes what matches
// into SEEK.OUT in the caller's HOLD folder. Nothing a caller asks for may
// stop the monitor: every file that fails ends only that search.
#include <map>
#include <vector>

#include "common/bytestr.h"
#include "common/host_records.h"
#include "nodeevents/nodeevents_room.h"
#include "nodeevents/remote.h"
#include "nodeevents/seek_steps.h"
#include "outbound/queue_writer.h"
#include "services/data_files.h"
#include "services/event_window.h"

namespace tw {

namespace {

constexpr int kHeadersPerStep = 50;
constexpr size_t kTextBuffer = 40000;
const std::string kCrLf = "\r\n";

void Tell(NodeEventsRoom& room, int node, const std::string& text) { SendToNode(room.outboundRoom, node, 255, text); }

std::string SeekOutPath(NodeEventsRoom& room, int node) {
  const std::string& hold = room.cfg.holdDirs[static_cast<size_t>(node - 1)];
  // Without a HOLD folder the file would land in the monitor's own folder.
  if (hold.empty()) return {};
  return ResolvePath(room.files, hold + "SEEK.OUT");
}

// Ends the node's search after a file failed; the SysOp sees why.
void SeekUnavailable(NodeEventsRoom& room, int node, const std::string& why) {
  ShowError(room.window, why);
  Tell(room, node, ",.E/Tarnwick: Sorry, the message search is not available now.");
  NodeState& s = room.nodes.State(node);
  s.SeekJob() = RemoteJob{0, 0, 0};
  for (auto& w : s.seekWords) w.clear();
}

std::string NoSeekOut(int node) { return "Cannot write SEEK.OUT in the HOLD directory of node #" + IntToStr(node); }

std::string ConferenceFileName(const NodeEventsRoom& room, const char* stem, int c) {
  return room.cfg.dataDir + stem + (c < 10 ? "0" : "") + IntToStr(c);
}

std::string Hyphens() { return std::string(78, '-'); }

// The author's name; a record that users.dat does not hold (a purged user)
// leaves it empty rather than stopping the monitor.
std::string AuthorName(NodeEventsRoom& room, int16_t author, std::map<int16_t, std::string>& cache) {
  auto it = cache.find(author);
  if (it != cache.end()) return it->second;
  std::string name;
  SharedFile f;
  uint8_t buf[UserRecord::kSize];
  if (author >= 0 && OpenDataFile(room.files, kFileUsers, false, f) &&
      f.ReadRecords(author, UserRecord::kSize, 1, buf) == 1) {
    UserRecord u;
    u.Load(buf);
    name = u.name;
  }
  cache[author] = name;
  return name;
}

bool Visible(const MessageHeader& h, int32_t user) {
  if (user == 0) return true;
  return h.deletion == 0 && (h.privacy == 0 || h.author == user || h.recipient == user);
}

// Whether the search may go into conference c (after the first one): for
// the SysOp's record (0) every one, for a user not found (below 0) none,
// for any other user those the host does not close and he may read.
bool MaySearch(const NodeEventsRoom& room, int node, int c) {
  const int32_t user = room.nodes.state[static_cast<size_t>(node - 1)].userNumber;
  if (user == 0) return true;
  if (user < 0) return false;
  const UserRecord& u = room.nodes.user[static_cast<size_t>(node - 1)];
  return (room.hostCfg.ConferenceFlags(c) & 4) == 0 && (u.Access(c) & kAccessR) != 0;
}

// The conference after the finished one (skipping those closed to the
// user), or the end of the search. Writes to out what SEEK.OUT gets.
void NextConference(NodeEventsRoom& room, int node, std::string& out) {
  NodeState& s = room.nodes.State(node);
  RemoteJob& job = s.SeekJob();
  const HostConfigRecord& hc = room.hostCfg;
  const int highest = std::min<int>(hc.HighestConference(), UserRecord::kConferences - 1);
  ++job.conference;
  job.nextHeader = 0;
  while (job.conference <= highest && !MaySearch(room, node, job.conference)) ++job.conference;
  if (job.conference > highest) {
    job.conference = 0;
    job.active = 0;
    out += Hyphens() + kCrLf;
    Tell(room, node, ",.E/Tarnwick: Search completed!");
    Tell(room, node, ",.E/Tarnwick: Check your HOLD directory for results.");
    return;
  }
  const std::string name = hc.ConferenceName(job.conference);
  out += name + ":" + kCrLf;
  Tell(room, node, ",.3/Tarnwick: Now searching " + name);
}

}  // namespace

SeekWords SplitSeekWords(const std::string& searchText) {
  SeekWords w;
  std::string s = searchText;
  int last = 0;  // the last slot filled
  for (int p = Pos(" ", s); p > 0; p = Pos(" ", s)) {
    last = last == 0 ? 1 : 2;
    w.words[static_cast<size_t>(last - 1)] = Cut(Copy(s, 1, p - 1), 20);
    Delete(s, 1, p);
  }
  w.words[static_cast<size_t>(last)] = Cut(s, 20);
  w.count = last + 1;
  if (w.words[0].empty()) w = SeekWords{};
  return w;
}

void UpCaseSeekText(std::string& text) {
  for (char& ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      ch = static_cast<char>(c - 32);
    else if (c == 155)
      ch = static_cast<char>(157);
    else if (c == 134)
      ch = static_cast<char>(143);
    else if (c == 145)
      ch = static_cast<char>(146);
  }
}

bool SeekMatches(const std::string& text, const SeekWords& w) {
  for (int i = 0; i < w.count; ++i)
    if (text.find(w.words[static_cast<size_t>(i)]) == std::string::npos) return false;
  return w.count > 0;
}

std::string SeekResultLine(uint16_t number, const std::string& subject, const std::string& author) {
  return "* " + IntToStrWidth(number, 6) + "  " + PadRight(subject, 32) + author;
}

void StartSeek(NodeEventsRoom& room, int node, const std::string& searchText) {
  NodeState& s = room.nodes.State(node);
  s.SeekJob() = RemoteJob{0, 0, 0};
  for (auto& w : s.seekWords) w.clear();
  const SeekWords w = SplitSeekWords(searchText);
  if (w.count == 0) return;

  const std::string first = room.hostCfg.ConferenceName(room.hostCfg.SearchConference());
  const std::string head = "Result after global scan for \"" + searchText + "\" on " + room.cfg.bbsName + "." + kCrLf +
                           Hyphens() + kCrLf + "    Msg#  Message subject                 Message author" + kCrLf +
                           Hyphens() + kCrLf + first + ":" + kCrLf;
  const std::string path = SeekOutPath(room, node);
  SharedFile f;
  if (path.empty() || f.Create(path, RetryFor(room.files)) != kDosOk || !f.Append(head.data(), head.size())) {
    RefusedFile(room.files, path, f.Error());
    SeekUnavailable(room, node, NoSeekOut(node));
    return;
  }
  f.Close();
  s.seekWords = w.words;
  s.SeekJob().active = static_cast<uint8_t>(w.count);
  Tell(room, node, ",.3/Tarnwick: Starting search in: " + first);
}

void SeekStep(NodeEventsRoom& room, int node) {
  NodeState& s = room.nodes.State(node);
  RemoteJob& job = s.SeekJob();
  const std::string path = SeekOutPath(room, node);
  SharedFile out;
  if (path.empty() || out.Open(path, ShareMode::ReadWriteDenyAll, RetryFor(room.files)) != kDosOk) {
    RefusedFile(room.files, path, out.Error());
    SeekUnavailable(room, node, NoSeekOut(node));
    return;
  }
  if (s.userNumber < 0) {
    // A user not found may read no conference, the first one included.
    std::string end;
    NextConference(room, node, end);
    if (!out.Append(end.data(), end.size())) SeekUnavailable(room, node, NoSeekOut(node));
    return;
  }
  const int conf = job.conference;
  const std::string confText = "Conference #" + IntToStr(conf);
  SharedFile headers, texts;
  SetDataFileName(room.files, kFileMsgHeaders, ConferenceFileName(room, "message.", conf));
  if (!OpenDataFile(room.files, kFileMsgHeaders, false, headers)) {
    SeekUnavailable(room, node, confText + " is not valid");
    return;
  }
  SetDataFileName(room.files, kFileMsgTexts, ConferenceFileName(room, "mtext.", conf));
  if (!OpenDataFile(room.files, kFileMsgTexts, false, texts)) {
    SeekUnavailable(room, node, confText + " has invalid message headers");
    return;
  }
  const int64_t count = headers.RecordCount(MessageHeader::kSize);
  const int64_t wanted = std::max<int64_t>(0, std::min<int64_t>(kHeadersPerStep, count - job.nextHeader));
  std::vector<uint8_t> block(static_cast<size_t>(wanted) * MessageHeader::kSize);
  if (wanted > 0 && headers.ReadRecords(job.nextHeader, MessageHeader::kSize, wanted, block.data()) != wanted) {
    SeekUnavailable(room, node, confText + " has unreadable message headers");
    return;
  }

  SeekWords words;
  words.words = s.seekWords;
  words.count = job.active;
  std::string found;
  std::vector<char> text(kTextBuffer);
  std::map<int16_t, std::string> authors;
  for (int i = 0; i < kHeadersPerStep; ++i) {
    if (job.nextHeader >= count) {
      headers.Close();
      texts.Close();
      NextConference(room, node, found);
      break;
    }
    MessageHeader h;
    h.Load(block.data() + static_cast<size_t>(i) * MessageHeader::kSize);
    ++job.nextHeader;
    if (!Visible(h, s.userNumber)) continue;
    const int64_t length = h.textLength;
    if (length < 0 || texts.ReadAt(h.textPosition, text.data(), static_cast<size_t>(length)) != length) {
      SeekUnavailable(room, node, confText + " has invalid message text");
      return;
    }
    std::string body(text.data(), static_cast<size_t>(length));
    UpCaseSeekText(body);
    if (SeekMatches(body, words))
      found += SeekResultLine(h.number, h.subject, AuthorName(room, h.author, authors)) + kCrLf;
  }
  if (!found.empty() && !out.Append(found.data(), found.size())) SeekUnavailable(room, node, NoSeekOut(node));
}

}  // namespace tw
