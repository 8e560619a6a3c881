/*
 * Checks how bytes read from a terminal become DOS key codes. The decoder is tested first, on
 * whole reads from tables that pair input bytes with the full key list expected, then on
 * unfinished input and on letters of different code pages. The reader on top of it is tested next:
 * it joins bytes that arrive in pieces, gives up waiting after a time, and queues keys for taking
 * one by one. Its bytes come from a scripted source with a clock of its own, so no test really
 * sleeps and the timings are exact.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/keydecoder.h"

namespace tw {
namespace {

// Makes input readable in failure messages: Esc becomes "ESC" and other unprintable bytes become
// hex, so 0xC3 shows as \xC3. The loop variable is unsigned because a negative char would be
// widened and print as more than two hex digits.
std::string Escaped(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == 0x1B)
      out += "ESC";
    else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

// An extended key is two values in the output, 0 and then the scan code, so one such key takes two
// calls of Take.
std::vector<int> Ext(int scan) { return {0, scan}; }

struct Case {
  const char* where;
  std::string bytes;
  // The complete output expected, in order; an empty list means the bytes are used up without
  // giving a key.
  std::vector<int> keys;
};

// Whole reads, as they arrive from the terminal after the wait is over.
const Case kCases[] = {
    {"plain", "a", {'a'}},
    {"plain", "\r", {13}},
    {"plain", "\t", {9}},
    {"plain", "\x7f", {8}},
    {"plain", "\x08", {8}},
    {"plain Ctrl-C", "\x03", {3}},
    {"plain lone Esc", "\x1b", {27}},
    {"xterm", "\x1b[A", Ext(72)},
    {"xterm", "\x1b[B", Ext(80)},
    {"xterm", "\x1b[C", Ext(77)},
    {"xterm", "\x1b[D", Ext(75)},
    {"xterm", "\x1b[H", Ext(71)},
    {"xterm", "\x1b[F", Ext(79)},
    {"xterm", "\x1b[2~", Ext(82)},
    {"xterm", "\x1b[3~", Ext(83)},
    {"xterm", "\x1b[5~", Ext(73)},
    {"xterm", "\x1b[6~", Ext(81)},
    {"xterm", "\x1bOP", Ext(59)},
    {"xterm", "\x1bOQ", Ext(60)},
    {"xterm", "\x1bOR", Ext(61)},
    {"xterm", "\x1bOS", Ext(62)},
    {"xterm", "\x1b[15~", Ext(63)},
    {"xterm", "\x1b[17~", Ext(64)},
    {"xterm", "\x1b[18~", Ext(65)},
    {"xterm", "\x1b[19~", Ext(66)},
    {"xterm", "\x1b[20~", Ext(67)},
    {"xterm", "\x1b[21~", Ext(68)},
    {"xterm application cursor", "\x1bOA", Ext(72)},
    {"xterm application cursor", "\x1bOH", Ext(71)},
    {"xterm application cursor", "\x1bOF", Ext(79)},
    {"xterm Ctrl-Left", "\x1b[1;5D", Ext(115)},
    {"xterm Ctrl-Right", "\x1b[1;5C", Ext(116)},
    {"xterm Ctrl-Home", "\x1b[1;5H", Ext(119)},
    {"xterm Ctrl-PgDn", "\x1b[6;5~", Ext(118)},
    {"xterm Alt-Up", "\x1b[1;3A", Ext(152)},
    {"xterm Shift-Left", "\x1b[1;2D", Ext(75)},
    {"xterm Shift-F1", "\x1b[1;2P", Ext(84)},
    {"xterm Ctrl-F5", "\x1b[15;5~", Ext(98)},
    {"xterm Alt-F10", "\x1b[21;3~", Ext(113)},
    {"xterm Shift-Tab", "\x1b[Z", Ext(15)},
    {"tmux TERM=screen Home", "\x1b[1~", Ext(71)},
    {"tmux TERM=screen End", "\x1b[4~", Ext(79)},
    {"tmux TERM=screen Left", "\x1bOD", Ext(75)},
    {"tmux TERM=screen F1", "\x1bOP", Ext(59)},
    {"tmux Ctrl-Right", "\x1b[1;5C", Ext(116)},
    {"linux console F1", "\x1b[[A", Ext(59)},
    {"linux console F2", "\x1b[[B", Ext(60)},
    {"linux console F5", "\x1b[[E", Ext(63)},
    {"linux console F6", "\x1b[17~", Ext(64)},
    {"linux console Home", "\x1b[1~", Ext(71)},
    {"rxvt Home", "\x1b[7~", Ext(71)},
    {"rxvt End", "\x1b[8~", Ext(79)},
    {"rxvt F1", "\x1b[11~", Ext(59)},
    {"Alt-Q", "\x1bq", Ext(16)},
    {"Alt-P", "\x1bp", Ext(25)},
    {"Alt-A",
     "\x1b"
     "a",
     Ext(30)},
    {"Alt-L", "\x1bl", Ext(38)},
    {"Alt-Z", "\x1bz", Ext(44)},
    {"Alt-X", "\x1bx", Ext(45)},
    {"Alt-X shifted", "\x1bX", Ext(45)},
    {"Alt-M", "\x1bm", Ext(50)},
    {"Alt-1",
     "\x1b"
     "1",
     Ext(120)},
    {"Alt-0",
     "\x1b"
     "0",
     Ext(129)},
    {"Alt-O typed alone", "\x1bO", Ext(24)},
    {"Alt-[ typed alone", "\x1b[", Ext(26)},
    {"Esc Esc", "\x1b\x1b", {27, 27}},
    {"Esc then a key without Alt code", "\x1b!", {27, '!'}},
    {"several keys in one read", "\x1b[Aab\x1b[1;5D", {0, 72, 'a', 'b', 0, 115}},
    {"unknown sequence is dropped", "\x1b[99~x", {'x'}},
    {"broken sequence is dropped", "\x1b[1;5", {}},
    {"UTF-8 letter", "\xc3\xa9", {130}},
    {"UTF-8 letters", "\xc3\xbc\xc3\x84", {129, 142}},
    {"UTF-8 outside CP437",
     "\xe2\x82\xac"
     "a",
     {'a'}},
    {"UTF-8 symbol below 0x80 is no letter", "\xe2\x98\xba", {}},
    {"UTF-8 cut short",
     "\xc3"
     "a",
     {'a'}},
};

TEST(KeyDecoder, SequencesOfCommonTerminals) {
  for (const Case& c : kCases) {
    std::vector<int> keys;
    // The first flag says that no more bytes will come, the second that the input is UTF-8. With
    // the first set, everything must be consumed, even what gives no key: "\x1b[1;5" yields
    // nothing, yet all 5 bytes count as used.
    const size_t used = DecodeKeys(c.bytes, true, true, keys);
    EXPECT_EQ(keys, c.keys) << c.where << ": input " << Escaped(c.bytes);
    EXPECT_EQ(used, c.bytes.size()) << c.where << ": input " << Escaped(c.bytes);
  }
}

TEST(KeyDecoder, UnfinishedInputWaitsUnlessFinal) {
  const char* unfinished[] = {"\x1b", "\x1b[", "\x1b[1;5", "\x1b[[", "\x1bO", "\x1bO5", "\xc3", "\xe2\x95"};
  for (const char* s : unfinished) {
    std::vector<int> keys;
    // The leading "x" shows that complete keys are delivered while the tail waits: 1 byte is used,
    // and the caller has to offer the rest again once more has arrived.
    EXPECT_EQ(DecodeKeys(std::string("x") + s, false, true, keys), 1u) << "input " << Escaped(s);
    EXPECT_EQ(keys, std::vector<int>{'x'}) << "input " << Escaped(s);
  }
  // A bare Esc gets the shorter wait, since it may be the Esc key itself; a sequence already begun
  // is given longer.
  EXPECT_EQ(PendingWaitMs("\x1b"), 30);
  EXPECT_EQ(PendingWaitMs("\x1b["), 100);
}

TEST(KeyDecoder, Latin1WhenNotUtf8) {
  std::vector<int> keys;
  DecodeKeys("\xe9\xfc", true, false, keys);
  EXPECT_EQ(keys, (std::vector<int>{130, 129}));
}

// A typed letter is its byte in the board's code page; one the code page
// lacks gives no key and is counted, for the bell.
TEST(KeyDecoder, LettersOfTheBoardsCodePage) {
  // The table below dereferences this optional and keeps a reference to the page, so the check
  // must come first and cp865 must outlive the table.
  const std::optional<CodePage> cp865 = CodePage::Load(865);
  ASSERT_TRUE(cp865) << "iconv lacks CP865";
  const struct {
    const char* where;
    const CodePage& page;
    bool utf8;
    std::string bytes;
    std::vector<int> keys;
    // Counts letters, not bytes: the euro sign and the emoji take 7 bytes and count as 2. The
    // dropped control byte counts as 0.
    int refused;
  } cases[] = {
      {"o-slash under 865", *cp865, true, "bj\xc3\xb8rn \xc3\x98", {'b', 'j', 155, 'r', 'n', ' ', 157}, 0},
      {"cent sign, which 865 lacks",
       *cp865,
       true,
       "a\xc2\xa2"
       "b",
       {'a', 'b'},
       1},
      {"o-slash, which 437 lacks", CodePage::Default(), true, "\xc3\xb8\xc2\xa2", {155}, 1},
      {"euro sign and an emoji", *cp865, true, "\xe2\x82\xac\xf0\x9f\x98\x80x", {'x'}, 2},
      {"a smiley is no Ctrl-A", CodePage::Default(), true, "\xe2\x98\xba", {}, 1},
      {"Latin-1 terminal under 865", *cp865, false, "\xf8\xe6\xa2", {155, 145}, 1},
      {"a C1 control is dropped", *cp865, false, "\x85", {}, 0},
  };
  for (const auto& c : cases) {
    std::vector<int> keys;
    int refused = 0;
    DecodeKeys(c.bytes, true, c.utf8, keys, c.page, &refused);
    EXPECT_EQ(keys, c.keys) << c.where;
    EXPECT_EQ(refused, c.refused) << c.where;
  }
}

// Bytes arriving at given times; time passes only in Read.
class ScriptedSource : public ByteSource {
 public:
  struct Chunk {
    // Time on the source's own clock, counted from 0 and not from the chunk before; chunks are
    // handed out in list order.
    int atMs;
    std::string bytes;
  };
  explicit ScriptedSource(std::vector<Chunk> chunks) : chunks_(std::move(chunks)) {}
  // Hands out the next chunk if it is due within the timeout, and otherwise lets the whole timeout
  // pass. At time 0 with a timeout of 30, a chunk due at 20 is returned and the clock shows 20;
  // one due at 60 gives "" and the clock shows 30.
  std::string Read(int timeoutMs) override {
    if (next_ < chunks_.size() && (timeoutMs < 0 || chunks_[next_].atMs <= now_ + timeoutMs)) {
      // A chunk that is already overdue must not turn the clock back.
      now_ = std::max(now_, chunks_[next_].atMs);
      return chunks_[next_++].bytes;
    }
    // A negative timeout means waiting without limit. With no chunk left that would hang, so the
    // test fails here and the read returns empty.
    if (timeoutMs < 0) ADD_FAILURE() << "would block for ever";
    now_ += std::max(timeoutMs, 0);
    return "";
  }
  int now_ = 0;

 private:
  std::vector<Chunk> chunks_;
  size_t next_ = 0;
};

// Takes only what is already queued and never calls Fill, so the result shows what the Fill before
// it achieved.
std::vector<int> Drain(KeyReader& r) {
  std::vector<int> keys;
  while (r.HasKey()) keys.push_back(r.Take());
  return keys;
}

TEST(KeyReader, JoinsSplitSequencesAndTimesOutLoneEsc) {
  struct Timed {
    const char* what;
    std::vector<ScriptedSource::Chunk> chunks;
    std::vector<int> keys;
  };
  const Timed cases[] = {
      {"sequence split by the network", {{0, "\x1b"}, {20, "[A"}}, {0, 72}},
      {"sequence split late in its body", {{0, "\x1b[1;"}, {90, "5D"}}, {0, 115}},
      {"lone Esc, then a key 60 ms later", {{0, "\x1b"}, {60, "x"}}, {27}},
      {"Esc and key together are Alt", {{0, "\x1b"}, {10, "x"}}, {0, 45}},
      {"begun sequence given up after 100 ms", {{0, "\x1b[1;"}, {250, "5D"}}, {}},
      {"UTF-8 letter split", {{0, "\xc3"}, {5, "\xa9"}}, {130}},
  };
  for (const Timed& c : cases) {
    ScriptedSource src(c.chunks);
    KeyReader reader(src, true);
    // One Fill must do all the joining. "[A" at 20 ms falls within the 30 ms wait after Esc and
    // completes the arrow key; "x" at 60 ms comes too late, so Esc stands alone and x is not among
    // the keys of this Fill.
    reader.Fill(1000);
    EXPECT_EQ(Drain(reader), c.keys) << c.what;
  }
}

TEST(KeyReader, FillWaitsTheWholeTimeOutWhenNothingComes) {
  ScriptedSource src({});
  KeyReader reader(src, true);
  EXPECT_FALSE(reader.Fill(250));
  // The scripted clock shows that the full 250 ms were spent, neither cut short nor exceeded.
  EXPECT_EQ(src.now_, 250);
  EXPECT_FALSE(reader.Fill(0));
}

TEST(KeyReader, KeysQueuedFromOneReadComeOutOneByOne) {
  ScriptedSource src({{0, "ab\x1b[D"}});
  KeyReader reader(src, true);
  ASSERT_TRUE(reader.Fill(10));
  EXPECT_EQ(reader.Take(), 'a');
  EXPECT_TRUE(reader.Fill(0));  // queued keys need no read
  EXPECT_EQ(Drain(reader), (std::vector<int>{'b', 0, 75}));
}

TEST(KeyReader, CountsTheLettersItRefused) {
  const std::optional<CodePage> cp865 = CodePage::Load(865);
  ASSERT_TRUE(cp865) << "iconv lacks CP865";
  // The cent sign, which 865 lacks, and then o-slash, which is 155 there: one letter is refused
  // and one key is queued.
  ScriptedSource src({{0, "\xc2\xa2\xc3\xb8"}});
  KeyReader reader(src, true, *cp865);
  ASSERT_TRUE(reader.Fill(10));
  EXPECT_EQ(Drain(reader), std::vector<int>{155});
  EXPECT_EQ(reader.TakeRefused(), 1);
  // Taking the count also clears it, so a refused letter is reported once.
  EXPECT_EQ(reader.TakeRefused(), 0);
}

}  // namespace
}  // namespace tw
