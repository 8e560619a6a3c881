// The message base reader: finding a message through the index, the
// display, broken headers and texts, the ring of written messages, reply
// chains and the resume display.
#include <gtest/gtest.h>

#include <cstdio>

#include "common/bytestr.h"
#include "console/prompt.h"
#include "hostdata/message_ring.h"
#include "hostdata/reader_fixture.h"
#include "platform/files.h"
#include "services/event_window.h"

namespace tw {
namespace {

using test::Header;
using test::TestMessage;

class MessageReader : public test::ReaderFixture {};

TEST_F(MessageReader, ShowsTheWholeMessageWithItsColours) {
  MessageHeader h = Header(7, 0, 2, "Re: Meeting");
  h.privacy = 2;
  h.deletion = 2;
  h.readFlag = 1;
  h.replyTo = 3;
  WriteConference(12, {{Header(3), {"x"}}, {h, {"Hi Rob,", "> quoted by Ann", "Bye"}}});
  ShowMessage(M().hostDataRoom, 12, 7);
  const std::string bar = Chr(179), line = Repeat(static_cast<char>(196), 76);
  std::vector<std::string> want = {
      "\x0A",
      "\x0A"
      "From \x0FSysOp\x0A to \x0FRob Reader\x0A [read]",
      "\x0A"
      "Conf   : \x0B"
      "Conf 12",
      "\x0A"
      "Subject: \x0CRe: Meeting",
      "\x0A"
      "Status : \x0F\x0BPrivate\x0F (Killed by SysOp) - Written 05.11.94 at 09:03",
      "\x0A"
      "Info   : \x0FMsg #7 " +
          bar + " Reply to = #3 " + bar + " First reply = None " + bar + " Lines = 3",
      "\x0B" + line,
      "\x0AHi Rob,",
      "\x02> quoted by Ann",
      "\x0A"
      "Bye",
  };
  auto raw = RawLines();
  ASSERT_GE(raw.size(), want.size() + 2);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(raw[i], want[i]) << "line " << i;
  EXPECT_EQ(raw[want.size()], TrimRightBlanks(M().screen.separator));
  EXPECT_EQ(raw[want.size() + 1], "\x0A");
  const MessageRing& r = M().hostData.ring;
  EXPECT_EQ(r.currentConference, 12);
  EXPECT_EQ(r.currentNumber, 7);
  EXPECT_EQ(r.currentReplyTo, 3);
  EXPECT_EQ(r.currentFirstReply, 0);
}

TEST_F(MessageReader, RecipientAllPrivacyAndDeletionWords) {
  struct Case {
    int16_t recipient;
    uint8_t readFlag, privacy, deletion;
    std::string from, status;
  } cases[] = {
      {-1, 1, 0, 0, "From Ann Author to All [-]", "Status : Public - Written"},
      {2, 0, 1, 1, "From Ann Author to Rob Reader [unread]", "Status : Password (Killed by author) - Written"},
      {0, 1, 0, 3, "From Ann Author to SysOp [read]", "Status : Public (Archived) - Written"},
      {2, 1, 0, 4, "From Ann Author to Rob Reader [read]", "Status : Public (Moved to another conference) - Written"},
      {2, 1, 9, 9, "From Ann Author to Rob Reader [read]", "Status :  - Written"},
  };
  for (const auto& c : cases) {
    MessageHeader h = Header(1, 1, c.recipient);
    h.readFlag = c.readFlag;
    h.privacy = c.privacy;
    h.deletion = c.deletion;
    WriteConference(1, {{h, {"t"}}});
    ShowMessage(M().hostDataRoom, 1, 1);
    auto l = Take();
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(l[1], c.from);
    EXPECT_EQ(l[4].substr(0, c.status.size()), c.status);
  }
}

TEST_F(MessageReader, ConferenceFileNames) {
  struct Case {
    int conference;
  } cases[] = {{7}, {9}, {10}, {100}};
  for (const auto& c : cases) {
    WriteConference(c.conference, {{Header(1), {"text of " + std::to_string(c.conference)}}});
    ShowMessage(M().hostDataRoom, c.conference, 1);
    EXPECT_TRUE(Shown("text of " + std::to_string(c.conference))) << c.conference;
    EXPECT_TRUE(Errors().empty()) << c.conference;
    Mark();
  }
  for (const char* name : {"mindex.07", "message.09", "mtext.10", "mindex.100"})
    EXPECT_TRUE(FileExists(cfg.dataDir + name)) << name;
}

TEST_F(MessageReader, TheLaterOfTwoEqualEntriesInOneChunkWins) {
  WriteConference(1, {{Header(5, 1, 2, "first"), {"a"}}, {Header(5, 1, 2, "second"), {"b"}}});
  ShowMessage(M().hostDataRoom, 1, 5);
  EXPECT_TRUE(Shown("Subject: second"));
}

TEST_F(MessageReader, AnEntryBeyondTheFirstChunkIsFoundAtItsTrueRecord) {
  std::vector<TestMessage> msgs;
  for (int i = 1; i <= 32600; ++i)
    msgs.push_back({Header(static_cast<uint16_t>(i), 1, 2, "n" + std::to_string(i)), {}});
  // Number 40 also stands at record 32560: the first chunk's match wins.
  msgs[32559].h.number = 40;
  WriteConference(2, msgs);
  ShowMessage(M().hostDataRoom, 2, 32550);
  EXPECT_TRUE(Shown("Subject: n32550"));
  Mark();
  ShowMessage(M().hostDataRoom, 2, 40);
  EXPECT_TRUE(Shown("Subject: n40"));
}

TEST_F(MessageReader, QuotedLinesAndTheLastLine) {
  struct Case {
    std::string line;
    char colour;
  } cases[] = {
      // clang-format off
      {"> from Ann", 2}, {" > from Ann", 3}, {"AB> x", 2},      {"A\xB3 x", 2},
      {"AB\xB3 x", 2},   {"ABC> x", 10},     {"plain text", 10}, {"", 10},
      // clang-format on
  };
  for (const auto& c : cases) {
    WriteConference(1, {{Header(1), {c.line, "> last line"}}});
    ShowMessage(M().hostDataRoom, 1, 1);
    auto raw = RawLines();
    Mark();
    ASSERT_GE(raw.size(), 9u);
    EXPECT_EQ(raw[7][0], c.colour) << c.line;
    EXPECT_EQ(raw[8], "\x0A> last line") << "the last line is never coloured as a quote";
  }
}

TEST_F(MessageReader, LongLinesAreCutTo80Characters) {
  WriteConference(1, {{Header(1), {std::string(100, 'x'), "end"}}});
  ShowMessage(M().hostDataRoom, 1, 1);
  EXPECT_EQ(Lines()[7], std::string(80, 'x'));
}

TEST_F(MessageReader, BadHeadersAndTextsGiveErrorLines) {
  struct Case {
    const char* what;
    void (*spoil)(MessageHeader&);
    std::string error;  // empty: no error line
  } cases[] = {
      {"position past the end", [](MessageHeader& h) { h.textPosition = 100000; },
       "Conference #4 has invalid message text"},
      {"length past the end", [](MessageHeader& h) { h.textLength = 500; }, "Conference #4 has invalid message text"},
      {"length 65535", [](MessageHeader& h) { h.textLength = -1; }, "Conference #4 has invalid message text"},
      {"negative position", [](MessageHeader& h) { h.textPosition = -20; }, "Conference #4 has invalid message text"},
      {"huge position", [](MessageHeader& h) { h.textPosition = int64_t(1) << 60; },
       "Conference #4 has invalid message text"},
      {"length 0", [](MessageHeader& h) { h.textLength = 0; }, ""},
  };
  for (const auto& c : cases) {
    WriteConference(4, {{Header(1), {"first line", "second line"}}});
    // Spoil the stored header byte by byte, as a broken host would.
    std::string hdr = test::ReadFileBytes(ConfFile("message.", 4));
    MessageHeader h;
    h.Load(reinterpret_cast<const uint8_t*>(hdr.data()));
    c.spoil(h);
    test::WriteFileBytes(ConfFile("message.", 4), HeaderBytes(h));
    ShowMessage(M().hostDataRoom, 4, 1);
    auto errors = Errors();
    if (c.error.empty()) {
      EXPECT_TRUE(errors.empty()) << c.what;
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.what;
    }
    EXPECT_FALSE(Shown("first line")) << c.what;
    EXPECT_TRUE(Shown("Subject: Hello")) << c.what << ": the header is still shown";
    EXPECT_EQ(RawLines().back(), "\x0A") << c.what << ": the display is closed";
    Mark();
  }
}

TEST_F(MessageReader, FindingErrorsLeaveTheCurrentMessage) {
  WriteConference(4, {{Header(1), {"one"}}, {Header(2), {"two"}}});
  ShowMessage(M().hostDataRoom, 4, 2);
  Mark();
  struct Case {
    int conference;
    int32_t number;
    std::string error;
  } cases[] = {
      {5, 1, "Conference #5 is not valid"},   {999, 1, "Conference #999 is not valid"},
      {-1, 1, "Conference #-1 is not valid"}, {4, 3, "Message not found"},
      {4, 70000, "Message not found"},
  };
  for (const auto& c : cases) {
    ShowMessage(M().hostDataRoom, c.conference, c.number);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.error}) << c.conference << "/" << c.number;
    Mark();
  }
  // An index that names more messages than the header file holds.
  test::WriteFileBytes(ConfFile("mindex.", 4), std::string("\x01\x00\x02\x00\x09\x00", 6));
  ShowMessage(M().hostDataRoom, 4, 9);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Invalid message number in conference"});
  Mark();
  std::remove(ConfFile("mtext.", 4).c_str());
  ShowMessage(M().hostDataRoom, 4, 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Conference #4 has invalid message headers"});
  EXPECT_EQ(M().hostData.ring.currentNumber, 1) << "the header was read, so it became the current message";
}

TEST_F(MessageReader, ControlBytesOfCallersNeverReachTheScreenAsCodes) {
  MessageHeader h = Header(1, 1, 2, "Sub\x1B[2Jject\x05");
  WriteConference(1, {{h,
                       {std::string("A\x1B[31mB\x9B"
                                    "1m\x85\x01\x0F\x00Z",
                                    15)}}});
  // A last line whose length byte reaches past the end of the text.
  std::string t = test::ReadFileBytes(ConfFile("mtext.", 1)) +
                  "\xC8"
                  "cut";
  test::WriteFileBytes(ConfFile("mtext.", 1), t);
  h.textLength = static_cast<int16_t>(t.size());
  test::WriteFileBytes(ConfFile("message.", 1), HeaderBytes(h));

  ShowMessage(M().hostDataRoom, 1, 1);
  auto raw = RawLines();
  ASSERT_GE(raw.size(), 9u);
  for (size_t i : {size_t(3), size_t(7), size_t(8)})
    for (size_t k = 1; k < raw[i].size(); ++k) {
      unsigned char c = static_cast<unsigned char>(raw[i][k]);
      bool ownCode = (i == 3 && k == 10);  // the subject's colour after "Subject: "
      if (!ownCode) {
        EXPECT_GE(c, 16) << "line " << i << " byte " << k;
      }
    }
  EXPECT_EQ(raw[7],
            "\x0A"
            "A\x1B[31mB\x9B"
            "1m\x85   Z");
  EXPECT_EQ(raw[8],
            "\x0A"
            "cut");
  EXPECT_TRUE(Errors().empty());
  // ESC is a cell with its glyph, not a control sequence.
  bool escCell = false;
  ScreenModel& s = M().Screen();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (s.At(col, row).ch == 0x1B) escCell = true;
  EXPECT_TRUE(escCell);
}

TEST_F(MessageReader, TheRingsKeys) {
  WriteConference(1, {{Header(1), {"one"}}, {Header(2), {"two"}}, {Header(3), {"three"}}});
  // Nothing written yet.
  ShowNextSavedMessage(M().hostDataRoom);
  EXPECT_EQ(Errors(), std::vector<std::string>{"No more messages saved"});
  Mark();
  ShowCurrentMessageAgain(M().hostDataRoom);
  EXPECT_EQ(Errors(), std::vector<std::string>{"There is no current message"});
  Mark();

  RememberWrittenMessage(M().hostDataRoom, "Conf 1", 1);
  RememberWrittenMessage(M().hostDataRoom, "Conf 1", 2);
  RememberWrittenMessage(M().hostDataRoom, "Conf 1", 3);
  ResetMessagePointer(M().hostDataRoom);
  EXPECT_EQ(M().hostData.ring.read, 4);
  struct Step {
    void (*key)(HostDataRoom&);
    std::string shown;  // a text line, or the error
  } steps[] = {
      {ShowPreviousSavedMessage, "three"},
      {ShowPreviousSavedMessage, "two"},
      {ShowNextSavedMessage, "three"},
      {ShowNextSavedMessage, "one"},  // slot 4 is empty: back to slot 1
      // Slot 100 is empty, so the write position; slot 4 is empty too.
      {ShowPreviousSavedMessage, "No more messages saved"},
      {ShowCurrentMessageAgain, "one"},
      {ShowPreviousSavedMessage, "three"},
  };
  int i = 0;
  for (const auto& s : steps) {
    s.key(M().hostDataRoom);
    auto l = Lines();
    bool found = false;
    for (const auto& x : l) found = found || x == s.shown || x == "Error : " + s.shown;
    EXPECT_TRUE(found) << "step " << i << " wanted " << s.shown;
    Mark();
    ++i;
  }
}

TEST_F(MessageReader, ReplyChainsAndALoopingChain) {
  MessageHeader a = Header(1), b = Header(2), c = Header(3);
  a.firstReply = 2;
  b.replyTo = 1;
  b.firstReply = 1;  // broken: the reply's first reply is its own parent
  c.replyTo = 3;     // broken: a reply to itself
  WriteConference(1, {{a, {"one"}}, {b, {"two"}}, {c, {"three"}}});
  ShowMessage(M().hostDataRoom, 1, 1);
  ShowReferencedMessage(M().hostDataRoom);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Message is not a reply"});
  Mark();
  for (const char* want : {"two", "one", "two", "one"}) {
    ShowReplyMessage(M().hostDataRoom);
    EXPECT_TRUE(Shown(want)) << want;
    Mark();
  }
  ShowMessage(M().hostDataRoom, 1, 3);
  ShowReplyMessage(M().hostDataRoom);
  EXPECT_TRUE(Errors() == std::vector<std::string>{"There are no replies"});
  Mark();
  ShowReferencedMessage(M().hostDataRoom);
  EXPECT_TRUE(Shown("three"));
  Mark();
  ShowMessage(M().hostDataRoom, 1, 2);
  Mark();
  ShowReferencedMessage(M().hostDataRoom);
  EXPECT_TRUE(Shown("one"));
}

TEST_F(MessageReader, Resumes) {
  M().cfg.resumeConference = 8;
  UserRecord ann = test::MakeUser("Ann Author");
  ann.resumeNumber = 2;
  WriteUsers({test::MakeUser("Sam Sysop", 0x7F), ann, test::MakeUser("Rob Reader")});
  WriteConference(8, {{Header(1), {"not hers"}}, {Header(2, 1, -1, "Resume of Ann"), {"I am Ann."}}});

  ShowResume(M().hostDataRoom, "ann author");
  EXPECT_TRUE(Shown("I am Ann."));
  EXPECT_EQ(M().hostData.ring.currentConference, 8);
  Mark();

  ShowResume(M().hostDataRoom, "rob reader");
  EXPECT_EQ(RawLines(), (std::vector<std::string>{"\x0C", "\x0Erob reader\x0C has not left a resum\x8A", "\x0C"}));
  Mark();

  ShowResume(M().hostDataRoom, "Rob Rex");  // same key as Rob Reader: a near match
  EXPECT_TRUE(M().prompt.open);
  EXPECT_EQ(M().prompt.kind, 11);
  EXPECT_EQ(M().prompt.text, "Show resum\x8A for which user: ");
  EXPECT_TRUE(M().prompt.upperCase);
  EXPECT_EQ(M().prompt.input, "ROB READER");
}

// A user the host added after the index was loaded is found only by the
// second pass, after the near matches have taken the prompt's input: the
// line still names the user as typed.
TEST_F(MessageReader, AResumeFoundOnTheSecondPassNamesTheUserAsTyped) {
  WriteUsers({test::MakeUser("Sam Sysop", 0x7F), test::MakeUser("Ann Author"), test::MakeUser("Rob Reader"),
              test::MakeUser("Rob Rex")},
             false);
  StartPrompt(M().promptLine, 11, "Show resum" + Chr(138) + " for which user: " + kUpperCaseMark, 30, "Rob Rex");
  Mark();
  CompletePrompt(M().consoleRoom, 11, M().prompt.input);
  EXPECT_TRUE(Shown("Near match : Rob Reader"));
  EXPECT_TRUE(Shown("ROB REX has not left a resum\x8A"));
}

}  // namespace
}  // namespace tw
