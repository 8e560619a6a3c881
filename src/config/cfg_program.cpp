/*
 * Runs the configuration dialogue on the console's screen. Run holds the sequence: read the host's
 * configuration, load or derive one ConfigRecord, let the questions edit it in memory, and write
 * it to disk when the closing answer is S. The error helpers leave by throwing ProgramExit, so no
 * step after a failed one runs, and RunConfigProgram turns that exception into the exit code.
 */
#include "config/cfg_program.h"

#include "common/bytestr.h"
#include "common/host_config.h"
#include "common/program_exit.h"
#include "config/field_editor.h"
#include "config/host_reader.h"
#include "config/questions.h"
#include "config/record/config_check.h"
#include "config/record/config_record.h"

namespace tw {

namespace {

constexpr const char* kConfigFile = "TW_CFG";
constexpr const char* kInfoFile = "cnfhlp";

// Lines longer than the screen break at blanks, so that no name or path
// is cut in two.
void WriteWrapped(ScreenModel& s, const std::string& text) {
  for (const std::string& line : WrapAtBlanks(text, 79)) s.WriteLn(line);
}

// Every error ends the program here: nothing is written after it.
[[noreturn]] void ErrorFrame(ScreenModel& s, const std::string& message) {
  s.WriteLn("");
  s.WriteLn("ERROR!");
  WriteWrapped(s, message);
  s.Write(Chr(7));
  s.WriteLn("");
  // Thrown instead of calling exit(), so that RunConfigProgram still gets to turn the speaker off
  // before it returns the code.
  throw ProgramExit{1};
}

// The lines of the answer to a wrong command line.
constexpr const char* kParameterError[] = {"",
                                           "Parameter error, TW_CFG needs to know the path and name of one",
                                           "of your Brelm config files (created by SETBRELM)",
                                           "",
                                           "Example: TW_CFG c:\\bbs\\c1",
                                           ""};

// Shows the same array that ParameterErrorText joins into a string, so a change to the wording
// reaches both.
[[noreturn]] void ParameterError(ScreenModel& s) {
  for (const char* l : kParameterError) s.WriteLn(l);
  throw ProgramExit{1};
}

void ShowInformation(ScreenModel& s) {
  s.WriteLn("");
  s.SetTextColor(14);
  std::vector<std::string> lines;
  // A failed read is no error here: the loop is skipped and the dialogue goes on after the blank
  // lines.
  if (ReadTextLines(kInfoFile, FileRetry{}, lines))
    for (const std::string& l : lines) s.WriteLn(PlainText(Cut(l, 80)));
  s.WriteLn("");
}

// Loads TW_CFG, or fills a first record from the defaults and the host.
ConfigRecord LoadOrCreate(ScreenModel& s, const HostConfigRecord& host, const std::string& hostPath) {
  ConfigRecord cfg;
  SharedFile f;
  if (f.Open(kConfigFile, ShareMode::ReadDenyWrite, FileRetry{}) != kDosOk) {
    // The defaults have to come first: DeriveHostFields puts the host's values into the record it
    // is given, and assigning the defaults afterwards would wipe them out.
    cfg = DefaultConfigRecord();
    HostDerive d = DeriveHostFields(host, hostPath, cfg);
    if (d != HostDerive::Ok) ErrorFrame(s, HostDeriveError(d));
    return cfg;
  }
  std::vector<uint8_t> buf(ConfigRecord::kSize);
  // The record is the first kSize bytes. If that one whole record cannot be read, the program ends
  // rather than falling back to the defaults, so a later save cannot replace the existing file
  // with them.
  if (f.ReadRecords(0, ConfigRecord::kSize, 1, buf.data()) != 1) ErrorFrame(s, "Previous config file unreadable");
  cfg.Load(buf.data());
  return cfg;
}

// The closing question; returns R, Q or S.
int SaveChoice(Platform& p) {
  ScreenModel& s = p.console.Screen();
  s.WriteLn("");
  s.SetTextColor(10);
  s.Write("[R]econfigure [Q]uit [S]ave (R/Q/S): ");
  int choice;
  do {
    int key = ReadKeyOrStop(p.console);
    // An extended key is no answer: the scan code of Del is the letter S.
    choice = key < 256 ? static_cast<unsigned char>(UpCaseNational(static_cast<char>(key))) : 0;
  } while (choice != 'R' && choice != 'Q' && choice != 'S');
  s.SetTextColor(14);
  s.Write(Chr(choice));
  return choice;
}

// Returns 0 after a save and also after leaving without one. Failures do not come back as a return
// value; they leave through ErrorFrame or ParameterError.
int Run(const std::vector<std::string>& args, Platform& p) {
  ScreenModel& s = p.console.Screen();
  s.SetTextAttr(0x0F);
  s.ClrScr();
  // Exactly one argument is taken, so a path with a blank in it has to be quoted in the shell or
  // it counts as two.
  if (args.size() != 1) ParameterError(s);
  // The dialogue goes on in 437; the SysOp sees why before typing a name.
  WriteWrapped(s, p.codePage.problem);
  // The reading, the derived record and the error text all get the path after this cut, so an
  // error names the path that was really tried.
  const std::string hostPath = Cut(args[0], 50);

  HostConfigRecord host;
  std::string problem;
  if (!ReadHostConfig(hostPath, p.env, host, &problem)) {
    // The detailed problem must be written before the frame, because ErrorFrame does not return.
    WriteWrapped(s, problem);
    ErrorFrame(s, "Cannot find configfile " + hostPath);
  }
  // The host's file had to be readable even if TW_CFG exists, although its values are used just
  // for a first record.
  ConfigRecord cfg = LoadOrCreate(s, host, hostPath);

  s.WriteLn("");
  s.WriteLn("Before configuring you should read some IMPORTANT");
  s.WriteLn("information on Tarnwick!");
  s.WriteLn("");
  if (AskYesNo(p, "Do you want to read this information now (Y/N): ", true)) {
    ShowInformation(s);
    if (AskYesNo(p, "Do you wish to quit and do some research before configuring (Y/N): ", true)) {
      s.WriteLn("");
      s.WriteLn("Bye!");
      s.WriteLn("");
      // Leaves before any question is asked, with TW_CFG untouched and exit code 0.
      return 0;
    }
  }

  int choice;
  // cfg lives outside the loop, so R asks the questions again on the record as the last round left
  // it, not as it stands on disk.
  do {
    s.FullWindow();
    RunQuestions(p, cfg);
    choice = SaveChoice(p);
  } while (choice == 'R');

  if (choice == 'S') {
    // Saved all the same: only a caller's SEEK needs the HOLD folders. The
    // warnings and the save are one block, which stays on the terminal
    // after the program.
    s.SetTextColor(12);
    s.WriteLn("");
    for (const std::string& w : HoldFolderWarnings(cfg, p.env)) WriteWrapped(s, w);
    s.SetTextColor(13);
    s.WriteLn("Saving configuration now!");
    if (!SaveConfigFile(kConfigFile, cfg)) ErrorFrame(s, "Unable to save config file");
  } else {
    s.SetTextColor(12);
    s.WriteLn("");
    s.WriteLn("Quit without saving configuration!");
  }
  s.WriteLn("");
  s.SetTextColor(7);
  return 0;
}

}  // namespace

int RunConfigProgram(const std::vector<std::string>& args, Platform& platform) {
  try {
    // Only ProgramExit is caught; another exception passes on to the caller. The speaker is
    // silenced on that path because the throw can come from the middle of a step, and no tone
    // should outlast the program.
    return Run(args, platform);
  } catch (const ProgramExit& e) {
    platform.speaker.ToneOff();
    return e.code;
  }
}

std::string ParameterErrorText() {
  std::string t;
  // The empty strings in the array become blank lines, as they do on the screen.
  for (const char* l : kParameterError) t += std::string(l) + "\n";
  return t;
}

std::string ConfigProgramHelp() {
  // The exit codes 0 and 1 named in this text are the ones Run returns and the error helpers
  // throw, so they have to change together.
  return "Usage: TW_CFG HOST-CONFIG-FILE\n"
         "  or:  TW_CFG --export > FILE\n"
         "  or:  TW_CFG --import FILE\n"
         "  or:  TW_CFG --help | --version\n"
         "\n"
         "The configuration program of Tarnwick. It reads the Brelm configuration\n"
         "file made by SETBRELM (for example C:\\BBS\\C1), asks its questions and\n"
         "writes the file TW_CFG in the current folder, where Tarnwick reads it.\n"
         "Run it from the folder you start Tarnwick from. The first time, the\n"
         "answers are filled in from the Brelm configuration; later runs start\n"
         "from the TW_CFG there. Nothing is written until you choose [S]ave.\n"
         "\n"
         "DOS paths (C:\\BBS\\...) are found through TW_DRIVE_C, the Linux folder\n"
         "that holds drive C: (TW_DRIVE_D for D:, and so on); paths that start\n"
         "with / are Linux paths. The text file cnfhlp in the current folder is\n"
         "shown on request before the questions. Names and texts are shown and\n"
         "typed in the board's code page, TW_CODEPAGE (437 by default, 850, 865,\n"
         "866, ...).\n"
         "\n"
         "Exit codes:\n"
         "  0     saved, quit or not begun; exported or imported\n"
         "  1     a wrong command line, an error, Ctrl-C, or a refused import\n"
         "  64    an unknown option\n"
         "\n"
         "Options:\n"
         "  --export       print the TW_CFG of the current folder as text, one\n"
         "                 \"Name = value\" line per field, in the board's code page\n"
         "                 (TARNWICK.DOC lists the names and their values)\n"
         "  --import FILE  write the fields that FILE names into the TW_CFG of the\n"
         "                 current folder (from the defaults when there is none),\n"
         "                 through the dialogue's checks: a refused value is named\n"
         "                 with why, and then TW_CFG stays as it was; fields FILE\n"
         "                 does not name keep their bytes; - reads standard input\n"
         "  --help         this text\n"
         "  --version      the version\n";
}

}  // namespace tw
