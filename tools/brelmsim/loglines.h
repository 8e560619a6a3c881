// The entry texts the host writes into a node's log (the part after
// "HH:MM "), one function per kind of event. Between them they cover every
// kind of line the monitor classifies.
#pragma once

#include <string>

namespace tw::sim::logline {

std::string Command(const std::string& letters);     // a menu command
std::string Restricted(const std::string& command);  // illegal command
std::string Bulletin(int n);
std::string Connect(int speed);
std::string DosResult(int code, const std::string& what);  // code 0 = fine
std::string KeywordScan(const std::string& word);
std::string NewFilesScan(const std::string& since);
std::string HackAttempt(const std::string& what);
std::string EnteredFileArea(int area);
std::string NameChange(const std::string& newName);
std::string PasswordFailed(const std::string& name);
std::string MessageRecovered(int number);
std::string MessageReplaced(int number);
std::string MessageKilled(int number);
std::string MessageMoved(int number, const std::string& conference);
std::string Culled(const std::string& file);  // a file killed
std::string Ejected();
std::string Recycle();
// The protocol shows first in the part the monitor reports with the upload.
std::string Upload(char protocol, const std::string& file, int bytes);
std::string Download(char protocol, const std::string& file, int bytes);
std::string MessagesDumped(int count);
std::string RepeatedLogin();
std::string CarrierLost();
std::string AddedToBatch(const std::string& file);
std::string Viewing(const std::string& file);
std::string ZipHold();
std::string Event(const std::string& name);
std::string ReturnedFromDoor(const std::string& door);
std::string DownloadAborted(const std::string& file);
std::string AddressChanged();
std::string Joined(const std::string& conference);
std::string Asleep();
std::string UploadAborted(const std::string& file);
std::string ScriptError(const std::string& what);
std::string ScriptFailure(const std::string& what);
std::string SetAccess(const std::string& conference, const std::string& user, const std::string& letters);
std::string Multijoin(int node);
std::string BlockedJoin(const std::string& conference);
std::string MenuMissing(const std::string& menu);
std::string OperatorPaged();
std::string AliasUsed(const std::string& alias);
std::string ChatRequest(int node);
std::string Extracted(const std::string& file);
std::string FileRetired(const std::string& file);
std::string MessageLeft(const std::string& conference, int number);
std::string MessagesRead(int count);
std::string OpeningDoor(int door, const std::string& name);
std::string FileTime(int minutes);
std::string Login(const std::string& name, int speed);  // speed 0 = local
std::string Logout(const std::string& name);
std::string TimeUsed(int minutes);
std::string BadNameInArchive(const std::string& file);
std::string TypedFromHold(const std::string& file);
std::string NewUser(const std::string& name);
std::string ChatEnded();

}  // namespace tw::sim::logline
