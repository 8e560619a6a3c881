// The host's side of a call, one step at a time: a caller logs in, talks
// to the monitor's node, changes status, logs out; and a node reads its own
// queue into a readable transcript. Both the one-shot commands and the live
// play use these steps, so the files always look the same.
#pragma once

#include <string>
#include <vector>

#include "hostfiles.h"

namespace tw::sim {

// What the host remembers of a call between steps (kept in the tree's
// brelmsim folder, one file per node).
struct CallState {
  int user = -1;
  std::string name;
  int speed = 0;
  long long loginEpoch = 0;  // seconds since 1970
  int fileMinutes = 0;
};

bool LoadCallState(const HostTree& t, int node, CallState& s);
bool SaveCallState(const HostTree& t, int node, const CallState& s);
void ForgetCallState(const HostTree& t, int node);

// The current time as "HH:MM" for log lines.
std::string NowHHMM();

// Logs a caller in: registers an unknown name first (a new record and
// index entry, times on 0), sets the node's record, writes the login
// notice into the monitor's queue and the log lines. ansi: the caller's
// terminal understands ANSI; connectLine false: the connect line is in the
// log already.
bool HostLogin(const HostFiles& f, int node, const std::string& name, int speed, bool ansi, std::string& error,
               bool connectLine = true);
// Logs the node's caller out: the node's queue emptied into its transcript,
// log lines, user record update, status 0 (the name stays in the record),
// the logout notice.
bool HostLogout(const HostFiles& f, int node, std::string& error);
// A node message from the node's user to the monitor's node.
bool HostSay(const HostFiles& f, int node, const std::string& text, std::string& error);
// Sets the node's status code and argument.
bool HostStatus(const HostFiles& f, int node, int code, int argument, std::string& error);
// The node's user enters the chat with the monitor's node (status 6 with
// the monitor's node as partner), or leaves it (status 1).
bool HostChat(const HostFiles& f, int node, bool enter, std::string& error);
// Empties the node's queue into its transcript; fresh gets the new lines.
bool DrainToTranscript(const HostFiles& f, int node, std::vector<QueueRecord>* fresh, std::string& error);
// The transcript's lines: "kind <k> from <node>: <text>" with EscapeText.
std::vector<std::string> ReadTranscript(const HostTree& t, int node);
std::string TranscriptLine(const QueueRecord& q);

// The host's notice texts: a function number, the byte 3 and a text.
std::string Notice(const char* function, const std::string& text);

}  // namespace tw::sim
