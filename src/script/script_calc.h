// The comparison of command G and the calculation of command U.
#pragma once

#include <string>

namespace tw {

// True when "a op b" holds: as numbers when both read as numbers, else by
// character codes; an operator other than = ! < > never holds.
bool CompareHolds(const std::string& a, char op, const std::string& b);

// Computes "a op b" into result. Returns 0 when result is to be stored,
// 16 (calculation error) or 17 (division by zero) when nothing is stored.
int Calculate(const std::string& a, char op, const std::string& b, std::string& result);

}  // namespace tw
