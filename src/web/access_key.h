// The web mirror's access rules: the token of TW_HTTP.KEY, the token a
// request carries, and whether its Host header names the listener.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tw {

struct AccessKey {
  std::string token;  // "" when it could not be had
  std::string error;
};

// The token in the key file at path (its first line); when the file does
// not exist it is made with a fresh random token, readable by its owner only.
// A key file that group or others may read or write is refused
// (LooseKeyText), and so is one that is no regular file, one of another
// owner (ForeignKeyText) and a link in its place that another user owns.
AccessKey LoadOrMakeAccessKey(const std::string& path);
// Why a key file with that mode is refused, and the chmod that mends it.
std::string LooseKeyText(const std::string& path, unsigned mode);
// Why a key file of another owner is refused, and what mends it.
std::string ForeignKeyText(const std::string& path, unsigned owner);
// Compares two tokens in a time that does not depend on where they differ.
bool TokensEqual(std::string_view a, std::string_view b);
// The token of an "Authorization: Bearer <token>" value, "" for any other.
std::string_view BearerToken(std::string_view authorization);
// Whether a Host header value names the listener: one of the names (an
// address as written in a URL, "[...]" for IPv6, or a host name), with the
// listener's port, or without a port when it is 80. Case does not matter.
bool HostIsOwn(std::string_view host, std::span<const std::string> names, int port);

}  // namespace tw
