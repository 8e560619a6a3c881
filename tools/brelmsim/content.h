// The words a simulated BBS is made of: names, conferences, subjects,
// message lines, file names. CP437 bytes.
#pragma once

#include <string>
#include <vector>

#include "rng.h"

namespace tw::sim {

struct Conference {
  std::string name;
  uint8_t flags;  // bit 7 special (bit 3 clear: resumes, set: file information), bit 2 hidden from searches
};

// Conferences 0..n-1 of the host configuration.
const std::vector<Conference>& Conferences();
// Names of the file directories 0..n-1.
const std::vector<std::string>& DirectoryNames();
// The first user names: the SysOp, three names with one name key, names
// with national letters, a one-word name; then generated names.
std::vector<std::string> UserNames(int count, Rng& rng);
// Index of the killed user among count users (-1 when there is none).
int KilledUserIndex(int count);
// Whether user i of count is killed: the one above and, in a tree of 40
// users or more, ten more, so that the demo tree is worth a sweep.
bool IsKilledUser(int i, int count);

std::string RandomSubject(Rng& rng);
// Lines of a message text; a reply quotes a few lines of its parent.
std::vector<std::string> RandomMessageLines(Rng& rng, const std::vector<std::string>& quoted,
                                            const std::string& quoterInitials);
// A DOS file name of at most 12 characters, upper case.
std::string RandomFileName(Rng& rng);
std::string RandomFileDescription(Rng& rng);
std::string RandomChatLine(Rng& rng);
// A line the SysOp may answer with in a chat.
std::string RandomSysOpChatLine(Rng& rng);
std::string RandomNodeMessage(Rng& rng);
std::string RandomSeekWords(Rng& rng);
std::string RandomCity(Rng& rng);
// Initials of a name ("Kari Holm" -> "KH").
std::string Initials(const std::string& name);

}  // namespace tw::sim
