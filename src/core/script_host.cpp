/*
 * Carries out the script engine's requests by passing each one to a monitor service or a piece of
 * monitor state through the reference m_; the object keeps no state of its own. Queries about a
 * node answer false, empty text or 0 when the number lies outside 1 to nodeCount. The two user
 * patches share one path: ReadWorkCopy fetches the record into hostData.work, the patch changes
 * that copy, and PatchUserRecord gets only the record number and the part to write.
 */
#include "core/script_host.h"

#include "common/bytestr.h"
#include "common/program_exit.h"
#include "console/prompt.h"
#include "core/lifecycle.h"
#include "core/monitor.h"
#include "hostdata/users.h"
#include "outbound/queue_writer.h"
#include "services/data_files.h"
#include "services/event_window.h"
#include "services/sounds.h"

namespace tw {

void MonitorScriptHost::ShowLine(const std::string& colouredText) { tw::ShowLine(m_.window, colouredText); }

void MonitorScriptHost::Fatal(int code) { FatalError(code); }

// A stop request ends every run at once. The stop's own #TERMINATE still
// runs, for half a second at most, so that it cannot hold up the stop.
bool MonitorScriptHost::StopRequested() { return StopRequestEnds(m_); }

// What the monitor has drawn so far is presented before the program starts. The program may draw
// over it, so the whole screen is marked damaged afterwards.
int MonitorScriptHost::RunProgram(const std::string& program, const ParamText& params) {
  m_.platform.console.Present();
  int err = m_.platform.process.Run(program, params);
  m_.Screen().DamageAll();
  return err;
}

// The script gets r, or kDosPathNotFound before any file is touched when the name resolves to
// nothing; err goes only to RefusedFile.
int MonitorScriptHost::AppendLineToFile(const std::string& dosName, const std::string& line) {
  std::string path = ResolvePath(m_.files, dosName);
  if (path.empty()) return kDosPathNotFound;
  int err = 0;
  const int r = AppendTextLine(path, line, RetryFor(m_.files), &err);
  if (r != kDosOk) RefusedFile(m_.files, path, err);
  return r;
}

void MonitorScriptHost::StartInputPrompt(const std::string& prompt, const std::string& deflt, int maxLen) {
  StartPrompt(m_.promptLine, kPromptScriptInput, prompt, maxLen, deflt);
}

void MonitorScriptHost::SendToNode(int node, int kind, const std::string& text) {
  tw::SendToNode(m_.outboundRoom, node, static_cast<uint8_t>(kind), text);
}

void MonitorScriptHost::SendTextFile(const std::string& fileName, int node) {
  tw::SendTextFile(m_.outboundRoom, fileName, node);
}

void MonitorScriptHost::PlaySound(int soundEvent) { tw::PlaySound(m_.sounds, soundEvent); }

int MonitorScriptHost::CurrentMenu() { return m_.screen.menu; }

bool MonitorScriptHost::PromptOrChatOpen() { return m_.prompt.open || m_.events.chatNode != 0; }

void MonitorScriptHost::SetNoAnswer() { m_.events.noAnswer = true; }
void MonitorScriptHost::SetNoDisplay() { m_.events.noDisplay = true; }

int MonitorScriptHost::NodeCount() { return m_.nodes.nodeCount; }

bool MonitorScriptHost::IsUserOn(int node) {
  return node >= 1 && node <= m_.nodes.nodeCount && m_.nodes.State(node).userOn;
}

int32_t MonitorScriptHost::FindUser(const std::string& name) { return tw::FindUser(m_.hostDataRoom, name, false); }

// The limit holds for the joined string, not for the new keys: with 150 waiting, a call that adds
// 20 is held to 160 in all.
void MonitorScriptHost::AppendPendingKeys(const std::string& keys) {
  std::string& p = m_.core.pendingKeys;
  p = Cut(p + keys, 160);
}

std::string MonitorScriptHost::UserInfoField(int node, int field) {
  // The field number is used directly as an index, so both numbers must be tested before View is
  // asked.
  if (node < 1 || node > m_.nodes.nodeCount || field < 1 || field > 29) return {};
  return m_.nodes.View(node).field[static_cast<size_t>(field)];
}

bool MonitorScriptHost::ReadWorkCopy(int32_t user) {
  SharedFile f;
  OpenDataFileOrFail(m_.files, kFileUsers, false, f);
  // users.dat is opened here only to count its records: with 50 records, users 0 to 49 pass. A
  // file that cannot be opened does not come back as false.
  int64_t count = f.RecordCount(UserRecord::kSize);
  f.Close();
  if (user < 0 || user >= count) return false;
  ReadUserRecord(m_.hostDataRoom.users, user, m_.hostData.work);
  return true;
}

bool MonitorScriptHost::PatchUserAccess(int32_t user, int32_t conference, uint8_t access, std::string& userName) {
  // The conference is tested first, so a bad one leaves the work copy as it was.
  if (conference < 0 || conference >= UserRecord::kConferences || !ReadWorkCopy(user)) return false;
  UserRecord& w = m_.hostData.work;
  // SetConference takes both values, so the present membership is handed back unchanged.
  w.SetConference(conference, w.Membership(conference), access);
  // A refused file was named to the SysOp; the command itself was right.
  if (PatchUserRecord(m_.hostDataRoom.users, user, PatchPart::AccessTable)) userName = w.name;
  return true;
}

bool MonitorScriptHost::PatchUserFileTime(int32_t user, int16_t minutes, std::string& userName) {
  if (!ReadWorkCopy(user)) return false;
  m_.hostData.work.fileTimeLimit = minutes;
  // As with the access patch, true means that the user exists; userName is filled only when the
  // write succeeded.
  if (PatchUserRecord(m_.hostDataRoom.users, user, PatchPart::FileTimeLimit)) userName = m_.hostData.work.name;
  return true;
}

std::string MonitorScriptHost::HostNodeUserName(int node) {
  return node >= 1 && node <= m_.nodes.nodeCount ? m_.nodes.Host(node).userName : std::string();
}

int MonitorScriptHost::HostNodeStatus(int node) {
  return node >= 1 && node <= m_.nodes.nodeCount ? m_.nodes.Host(node).status : 0;
}

}  // namespace tw
