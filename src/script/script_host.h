// What the script engine needs from the rest of the monitor. The engine
// decides everything (parsing, ranges, error codes); a host only performs
// the effects it is asked for, with values already checked. The monitor
// implements this over its context; tests use a recording fake.
#pragma once

#include <cstdint>
#include <string>

#include "platform/process.h"

namespace tw {

class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // --- Output and load failures ---
  // One event-window line; the first byte is a colour code and every byte
  // below 16 inside switches the colour.
  virtual void ShowLine(const std::string& colouredText) = 0;
  // Fatal error 12, 13 or 14 while loading (13: the script file could not
  // be opened; its name is the monitor's first argument). The monitor
  // stops (throws ProgramExit); if it returns, loading gives up.
  virtual void Fatal(int code) = 0;
  // True once the monitor has been asked to stop (a stop signal). A run
  // then ends before its next command and no further entry runs, so that
  // no script can hold up the stop.
  virtual bool StopRequested() { return false; }

  // --- Commands D, O and I ---
  // Runs program with the parameter text split at blanks, without a shell;
  // only the name COMSPEC starts the command interpreter with the
  // parameters as its command line, in which the outside pieces are only
  // ever data. Waits for it; returns the DOS error of the
  // start (0 = it ran).
  virtual int RunProgram(const std::string& program, const ParamText& params) = 0;
  // Appends line and a line end to the file with the DOS name dosName,
  // creating it when missing; 0 when done, any other value on failure.
  virtual int AppendLineToFile(const std::string& dosName, const std::string& line) = 0;
  // Opens the SysOp prompt of kind 22. The answer comes back through
  // InputAnswered (script_engine.h) when the SysOp ends it with a
  // non-empty line.
  virtual void StartInputPrompt(const std::string& prompt, const std::string& deflt, int maxLen) = 0;

  // --- Monitor commands (output to TW_MSG) ---
  // Queues text for node (0 = every node with a user on) with the kind
  // given; the queue writer's rules (empty text, own node, inactive node,
  // prefix notation, cut to 72) apply.
  virtual void SendToNode(int node, int kind, const std::string& text) = 0;
  // Sends a text file (name of at most 40) to node 1..NodeCount().
  virtual void SendTextFile(const std::string& fileName, int node) = 0;
  // Plays sound event 1..10 subject to the switchboards.
  virtual void PlaySound(int soundEvent) = 0;
  // The current menu: 0 main, 1 statistics, 2 user, 3 message, 4 other;
  // any other value for any other state.
  virtual int CurrentMenu() = 0;
  // True while a SysOp prompt is open or a SysOp chat runs.
  virtual bool PromptOrChatOpen() = 0;
  // Set the one-shot flags for the node message being handled.
  virtual void SetNoAnswer() = 0;
  virtual void SetNoDisplay() = 0;
  // Number of nodes of the BBS (node numbers 1..NodeCount()).
  virtual int NodeCount() = 0;
  // True when a user is logged in on node 1..NodeCount() (NodeState).
  virtual bool IsUserOn(int node) = 0;
  // Record number of the user with that name in the host user file,
  // negative when there is none.
  virtual int32_t FindUser(const std::string& name) = 0;
  // Appends keys to PendingKeys, which keeps at most its first 160.
  virtual void AppendPendingKeys(const std::string& keys) = 0;
  // Field 1..26 or 29 of node's NodeUserView as text, cut to the field's
  // width (may be empty). Node is 1..NodeCount().
  virtual std::string UserInfoField(int node, int field) = 0;
  // Stores access (bit 0 R, 1 W, 2 U, 3 D, 4 S, 5 Z, 6 O) as user's access
  // in conference, patching the record's access table and writing it
  // back with the access-change mark; sets userName to the record's name.
  // False when the user or conference lies outside the host's files
  // (nothing written); I/O failures are the host's own business. The
  // engine tells the user's nodes afterwards itself (HostNodeUserName,
  // HostNodeStatus, SendToNode), so the host only patches the record.
  virtual bool PatchUserAccess(int32_t user, int32_t conference, uint8_t access, std::string& userName) = 0;
  // Stores minutes (0 = no limit) as user's file time limit (plain write);
  // sets userName; false when the user lies outside the user file.
  virtual bool PatchUserFileTime(int32_t user, int16_t minutes, std::string& userName) = 0;
  // The user name and status code of node 1..NodeCount()'s HostNodeRecord;
  // the engine uses them to tell the nodes of a changed user.
  virtual std::string HostNodeUserName(int node) = 0;
  virtual int HostNodeStatus(int node) = 0;
};

}  // namespace tw
