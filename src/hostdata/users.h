// The host user file users.dat and its index users.idx: the name key, the
// lookup by name, reading and patching records, access texts, and the user
// information and conference list screens.
#pragma once

#include <cstdint>
#include <string>

#include "common/host_records.h"

namespace tw {

struct HostDataRoom;
struct NodeTable;
struct UserFiles;

// What stands for a password wherever one would be shown: the same for
// every user, so that it tells neither the password nor its length.
inline constexpr const char* kPasswordMask = "********";

// The host's 16-bit name key of a name.
uint16_t NameKey(const std::string& name);
// Loads users.idx whole into memory (fatal error 2 when it cannot be read).
void LoadUserIndex(UserFiles& users);
// Record number of the user, or -1.
int32_t FindUser(UserFiles& users, const std::string& name);
// The same; verbose shows near matches, and the last of them (upper-cased)
// goes to nearest when given, for the prompt that asks again.
int32_t FindUser(HostDataRoom& room, const std::string& name, bool verbose, std::string* nearest = nullptr);
// Reads record n of users.dat (fatal error 2 on failure).
void ReadUserRecord(UserFiles& users, int32_t n, UserRecord& rec);
// The name in record n, "User #n" for a number outside users.dat.
std::string UserNameOf(UserFiles& users, int32_t n);
enum class PatchPart { AccessTable, FileTimeLimit };
// Rereads record n, replaces only the given part with the work copy's, writes it back.
// False when the file was refused for writing (the SysOp has been told).
bool PatchUserRecord(UserFiles& users, int32_t n, PatchPart part);
// Access letters of conference c ("RWOUDSZ" order, then "+").
std::string AccessText(const UserRecord& rec, int c);
// The highest access letter over all conferences, ' ' for none.
char HighestAccessLetter(const UserRecord& rec);
// Builds a node's NodeUserView from its user record copy; ClearUserView empties it.
void BuildUserView(NodeTable& nodes, int node);
void ClearUserView(NodeTable& nodes, int node);
// The user information screen; false when the user is not found (verbose
// and nearest as for FindUser).
bool ShowUserInfo(HostDataRoom& room, const std::string& name, bool verbose, std::string* nearest = nullptr);
void ShowConferenceList(HostDataRoom& room, const UserRecord& rec);

}  // namespace tw
