// CRUMBLER: turns the SysOp's cookie text, one cookie a line, into TW_COO,
// the file of 73-byte records from which the monitor picks its cookies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace tw {

constexpr size_t kCookieRecordSize = 73;
// The monitor picks a cookie by a 16-bit record number.
constexpr int64_t kMaxCookies = 65535;

// The TW_COO bytes of the lines: each its first 72 characters behind a
// length byte, the rest of the record zero.
std::string CookieRecords(const std::vector<std::string>& lines);

// A text written by a Linux editor in UTF-8 becomes the board's code page:
// ASCII and the control bytes (a tab, byte 1) stay as they are, a character
// the code page lacks becomes "?", a leading byte-order mark is dropped.
// Any other text is taken as it is, already in the PC code page.
std::vector<std::string> CookieLinesToCodePage(const std::vector<std::string>& lines, const CodePage& page);

// Runs CRUMBLER with its arguments (the program name left out) in the
// current folder, converting a UTF-8 text to page; console text goes to
// out. Returns the exit code.
int RunCrumbler(const std::vector<std::string>& args, const CodePage& page,
                const std::function<void(const std::string&)>& out);

}  // namespace tw
