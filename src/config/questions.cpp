/*
 * Runs the configuration dialogue over one ConfigRecord, which supplies the default of each
 * question and takes the answers in place. RunQuestions draws the heading and goes through the
 * groups of questions in a fixed order; the node count and own node number from the first group
 * decide which nodes a later group asks about. Input goes through EditField, mostly by way of
 * AskNumber, AskFlag, AskText and AskYesNo, and an answer that fails a check is refused in red and
 * asked for again. No file is written here, and a stopped dialogue leaves by the field editor's
 * exception with the answers so far already in the record.
 */
#include "config/questions.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/bytestr.h"
#include "config/config_fields.h"
#include "config/field_editor.h"
#include "config/record/config_check.h"
#include "config/tune_player.h"

namespace tw {

namespace {

// Y/N answers and switchboards.
constexpr FieldOptions kWhole{false, true, true};
// Enter is taken at any length, so a short or even an empty answer gets through the editor; the
// range check in AskNumber is what refuses it.
constexpr FieldOptions kNumber{true, true, false};
// Enter is taken only when every place is filled: in a field of three places, 50 has to be typed
// as 050.
constexpr FieldOptions kFullNumber{true, true, true};
constexpr FieldOptions kUpper{false, true, false};
// Differs from kUpper only for text that starts with "/", which keeps its case.
constexpr FieldOptions kPath{false, true, false, true};
constexpr FieldOptions kPlain{false, false, false};

// Questions are light green, the answers yellow.
std::string Question(const std::string& q) { return Chr(10) + q; }
// EditField takes the colour byte off before it cuts the default to length, so it costs no place
// in the field.
std::string Answer(const std::string& a) { return Chr(14) + a; }

ScreenModel& Scr(Platform& p) { return p.console.Screen(); }

// The colour stays set afterwards, and callers count on that when they write a further line of
// their own.
void Lines(Platform& p, int colour, std::initializer_list<const char*> lines) {
  Scr(p).SetTextColor(colour);
  for (const char* l : lines) Scr(p).WriteLn(l);
}

// An explanation: a blank line, then its lines in white.
void Explain(Platform& p, std::initializer_list<const char*> lines) {
  Scr(p).WriteLn("");
  Lines(p, 15, lines);
}

// Says why an answer is not taken, in red, before its question comes again.
void Refuse(Platform& p, const std::string& text) {
  Scr(p).WriteLn("");
  // Red needs no resetting here, because the question that follows starts with its own colour
  // byte.
  Scr(p).SetTextColor(12);
  for (const std::string& line : WrapAtBlanks(text, 79)) Scr(p).WriteLn(line);
}

// The name has to be one the field table knows, since the result of the lookup is dereferenced as
// it is. A field renamed there must be renamed in the calls here too.
const ConfigField& Field(const std::string& name) { return *FindConfigField(name); }

// Asks for a number field until the answer is in the field's range, and
// stores it; an empty answer is no number and fails every range.
void AskNumber(Platform& p, ConfigRecord& c, const char* field, const std::string& q, int maxLength, FieldOptions o) {
  const ConfigField& f = Field(field);
  for (;;) {
    // The default is read from the record on each round. A refused answer was not stored, so the
    // question comes back with the old value and not with the refused one.
    const std::string a = EditField(p.console, Question(q), Answer(f.get(c)), maxLength, o);
    const std::string why = FieldValueProblem(f, a, c);
    if (why.empty()) return f.set(c, a);
    Refuse(p, RefusalText(f, a, why));
  }
}

bool AskFlag(Platform& p, ConfigRecord& c, const char* field, const std::string& q) {
  const ConfigField& f = Field(field);
  // The field's name goes along so that a refusal can say which flag it is about.
  f.set(c, AskYesNo(p, q, f.get(c) == "Y", f.name) ? "Y" : "N");
  return f.get(c) == "Y";
}

std::string AskText(Platform& p, const std::string& q, const std::string& current, int maxLength, FieldOptions o) {
  return EditField(p.console, Question(q), Answer(current), maxLength, o);
}

// A switchboard: one character per item, all of them given.
std::string AskSwitchboard(Platform& p, const std::string& q, const std::string& current, int items) {
  // With kWhole, Enter works only once there is a character for each item, so the answer has
  // exactly as many characters as there are items, such as 24 for the hours.
  return AskText(p, q, current, items, kWhole);
}

// Asks again, after saying why, while the record fails a start-up check
// that these questions answer: the monitor would stop on it.
template <typename F>
void AskUntilAccepted(Platform& p, const ConfigRecord& c, const std::vector<ConfigQuestion>& questions, F&& ask) {
  // Callers ask once before they come here, so a record without problems passes with no further
  // question. The check runs again after each round on c, which ask() has to change through its
  // own reference: if it stored its answers in another record, the loop would not end.
  for (auto problems = ProblemsOf(c, questions); !problems.empty(); problems = ProblemsOf(c, questions)) {
    std::string text;
    // All problems found are shown together, one to a line, before the questions are repeated.
    for (const ConfigProblem& problem : problems) text += (text.empty() ? "" : "\n") + ConfigProblemText(problem);
    Refuse(p, text);
    ask();
  }
}

void AskTunes(Platform& p, ConfigRecord& cfg) {
  for (int k = 1; k <= 10; ++k) {
    // A reference into the record: each answer lands there at once, even one that is then refused.
    // The refused tune therefore comes back as the default and can be corrected, unlike a refused
    // number. Sound 1 is element 0, though its field is named "Tunes[1]".
    std::string& tune = cfg.tunes[static_cast<size_t>(k - 1)];
    const ConfigField& f = Field("Tunes[" + IntToStr(k) + "]");
    for (;;) {
      tune = AskText(p, "Enter tune for sound #" + IntToStr(k) + ": ", tune, 40, kPlain);
      if (const std::string why = FieldValueProblem(f, tune, cfg); !why.empty()) {
        Refuse(p, RefusalText(f, tune, why));
        // Goes back to the tune question without offering to play, so PlayTune gets only tunes
        // that passed the check.
        continue;
      }
      // One variable carries two answers: first whether to listen, then, after playing, whether to
      // edit again. N to either one moves on to the next sound, and N is the default of both.
      bool again = AskYesNo(p, "Do you wish to listen to this sound (Y/N): ", false);
      if (again) {
        PlayTune(p.console, p.clock, p.speaker, tune);
        again = AskYesNo(p, "Do you wish a chance to edit this sound again (Y/N): ", false);
      }
      if (!again) break;
    }
  }
}

void AskMessagePair(Platform& p, const char* heading1, const char* heading2, std::string& line1, std::string& line2) {
  Scr(p).WriteLn("");
  Lines(p, 15, {heading1});
  // A null heading2 means a heading of one line. A second line comes out white like the first, as
  // Lines leaves its colour set.
  if (heading2) Scr(p).WriteLn(heading2);
  line1 = AskText(p, "1: ", line1, 72, kPlain);
  line2 = AskText(p, "2: ", line2, 72, kPlain);
}

void Heading(Platform& p) {
  ScreenModel& s = Scr(p);
  // The full window has to be back before the screen is cleared, or only the part inside the
  // current window would be wiped.
  s.FullWindow();
  s.SetTextColor(11);
  s.ClrScr();
  Lines(p, 14, {"Tarnwick configuration program:"});
  s.SetTextColor(13);
  s.SetFrame(true);
  s.Write(Repeat(static_cast<char>(196), 32));
  s.SetFrame(false);
  s.WriteLn("");
  // The heading stays: a terminal of 24 rows leaves out the empty row
  // below it, not the heading once the questions reach the bottom.
  s.SetSpareRow(3);
  // The title and the rule take rows 1 and 2, and row 3 stays empty. From here on text is written
  // and scrolled from row 4 down, so the heading is not pushed off by the questions.
  s.Window(1, 4, kScreenCols, kScreenRows);
  Lines(p, 15, {"Please answer the following Y/N questions"});
  s.WriteLn("");
}

void AskSystem(Platform& p, ConfigRecord& c) {
  AskFlag(p, c, "UnderDesqView", "Are you running Tarnwick under DesqView (Y/N): ");
  // With DesqView answered Y this question is left out, and the Windows flag keeps the value the
  // record came with.
  if (!c.underDesqView) AskFlag(p, c, "UnderWindows", "Are you running Tarnwick under Windows (Y/N): ");
  // Taken once both flags are settled; it decides on the question about direct screen writes just
  // below and on the speed index at the end.
  const bool multitasker = c.underDesqView || c.underWindows;
  if (multitasker) AskFlag(p, c, "DirectScreenWrites", "Does your multitasker support direct screen writes (Y/N): ");
  AskFlag(p, c, "ColourMonitor", "Are you running Tarnwick on a color monitor (Y/N): ");

  // Both numbers are asked in one step, so that when the check refuses them together the SysOp can
  // change either one.
  auto askNodeNumbers = [&] {
    Explain(p, {"The total number of nodes in your system is the number of nodes you had",
                "before you installed Tarnwick, plus one for Tarnwick itself: Tarnwick",
                "takes a node of its own, just like any other node of your BBS."});
    AskNumber(p, c, "NodeCount", QuestionText(ConfigQuestion::NodeCount, 0), 2, kNumber);
    Explain(p, {"The Tarnwick node number in your system defines which files Tarnwick",
                "uses as its own: its message queue and its record in the nodes file.",
                "No caller and no other program may use that node."});
    // The question's text is made with the node count just stored, so the count has to be asked
    // first.
    AskNumber(p, c, "OwnNode", QuestionText(ConfigQuestion::OwnNode, c.nodeCount), 2, kNumber);
  };
  askNodeNumbers();
  AskUntilAccepted(p, c, {ConfigQuestion::NodeCount, ConfigQuestion::OwnNode}, askNodeNumbers);
  if (multitasker) {
    Explain(p, {"The Tarnwick speed defines the number of CPU-slices Tarnwick should give",
                "away to the multitasker in each cycle. 1 is the fastest setting and lets",
                "Tarnwick answer at once; 4 is the slowest and leaves the most time to",
                "your BBS nodes. Use 1 unless your nodes slow down while Tarnwick is", "running."});
    AskNumber(p, c, "SpeedIndex", "Enter the Tarnwick speed index (1 - 4, where 1 is fastest) ", 1, kFullNumber);
  }
}

void AskScreen(Platform& p, ConfigRecord& c) {
  Explain(p, {"The scrollback buffer is used for keeping information, which normaly would",
              "have scrolled off the screen. You look back into it with the cursor keys,",
              "PgUp and PgDn. Every line of it takes memory, so a smaller buffer leaves",
              "more memory to other programs."});
  AskNumber(p, c, "ScrollbackLines", QuestionText(ConfigQuestion::ScrollbackLines, 0), 3, kFullNumber);
  Explain(p, {"When you look back up the scroll buffer you might forget to set the screen",
              "back. Tarnwick then ends the scrollback mode by itself after a while."});
  // The range mixes numbers of two and three digits. With kFullNumber an answer of 45 would have
  // to be typed as 045, so Enter is taken at any length here.
  AskNumber(p, c, "ScrollbackTimeout", "Enter number of inactive seconds before ending scrollback mode (20-125): ", 3,
            kNumber);
  Explain(p, {"Tarnwick outputs a reasonably large number of lines of information on each",
              "user's doings. The output message filter hides the less important ones:",
              "0 shows every line, 1 to 3 hide more and more of the routine lines from", "the node logs."});
  AskNumber(p, c, "OutputFilter", "Enter the output message filter (0-3, where 0 displays all messages) ", 1,
            kFullNumber);
}

void AskTrimming(Platform& p, ConfigRecord& c) {
  Explain(p, {"As Tarnwick does not allow you or other programs to tamper with or cut",
              "the chat and log files while it is running, it trims them itself once a",
              "day: a chat file is cut back to its last bytes when it grows beyond the",
              "size below, a log file to its last lines when it has more lines."});
  Lines(p, 13, {"WARNING:"});
  Lines(p, 15,
        {"The lines cut from the log files are gone for good. Copy your log files",
         "first if you want to keep them, and choose a time of day when your BBS", "is quiet for the trimming."});
  AskNumber(p, c, "ChatMaxBytes", "Enter the CHAT files max byte size (2000-10000): ", 5, kNumber);
  Scr(p).WriteLn("");
  AskNumber(p, c, "LogMaxLines", "Enter the LOG files max line size  (1000-40000): ", 5, kNumber);
  Scr(p).WriteLn("");
  // Enter takes what is typed (H:MM as well as HH:MM); the monitor's own
  // check decides, and a refusal says why.
  auto askTrimTime = [&] { c.trimTime = AskText(p, QuestionText(ConfigQuestion::TrimTime, 0), c.trimTime, 5, kUpper); };
  askTrimTime();
  // The time is already in the record when it is judged, and a refused one comes back as the
  // default. An accepted time is then rewritten: 425 minutes, for instance, splits into 425 / 60 =
  // 7 and 425 % 60 = 5 and is kept as "07:05". A negative count leaves the text as typed.
  AskUntilAccepted(p, c, {ConfigQuestion::TrimTime}, askTrimTime);
  // Kept in the record's own form, HH:MM.
  if (const int minutes = TrimMinutes(c.trimTime); minutes >= 0)
    c.trimTime = TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
  Explain(p, {"Tarnwick has a buildt in screen saver, and you may configure the",
              "number of seconds without a key press before the screen is blanked.",
              "A key press or a user logging in brings the screen back."});
  AskNumber(p, c, "ScreenSaverSeconds", "Enter number seconds before screen save (60 - 999): ", 3, kNumber);
}

void AskNodes(Platform& p, ConfigRecord& c) {
  Explain(p, {"Tarnwick needs to know the name and location of all the Brelm log files on",
              "your system, the HOLD directory of every node (where the results of a",
              "user's searches are put), and which nodes you wish to watch constantly."});
  // The questions below index this text by node number, so a shorter one is first filled up with
  // '0'. A text of "101" thus gives nodes 1 and 3 as watched and node 4 onwards as not watched,
  // instead of an index past its end.
  if (c.constantView.size() < static_cast<size_t>(ConfigRecord::kMaxNodes))
    c.constantView = PadRight(c.constantView, ConfigRecord::kMaxNodes, '0');
  // Node n is character n - 1. Whatever is not '0' counts as Y for the default, and the answer is
  // written back as plain '1' or '0'.
  auto askView = [&](int n) {
    const size_t i = static_cast<size_t>(n - 1);
    c.constantView[i] = AskYesNo(p, QuestionText(ConfigQuestion::ConstantView, n), c.constantView[i] != '0',
                                 "ConstantView of node #" + IntToStr(n))
                            ? '1'
                            : '0';
  };
  for (int n = 1; n <= c.nodeCount; ++n) {
    // Tarnwick's own node is not asked about, and its log file, HOLD directory and view flag stay
    // as the record has them.
    if (n == c.ownNode) continue;
    const size_t i = static_cast<size_t>(n - 1);
    Scr(p).WriteLn("");
    // A path that starts with "/" keeps its case here, while a DOS path is upper-cased as it is
    // typed.
    c.logFiles[i] = AskText(p, QuestionText(ConfigQuestion::LogFile, n), c.logFiles[i], 40, kPath);
    c.holdDirs[i] = AskText(p, QuestionText(ConfigQuestion::HoldDir, n), c.holdDirs[i], 40, kPath);
    askView(n);
  }
  // Only the panel questions again: the files of every node keep their answers.
  AskUntilAccepted(p, c, {ConfigQuestion::ConstantView}, [&] {
    for (int n = 1; n <= c.nodeCount; ++n)
      if (n != c.ownNode) askView(n);
  });
}

void AskBbs(Platform& p, ConfigRecord& c) {
  Explain(p, {"Now, answer some simple questions about your BBS."});
  // The name keeps the case it is typed in. The city, telephone number, QWK ID and CALL password
  // below are upper-cased, so a password typed as "wake" is stored as "WAKE".
  c.bbsName = AskText(p, "Enter the name of your BBS: ", c.bbsName, 16, kPlain);
  c.bbsCity = AskText(p, "Enter the city your BBS is in: ", c.bbsCity, 30, kUpper);
  c.bbsPhone = AskText(p, "Enter a telephone number to your BBS: ", c.bbsPhone, 30, kUpper);
  c.qwkId = AskText(p, "Enter your BBS \"QWK ID\", if you have one: ", c.qwkId, 8, kUpper);
  Explain(p, {"The CALL password is a password which can be used by remote users to attract",
              "your attention: a user who sends it to Tarnwick with the CALL function",
              "makes Tarnwick sound its alarm, at any hour of the day."});
  c.callPassword = AskText(p, "Enter the call password for remote users: ", c.callPassword, 8, kUpper);
  Explain(p, {"SysOp can be set available on the Tarnwick node, just as he can be available",
              "on any other node. This chooses whether you are marked IN at the start."});
  AskFlag(p, c, "SysOpAvailable", "Do you wish to set SysOp as available by default (Y/N): ");
  Explain(p, {"Tarnwick makes a login bulletin which is displayed to any user who wants to",
              "see who has called lately. Users who log in locally, at the keyboard of",
              "the BBS itself, may be left out of it."});
  AskFlag(p, c, "LocalUsersInBulletin", "Do you wish local users to appear in the login bulletin (Y/N): ");
  Explain(
      p, {"The login bulletin must have a Brelm main bulletin compatible name.",
          "Give its path and name without extension: Tarnwick writes a plain",
          "version and a .GR version for users with colour graphics. Let one of", "your Brelm bulletins point at it."});
  // Takes kPath and not kUpper, because the bulletin may lie in a Linux folder, where upper-casing
  // would name another file.
  c.bulletinPath = AskText(p, "Enter the login bulletin name: ", c.bulletinPath, 40, kPath);
}

void AskSounds(Platform& p, ConfigRecord& c) {
  ScreenModel& s = Scr(p);
  Explain(p, {"A program making sounds is a terrible thing to a peace loving SysOp.",
              "You may therefore choose which events are to make sounds, and in which",
              "hours of the day sounds are to be made at all."});
  s.SetTextColor(11);
  s.Write("Any key to continue: ");
  // Which key it was does not matter, but reading it this way lets Ctrl-C or a stop request end
  // the program here as at the questions.
  ReadKeyOrStop(p.console);
  // Clears only the window set in Heading, so the program's title stays above the list of events.
  s.ClrScr();
  Lines(p, 14, {"The available events which can make sounds are:"});
  Lines(p, 15,
        {"1. Whenever a user logs in", "2. Whenever a user sends Tarnwick a node message",
         "3. Whenever a user sends Tarnwick a chat request", "4. Whenever a wanted user logs in",
         "5. Whenever a change of access is detected", "6. Whenever the CALL password is sent to Tarnwick",
         "7. Whenever a Brelm system error is detected", "8. Whenever a hack attemt is detected",
         "9 - 10 are spare, but can be used by Tarnwick scripts",
         "Answer with one character for each event: \"1\" for an event that is to make",
         "sounds, \"0\" for one that is to keep quiet. The first character stands for",
         "event 1, the second for event 2, and so on; all ten characters must be", "given."});
  // An answer of "1001000000", for example, turns on events 1 and 4 and keeps the other eight
  // quiet.
  c.soundEvents = AskSwitchboard(p, "Enter \"1\" for sounds to use: ", c.soundEvents, 10);
  Explain(p, {"You may tell Tarnwick to use sounds only at certain times of day, so that",
              "a caller in the middle of the night does not wake you up.", "",
              "Answer with 24 characters, one for each hour: the first for 00:00-00:59,",
              "the last for 23:00-23:59. \"1\" lets the hour make sounds, \"0\" keeps it",
              "quiet. The CALL password sounds at any hour."});
  // Hour h is character h + 1, so the hour from 07:00 to 07:59 is the eighth.
  c.soundHours = AskSwitchboard(p, "Enter \"1\" for hours to use sounds: ", c.soundHours, 24);
  Explain(p, {"Tarnwick even lets you configure the sounds to use yourself. You can make",
              "a tune of up to 20 notes for each of the ten events.", "",
              "A tune is a row of notes, each a letter and a digit. C D E F G A H are",
              "the low octave, c d e f g a h the high one, and X is a pause. The digit",
              "1 to 9 is the length of the note in tenths of a second. For example",
              "c2e2g4 plays three rising notes. You may listen to every tune and edit", "it again until you like it."});
  AskTunes(p, c);
}

void AskRemoteFunctions(Platform& p, ConfigRecord& c) {
  Explain(p, {"Ok, so much for sounds. Now to configure which remote functions you want to",
              "allow. Remote functions are requests that users send to Tarnwick as node",
              "messages: SEEK searches the messages, JOKE tells a cookie, and so on.",
              "Answer \"1\" for a function to allow and \"0\" for one to refuse."});
  Lines(p, 14, {"Remote functions by number:"});
  Lines(p, 15,
        {"1. SEEK function", "2. JOKE function", "3. STAT function", "4. CALL function",
         "5-20 are spare, and may be used by scripts.", "",
         "Remember to edit the TW_HELP.x file, so that it corresponds to you choises!"});
  // All twenty characters are needed even though only the first four have a function listed:
  // "11010000000000000000" allows SEEK, JOKE and CALL and refuses STAT.
  c.remoteFunctions = AskSwitchboard(p, "Enter \"1\" for remote functions to allow: ", c.remoteFunctions, 20);
}

void AskMessages(Platform& p, ConfigRecord& c) {
  Explain(p, {"Lastly you get a chance to edit some of the system messages."});
  // The two lines are passed by reference and stored one by one as they are entered. The null
  // stands for the second heading line, which this question does not need.
  AskMessagePair(p, "Enter a default two line message to show to all users logging in:", nullptr, c.loginMsg1,
                 c.loginMsg2);
  AskMessagePair(p, "Enter a default two line message to show to new users logging in:", nullptr, c.newUserMsg1,
                 c.newUserMsg2);
  AskMessagePair(p, "Enter a default two line message to show to hackers:", nullptr, c.hackerMsg1, c.hackerMsg2);
  AskMessagePair(p, "Enter a default two line message to use when users send node",
                 "messages or chat requests, and you are marked as [OUT]:", c.sysOpOutMsg1, c.sysOpOutMsg2);
  AskMessagePair(p, "Enter a default two line message to use when users send node",
                 "messages or chat requests, and you are marked as [IN]:", c.sysOpInMsg1, c.sysOpInMsg2);
}

}  // namespace

bool AskYesNo(Platform& p, const std::string& question, bool current, const std::string& field) {
  for (;;) {
    // The editor upper-cases the key and takes Enter only with the one place filled, so "y"
    // arrives as "Y" and an empty answer does not arrive at all. After a refusal the default is
    // the caller's value again, not the refused character.
    std::string a = EditField(p.console, Question(question), Answer(current ? "Y" : "N"), 1, kWhole);
    if (a == "Y" || a == "N") return a != "N";
    // With a field name the message reads like "UnderWindows = X: answer Y or N"; without one the
    // answer itself stands in quotes in front.
    Refuse(p, (field.empty() ? "\"" + PlainText(a) + "\"" : field + " = " + PlainText(a)) + ": answer Y or N");
  }
}

// The record must come in filled, with the defaults or with an earlier configuration, since its
// values are what the questions offer. It is changed in place as the answers come in, so a caller
// that wants to compare or go back has to keep its own copy. AskSystem has to stay ahead of
// AskNodes, which loops up to the node count and skips the own node.
void RunQuestions(Platform& p, ConfigRecord& cfg) {
  Heading(p);
  AskSystem(p, cfg);
  AskScreen(p, cfg);
  AskTrimming(p, cfg);
  AskNodes(p, cfg);
  AskBbs(p, cfg);
  AskSounds(p, cfg);
  AskRemoteFunctions(p, cfg);
  AskMessages(p, cfg);
  Explain(p, {"Now, that is all!"});
  Lines(p, 13,
        {"REMEMBER: You *must* tell Brelm that you hava a new node on the system",
         "          before running Tarnwick. Run SETBRELM.EXE and select choise 4.",
         "          All your nodes must be updated with this info."});
}

}  // namespace tw
