/*
 * Builds the one-line text of a fatal error from a table indexed by its number, and tells whether
 * that error names a file.
 */
#include "services/fatal_texts.h"

#include "common/bytestr.h"
#include "services/data_files.h"

namespace tw {

namespace {

// The index is the error number; a nullptr entry gives the same unknown-error text as a number of
// 16 or more. Entries 2, 13 and 15 end where a value is appended, so their last # or blank must
// stay.
const char* const kFatalTexts[16] = {nullptr,
                                     "Programming logic error",
                                     "Error in file #",
                                     "Not enough memory to continue",
                                     "Configuration error",
                                     "QWK error",
                                     "Userfile logic error",
                                     "Internal temporary file error",
                                     "Login bulletin error",
                                     nullptr,
                                     nullptr,
                                     nullptr,
                                     "Fatal script file error",
                                     "Script file ",
                                     "Not enough memory to load script",
                                     "More lines in script than "};

}  // namespace

std::string FatalErrorText(int n, int fileNumber, const std::string& scriptFile, int scriptLineCount) {
  // Only the low byte counts: 258 reads as error 2, and a negative n becomes 0..255 before it
  // indexes the table.
  n &= 0xFF;
  if (n >= 16 || kFatalTexts[n] == nullptr) return "Unknown (probably file) error";
  std::string t = "Error #" + IntToStr(n) + "!  " + kFatalTexts[n];
  if (n == 2) t += IntToStr(fileNumber);
  if (n == 13) t += scriptFile + " not found";
  if (n == 15) t += IntToStr(scriptLineCount) + "!";
  return Cut(t, 72);
}

bool FatalErrorNamesFile(int n, int lastFileNumber) {
  return n == 2 || ((n == 7 || n == 8) && lastFileNumber == kFileNone);
}

}  // namespace tw
