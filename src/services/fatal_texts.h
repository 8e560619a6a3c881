// The fatal errors as the SysOp reads them: the text on row 25 and whether
// the line below it names a file.
#pragma once

#include <string>

namespace tw {

// The text of fatal error n (its low byte): its number and name, with the
// number of the file (2), the script file that was not found (13) or the
// script's declared line count (15); cut to 72.
std::string FatalErrorText(int n, int fileNumber, const std::string& scriptFile, int scriptLineCount);
// Whether fatal error n names a file on its line below: 2 always (a file of
// the table), 7 and 8 (the trim's files, the login bulletin) when their
// failure was noted for it, which made kFileNone the last file.
bool FatalErrorNamesFile(int n, int lastFileNumber);

}  // namespace tw
