// The remote functions that BBS users call by node message: HELP, STAT,
// JOKE, SEEK (a global message search run in small steps) and CALL.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tw {

struct NodeEventsRoom;

// Answers (or refuses) a remote-function request; false when the text is
// none and is to be handled as a node message.
bool HandleRemoteRequest(NodeEventsRoom& room, const std::string& text, int node);
// One search step for every node with a running SEEK; true when any ran.
bool SeekStepAll(NodeEventsRoom& room);

// The words of a search text, cut to 20 each; count 0 when the first is empty.
struct SeekWords {
  std::array<std::string, 3> words;
  int count = 0;
};
SeekWords SplitSeekWords(const std::string& searchText);
// The search's upper-casing of a message text: a-z and three national letters.
void UpCaseSeekText(std::string& text);
// Whether every search word occurs in the (upper-cased) text as plain bytes.
bool SeekMatches(const std::string& text, const SeekWords& w);
// One line of SEEK.OUT for a matching message.
std::string SeekResultLine(uint16_t number, const std::string& subject, const std::string& author);

}  // namespace tw
