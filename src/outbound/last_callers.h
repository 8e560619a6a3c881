// The last-callers list (TW_LAS) and the login bulletin (plain and ".GR").
#pragma once

#include <string>

namespace tw {

struct Monitor;

void AddLastCaller(Monitor& m, const std::string& text);
void LoadLastCallers(Monitor& m);
void SaveLastCallers(Monitor& m);
void ResetLastCallers(Monitor& m);
void ShowLastCallers(Monitor& m);
// The 3280-byte TW_LAS record of the list.
std::string LastCallersRecord(const Monitor& m);
void AddBulletinLogin(Monitor& m, int node);
void AddBulletinEntry(Monitor& m, const std::string& name, const std::string& time, int node);

}  // namespace tw
