/*
 * Holds the word lists a simulated BBS is filled from and the functions that draw names, subjects,
 * message lines and file names out of them. The tables are function-local statics, built on first
 * use and shared by later calls. The random functions keep no state of their own: what they return
 * depends on the Rng passed in, and each draw moves it on, so an added or dropped draw shifts what
 * later calls get from the same generator. Position matters in some tables, since conferences,
 * directories and the first users are known elsewhere by their index.
 */
#include "content.h"

#include <set>

namespace tw::sim {

// The index in this list is the conference number, so inserting in the middle renumbers what
// follows. Flags combine bits: 0x88 is bit 7 plus bit 3, a special conference with file
// information, 0x80 is bit 7 alone, the resumes, and 0x04 is bit 2, hidden from searches.
const std::vector<Conference>& Conferences() {
  static const std::vector<Conference> k{
      // clang-format off
      {"Main Board", 0},       {"Local Chatter", 0}, {"Programming", 0},
      {"Amiga and Atari", 0},  {"Fishing Talk", 0},  {"SysOp Only", 0x04},
      {"Trade and Sell", 0},   {"File Info", 0x88},  {"Resumes", 0x80},
      {"Norsk Prat", 0},
      // clang-format on
  };
  return k;
}

// The history's log lines draw file areas 0 to 5, the indexes of these six names. A shorter list
// would leave logged areas without a name.
const std::vector<std::string>& DirectoryNames() {
  static const std::vector<std::string> k{"Utilities", "Games",      "Communications",
                                          "Graphics",  "Text files", "New uploads"};
  return k;
}

// Index 9 is Harry Hackmann in the fixed list of UserNames, so the two must change together. Ten
// users are the fewest that include him; with nine or fewer the result is -1.
int KilledUserIndex(int count) { return count > 9 ? 9 : -1; }

// The later killed users have the indexes 20, 23, 26 and so on up to 47, because 20 % 3 is 2.
// Index 9 is handled first and depends only on KilledUserIndex.
bool IsKilledUser(int i, int count) {
  if (i == KilledUserIndex(count)) return true;
  // Enough killed users among the later records for a sweep to be worth it.
  return count >= 40 && i >= 20 && i % 3 == 2 && i < 20 + 3 * 10;
}

// Returns count different names, the fixed ones first and in this order, because callers rely on
// index 0 being the SysOp and 9 the killed user. A count below twelve just cuts the fixed list
// short; zero gives an empty list.
std::vector<std::string> UserNames(int count, Rng& rng) {
  static const std::vector<std::string> fixed{
      "Arne Brelmsen",  // the SysOp
      "Kari Holm",      // three names with the same key
      "Knut Holt",
      "Kristin Hovland",
      "Bj\x9Brn Dahl",  // national letters
      "P\x86l S\x91ther",
      "\x8F"
      "se Lie",
      "Guest",  // one word
      "Ola Nordmann",
      "Harry Hackmann",  // the killed user
      "Ingrid Berg",
      "Lars Olsen",
  };
  static const std::vector<std::string> first{"Per",  "Anne",  "Erik",  "Sigrid", "Tor",   "Hilde", "Geir",  "Marit",
                                              "Nils", "Liv",   "Arild", "Gunnar", "Randi", "Svein", "Tone",  "Odd",
                                              "Jon",  "Mette", "Rune",  "Heidi",  "Trond", "Berit", "Stein", "Eva",
                                              "John", "Mary",  "Peter", "Susan",  "Mike",  "Linda"};
  static const std::vector<std::string> last{"Hansen", "Olsen", "Berg",    "Moen", "Haugen", "Strand",
                                             "Bakke",  "Lund",  "Solberg", "Eide", "Vik",    "Smith",
                                             "Jones",  "Brown", "Larsen",  "Aas",  "Fjeld",  "Myhre"};
  std::vector<std::string> names;
  // Holds the same names as the vector, for a quick duplicate test; a name has to be added to
  // both.
  std::set<std::string> used;
  for (const auto& n : fixed) {
    if (static_cast<int>(names.size()) >= count) break;
    names.push_back(n);
    used.insert(n);
  }
  auto initial = [&] { return std::string(1, static_cast<char>('A' + rng.Range(0, 25))) + "."; };
  // Counts attempts for the current name that still collide with one initial added. Up to 20 of
  // them simply draw again, from the 21st a second initial goes in, and past 40 the number is
  // used. It returns to 0 with each accepted name.
  int misses = 0;
  while (static_cast<int>(names.size()) < count) {
    std::string n = rng.Pick(first) + " " + rng.Pick(last);
    // Taken once, before anything is inserted. Both inserts happen at this same place, so the
    // first name before it stays intact: "Per Hansen" may become "Per K. Hansen" and then "Per B.
    // K. Hansen".
    const size_t blank = n.find(' ');
    if (used.count(n)) n.insert(blank, " " + initial());
    // A big user file uses up the names with one initial: then two
    // initials, and as a last resort a number, which always is new.
    if (used.count(n) && ++misses > 20) n.insert(blank, " " + initial());
    // Rebuilds the name from the first name, the last word and the current list size, dropping the
    // initials, such as "Per Hansen 1500". The size grows with each accepted name, so no number
    // comes twice and the loop is sure to end.
    if (used.count(n) && misses > 40)
      n = n.substr(0, blank) + " " + n.substr(n.rfind(' ') + 1) + " " + std::to_string(names.size());
    if (used.count(n)) continue;
    misses = 0;
    used.insert(n);
    names.push_back(n);
  }
  return names;
}

std::string RandomSubject(Rng& rng) {
  static const std::vector<std::string> k{
      // clang-format off
      "Modem settings",       "New door game",     "Help with batch files", "Selling my Amiga 500",
      "Ice fishing season",   "Turbo Pascal units", "Where is the FAQ?",    "Weekend meeting",
      "ZMODEM keeps failing", "Best offline reader", "Hello everyone",      "Upload ratio",
      "Printer for sale",     "QWK packets",        "Chess tournament",     "Graphics drivers"};
  // clang-format on
  return rng.Pick(k);
}

// An empty quoted list means a new message, so the quote block and its blank line are left out.
// The body is two to six independent picks, which may repeat or be blank.
std::vector<std::string> RandomMessageLines(Rng& rng, const std::vector<std::string>& quoted,
                                            const std::string& initials) {
  static const std::vector<std::string> k{"I have been thinking about this for a while now.",
                                          "Does anybody know how to get this working at 14400?",
                                          "Thanks for the tip, it helped a lot.",
                                          "The new version is on the file areas since Monday.",
                                          "We meet at the cafe on Saturday as usual.",
                                          "My config.sys has FILES=40 and BUFFERS=30.",
                                          "Try a lower speed and turn off compression.",
                                          "Anyone up for a game of chess over the weekend?",
                                          "It works fine under DESQview here.",
                                          "Please leave a comment to the SysOp if you need access.",
                                          "",
                                          "Regards,"};
  std::vector<std::string> lines;
  if (!quoted.empty()) {
    // The upper limit is the smaller of 3 and the number of quoted lines, which keeps the index
    // below in range: a parent of two lines gives one or two.
    int n = rng.Range(1, static_cast<int>(quoted.size() < 3 ? quoted.size() : 3));
    for (int i = 0; i < n; ++i) {
      const std::string& q = quoted[static_cast<size_t>(i)];
      // A blank line uses up one of the n places but is not quoted, so a reply may quote fewer
      // lines than drawn, or none.
      if (q.empty()) continue;
      // The style is drawn anew for each line, so one reply can mix all three quote forms.
      switch (rng.Range(0, 2)) {
        case 0: lines.push_back("> " + q); break;
        case 1: lines.push_back(" > " + q); break;
        default: lines.push_back(initials + "\xB3 " + q); break;
      }
    }
    lines.push_back("");
  }
  int n = rng.Range(2, 6);
  for (int i = 0; i < n; ++i) lines.push_back(rng.Pick(k));
  return lines;
}

// DOS names: a stem of at most five letters and a number of at most three
// digits keep to eight characters before the extension.
std::string RandomFileName(Rng& rng) {
  static const std::vector<std::string> stems{"PKZ",  "TWEAK", "QMOD", "DOOM",  "FRAC", "ARJ",
                                              "LIST", "TDRAW", "GIFV", "BRELM", "NU",   "ZOO"};
  static const std::vector<std::string> exts{".ZIP", ".ARJ", ".LZH", ".EXE", ".TXT", ".GIF"};
  // Nothing checks for repeats, so two calls may return the same name. The longest results, such
  // as "TWEAK299.ZIP", have 5 + 3 + 4 = 12 characters.
  return rng.Pick(stems) + std::to_string(rng.Range(1, 299)) + rng.Pick(exts);
}

std::string RandomFileDescription(Rng& rng) {
  // clang-format off
  static const std::vector<std::string> k{
      "Archiver, latest version",      "Shareware game, 3 levels",
      "Terminal program with ZMODEM",  "Fractal generator for VGA",
      "File lister for DOS",           "Picture viewer for GIF and PCX",
      "Door game for Brelm BBS",       "Utilities for the SysOp",
      "/Private: test file",           "Text about modems and speeds"};
  // clang-format on
  return rng.Pick(k);
}

std::string RandomChatLine(Rng& rng) {
  static const std::vector<std::string> k{"Hi SysOp, thanks for answering!",
                                          "I cannot find the file I uploaded yesterday.",
                                          "Could I get download access in Programming?",
                                          "The door game crashed on me.",
                                          "Ok, thanks a lot. Bye!",
                                          "How long have you run this board?"};
  return rng.Pick(k);
}

std::string RandomSysOpChatLine(Rng& rng) {
  static const std::vector<std::string> k{"Hello, what can I do for you?", "Look in the upload area, it is there.",
                                          "Done, you have download access now.", "I will look at the door tonight.",
                                          "Since 1991. Bye, and call again!"};
  return rng.Pick(k);
}

std::string RandomNodeMessage(Rng& rng) {
  static const std::vector<std::string> k{"Hello SysOp, are you there?", "Nice board you have here!",
                                          "Can I get more time today?",  "HELP ME with the upload please",
                                          "Thanks for the new files.",   "Is the meeting still on Saturday?"};
  return rng.Pick(k);
}

std::string RandomSeekWords(Rng& rng) {
  static const std::vector<std::string> k{"modem", "amiga",        "pascal turbo",    "door game",
                                          "chess", "zmodem speed", "meeting saturday"};
  return rng.Pick(k);
}

std::string RandomCity(Rng& rng) {
  static const std::vector<std::string> k{"Bergen",    "Oslo",    "Trondheim",    "Stavanger",
                                          "Troms\x9B", "Bod\x9B", "Kristiansand", "Hamar"};
  return rng.Pick(k);
}

// Takes the first byte of each word, where a run of blanks counts as one gap, and keeps two at
// most: "Per B. K. Hansen" gives "PB", "Guest" gives "G" and an empty name gives an empty string.
std::string Initials(const std::string& name) {
  std::string r;
  bool start = true;
  for (char c : name) {
    if (c == ' ') {
      start = true;
      continue;
    }
    if (start) r += c;
    start = false;
  }
  return r.substr(0, 2);
}

}  // namespace tw::sim
