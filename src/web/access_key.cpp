/*
 * Guards the web mirror with one shared token. LoadOrMakeAccessKey reads it from the key file, or
 * makes the file on the first start, and reports a refusal through the error field with the token
 * left empty. For a request, BearerToken cuts the offered token out of the header value,
 * TokensEqual compares it with the expected one, and HostIsOwn checks the Host value against the
 * listener's names.
 */
#include "web/access_key.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/files.h"

namespace tw {

namespace {

constexpr size_t kMinTokenLength = 16;

// Returns 32 random bytes as 64 hex digits, or "" when the kernel gives none, which the caller
// must treat as an error.
std::string FreshToken() {
  unsigned char raw[32];
  size_t got = 0;
  while (got < sizeof raw) {
    const ssize_t n = getrandom(raw + got, sizeof raw - got, 0);
    // A signal may interrupt the call before it delivers anything; that is no failure, so the loop
    // asks again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "";
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string t;
  for (unsigned char b : raw) {
    t += kHex[b >> 4];
    t += kHex[b & 15];
  }
  return t;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The messages quote a chmod command, which must work from any folder; if the current folder
// cannot be had, the path stays as given.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? path : (cwd / path).string();
}

}  // namespace

std::string LooseKeyText(const std::string& path, unsigned mode) {
  char octal[8];
  std::snprintf(octal, sizeof octal, "%04o", mode & 07777);
  return path + " has mode " + octal + ", open to group or others; run chmod 600 " + path + " to mend it";
}

std::string ForeignKeyText(const std::string& path, unsigned owner) {
  return path + " belongs to another user (uid " + std::to_string(owner) +
         "), so its token is not yours; remove it, and the next start makes a new one";
}

AccessKey LoadOrMakeAccessKey(const std::string& path) {
  AccessKey k;
  int err = 0;
  // Non-blocking, so that a FIFO in the key's place cannot hang the start.
  int fd = OpenWithoutForeignLink(path, O_RDONLY | O_NONBLOCK, err);
  if (fd < 0 && err == ENOENT) {
    const std::string token = FreshToken();
    if (token.empty()) {
      k.error = "no random numbers for a token";
      return k;
    }
    // O_EXCL makes this fail if something has appeared at the path since the open above, and mode
    // 0600 keeps others out from the moment the file exists.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      k.error = path + " cannot be made: " + std::strerror(errno);
      return k;
    }
    const std::string line = token + "\n";
    // A short write counts as a failure too; the file is then removed, so that the next start does
    // not find half a token.
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!ok) {
      ::unlink(path.c_str());
      k.error = path + " cannot be written";
      return k;
    }
    k.token = token;
    return k;
  }
  if (fd < 0) {
    k.error = path + " cannot be read: " + FileErrorReason(err);
    return k;
  }
  // As ssh does with a private key: a token that others may read is no
  // secret, and one they may write, or that another user put there, is
  // not the SysOp's.
  struct stat st {};
  // The open descriptor is examined, not the path, so the file judged here is the very one read
  // below.
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    ::close(fd);
    k.error = path + " cannot be read: " + FileErrorReason(known && S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile);
    return k;
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    k.error = ForeignKeyText(AbsolutePath(path), st.st_uid);
    return k;
  }
  // 066 covers the read and write bits of group and others: 0640 leaves 040 and is refused, while
  // 0600 leaves 0 and passes.
  if ((st.st_mode & 066) != 0) {
    ::close(fd);
    k.error = LooseKeyText(AbsolutePath(path), st.st_mode & 07777);
    return k;
  }
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  // A failed read gives an empty text, which the length check below refuses.
  std::string_view text(buf, n > 0 ? static_cast<size_t>(n) : 0);
  text = text.substr(0, text.find_first_of("\r\n"));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.size() < kMinTokenLength || text.find_first_of(" \t") != std::string_view::npos) {
    k.error = path + " holds no token (one line of at least 16 characters, no blanks)";
    return k;
  }
  k.token = std::string(text);
  return k;
}

// Here b is the expected token and sets the length of the loop. An empty b matches nothing, so a
// key that could not be loaded lets no request in.
bool TokensEqual(std::string_view a, std::string_view b) {
  // Every byte of the expected token is looked at, whatever the length or
  // content of the offered one.
  unsigned diff = a.size() == b.size() ? 0u : 1u;
  for (size_t i = 0; i < b.size(); ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    diff |= x ^ static_cast<unsigned char>(b[i]);
  }
  return diff == 0 && !b.empty();
}

std::string_view BearerToken(std::string_view authorization) {
  constexpr std::string_view kScheme = "Bearer ";
  // A value that is the scheme alone, with nothing behind it, fails the length test.
  if (authorization.size() <= kScheme.size() || !EqualNoCase(authorization.substr(0, kScheme.size()), kScheme))
    return {};
  std::string_view t = authorization.substr(kScheme.size());
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool HostIsOwn(std::string_view host, std::span<const std::string> names, int port) {
  const std::string portText = ":" + std::to_string(port);
  for (const std::string& name : names) {
    if (EqualNoCase(host, name + portText)) return true;
    // Clients leave the port out of Host when it is the HTTP default, so the bare name counts on
    // port 80 only.
    if (port == 80 && EqualNoCase(host, name)) return true;
  }
  return false;
}

}  // namespace tw
