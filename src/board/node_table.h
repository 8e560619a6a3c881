// The monitor's knowledge of every node: node map, current node, SysOp IN
// flag, wanted users, and per node the host's status record, the monitor's
// own state, the user made ready for display and a copy of his record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/elapsed_timer.h"
#include "common/host_records.h"

namespace tw {

class Clock;
struct ConfigRecord;

// A remote function's work in steps (only SEEK has any): where it stands
// and whether it runs.
struct RemoteJob {
  int32_t conference = -1;  // the conference being searched
  int32_t nextHeader = 0;   // the next message header record in it
  uint8_t active = 0;       // running: SEEK's number of search words; 0 = none
};

struct NodeState {
  int32_t userNumber = -1;
  // The caller as his login found him; by his logout the host's record
  // may already name the next caller.
  std::string userName;
  decltype(HostNodeRecord::speed) speed = 0;
  uint8_t status = 0;
  uint8_t previousStatus = 15;
  std::string statusText = "Logged out";
  bool userOn = false;
  // A login was handled since the last logout, so the next logout is that
  // caller's, even when the node never got marked logged in.
  bool loginHandled = false;
  std::string loginTime;  // "HH:MM"
  ElapsedTimer lsc;       // since the last status change
  ElapsedTimer lac;       // since the login
  std::array<RemoteJob, 20> jobs{};
  std::array<std::string, 3> seekWords;
  int16_t uploads = 0, downloads = 0, doors = 0, messages = 0;
  bool sysOpMessaged = false;

  // The running SEEK is remote job 4.
  RemoteJob& SeekJob() { return jobs[3]; }
  const RemoteJob& SeekJob() const { return jobs[3]; }
};

// The logged-in user's record as display texts, fields 1..29 (index 0
// unused), each already cut to its width.
struct NodeUserView {
  std::array<std::string, 30> field;
  const std::string& TimesOn() const { return field[6]; }
  const std::string& GlobalAccess() const { return field[25]; }
  char HighestAccess() const { return field[26].empty() ? ' ' : field[26][0]; }
};

struct WantedUsers {
  static constexpr size_t kRecordSize = 2310;
  std::array<uint8_t, kRecordSize> raw{};
  std::array<std::string, 10> names;  // entry k at [k-1]; empty = not in use
  void Load(const uint8_t* b);
  void Store(uint8_t* b) const;
};

struct NodeTable {
  int nodeCount = 0;
  int ownNode = 0;
  std::string nodeMap;  // 20 characters, node n at [n-1]
  int shownCount = 0;
  int eventBottom = 21;  // H, the event window's bottom row
  int replacementNode = 0;
  int swappedIn = 255;  // 255 = none
  int currentNode = 1;
  int chatRequestNode = 0;  // own node = none
  bool sysOpIn = false;
  WantedUsers wanted;
  // Index n-1 for node n.
  std::vector<HostNodeRecord> host;
  std::vector<NodeState> state;
  std::vector<NodeUserView> view;
  std::vector<UserRecord> user;

  HostNodeRecord& Host(int n) { return host[static_cast<size_t>(n - 1)]; }
  NodeState& State(int n) { return state[static_cast<size_t>(n - 1)]; }
  NodeUserView& View(int n) { return view[static_cast<size_t>(n - 1)]; }
  UserRecord& User(int n) { return user[static_cast<size_t>(n - 1)]; }
  const HostNodeRecord& Host(int n) const { return host[static_cast<size_t>(n - 1)]; }
  const NodeState& State(int n) const { return state[static_cast<size_t>(n - 1)]; }
  const NodeUserView& View(int n) const { return view[static_cast<size_t>(n - 1)]; }
  const UserRecord& User(int n) const { return user[static_cast<size_t>(n - 1)]; }
  // Whether node n has a constant line in the panel.
  bool Shown(int n) const { return n >= 1 && n <= 20 && nodeMap[static_cast<size_t>(n - 1)] != '0'; }
};

// The status text of a status code and its argument (cut to 30).
std::string StatusText(uint8_t status, int16_t argument);
// Brings every active per-node timer (own node excepted) up to nowSeconds.
void UpdateNodeTimers(NodeTable& t, int64_t nowSeconds);
// Re-initialises a node's state (at start-up and at each login).
void InitNodeState(NodeTable& t, Clock& clock, int node);
// Takes node n's status from its host record when it changed: the status
// before it kept, its text made, the time since the change (LSC) begun at
// nowSeconds. Whether it changed.
bool TakeStatusChange(NodeTable& t, int n, int64_t nowSeconds);
// The cleared host record used before the first reload.
HostNodeRecord ClearedHostRecord();
// Sets up the node map, shown count, event-window bottom row and the
// replacement node from the configuration (and its constant view from the
// node map). Returns the first start-up check of the configuration that
// failed, as the line below its fatal error 4; "" when all passed, the
// only case in which the table is set up.
std::string SetUpNodeMap(NodeTable& t, ConfigRecord& cfg);

}  // namespace tw
