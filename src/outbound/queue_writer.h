// Writing texts into the nodes' message queues, with the prefix notation
// (host mark ",", colour ".X", new line "/", "!" for the eject marker).
#pragma once

#include <cstdint>
#include <string>

namespace tw {

struct OutboundRoom;

// The queue file name of node n ("MSGQ" + n in QueueDir).
std::string QueueFileName(const OutboundRoom& room, int node);
// The bytes a text becomes in a queue record for a terminal with or
// without ANSI colours (prefix consumed, cut to 72).
std::string TranslateQueueText(const std::string& text, bool ansi);
// Appends one record to node n's queue file (fatal error 2 on failure).
void AppendQueueRecord(OutboundRoom& room, int node, uint8_t kind, const std::string& bytes);
// Sends one text to a node (0 = every node with a user on, own node excepted).
void SendToNode(OutboundRoom& room, int node, uint8_t kind, const std::string& text);
// Sends a text file of at most 2048 bytes line by line ("/" option in front).
void SendTextFile(OutboundRoom& room, const std::string& fileName, int node);

}  // namespace tw
