// The live play's shared state and the small steps every part of it uses:
// the host's files, the random source, play time, report lines, log lines,
// status changes and node messages to the monitor.
#pragma once

#include <ostream>
#include <string>

#include "hostfiles.h"
#include "rng.h"
#include "simulator.h"

namespace tw::sim {

// What the simulator knows of each node between steps.
struct NodePlay {
  bool connected = false, on = false;
  int speed = 0;       // of the connect line; 0 = a local caller
  std::string caller;  // connected and not yet logged in (after a failed password)
  int user = -1;
  std::string name;
  double nextAt = 0;  // play time of the next step, seconds
  int actionsLeft = 0;
  double statusUntil = 0;   // a passing status returns to "Active" then
  std::string afterStatus;  // log line written when the passing status ends
  bool chatting = false, invited = false, chatRequested = false;
  double chatAcceptAt = 0, chatUntil = 0, chatLineAt = 0, waitInviteUntil = 0;
  bool fileArea = false;
  double eventUntil = 0;  // a node running its event is back to "Logged out" then
  int fileMinutes = 0;
};

struct Stage {
  Stage(const HostFiles& files, const PlayOptions& options, std::ostream& report);

  const HostFiles& f;
  const HostTree& t;
  PlayOptions o;
  std::ostream& out;
  Rng rng;
  double now = 0;
  int highestConf = 9;

  // A moment lo to hi seconds (of the host's time, shortened by the speed) from now.
  double Later(double lo, double hi);
  // One report line: the time, the node and what happened.
  void Report(int node, const std::string& what);
  void Log(int node, const std::string& text);
  void Status(int node, int code, int argument);
  // A node message from the node's user to the monitor's node.
  void Say(int node, const std::string& text);
  // A status that lasts lo to hi seconds, then "Active" and the log line after.
  void Passing(int node, NodePlay& p, int code, int argument, double lo, double hi, const std::string& after);
  std::string ConfName(int conference) const;
};

}  // namespace tw::sim
