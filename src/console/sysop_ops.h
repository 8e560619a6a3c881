// The SysOp's operations behind the prompts: choosing the current node,
// editing the wanted users, changing a user's access or file time in the
// host's user file and leaving a user a one-line message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw {

struct ConsoleRoom;
struct NodeTable;
class HostConfigRecord;

// The next shown node after node `from`, searching on from node 1 after
// the last node; `from` itself when no other node is shown.
int NextShownNode(const NodeTable& t, int from);
// Makes the node current and redraws its line and the old current node's.
void MakeCurrentNode(ConsoleRoom& room, int node);
// Selects any node but the own one, lending the replacement node's panel
// line to a hidden node ("Invalid node reference" for others).
void SelectNode(ConsoleRoom& room, int32_t node);

// Wanted-user entry k (1..10) takes the name (empty clears it); TW_WAN is
// written unless the name is not in the user file.
void EditWantedUser(ConsoleRoom& room, int k, const std::string& name);
// Writes TW_WAN (fatal error 2 when it cannot be written).
void SaveWantedUsers(ConsoleRoom& room);

// The access chain: the user, the conference (999 lists them), the letters.
void AccessForUser(ConsoleRoom& room, const std::string& name);
void AccessInConference(ConsoleRoom& room, int32_t conference);
void SetNewAccess(ConsoleRoom& room, const std::string& letters);
// The file-time chain: the user, then the new limit in minutes.
void FileTimeForUser(ConsoleRoom& room, const std::string& name);
void SetNewFileTime(ConsoleRoom& room, int32_t minutes);
// The one-line message chain: the user, then the message.
void OneLineMessageForUser(ConsoleRoom& room, const std::string& name);
void SendOneLineMessage(ConsoleRoom& room, const std::string& text);

// The letters of an access set in the prompt's order R, W, U, D, O, S, Z.
std::string AccessLetters(uint8_t set);
// The highest conference number the access prompts offer.
int HighestConference(const HostConfigRecord& h);
// The conference list of the access prompt: four conferences per line.
std::vector<std::string> ConferenceListLines(const HostConfigRecord& h);
// The one-line message file of a user.
std::string OneLineMessageFile(const HostConfigRecord& h, int32_t user);

}  // namespace tw
