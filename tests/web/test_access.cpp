// The pure rules of the web mirror: the TW_HTTP setting, the key file,
// the token and Host checks, and the rows a screen change sends.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/screen.h"
#include "support/temp_dir.h"
#include "web/access_key.h"
#include "web/http_setting.h"
#include "web/screen_rows.h"
#include "web/web_peers.h"

namespace tw {
namespace {

// Each test calls the rule functions directly, with no server running, and compares their results
// with literal tables or texts. The key tests work on real files in a temporary directory, because
// owner, mode and file type decide there as much as the content does. A loaded key carries either
// a token or an error, and the token and Host tests then fix how such a token is compared and
// which Host values are accepted. The last test takes two snapshots of a screen model and checks
// the event text made from their difference; it is built only with TW_HAVE_WEB.
TEST(HttpSettingTest, AddressesAndPorts) {
  struct Case {
    const char* text;
    const char* address;
    int port;
    bool ok;
  } cases[] = {
      // clang-format off
      {"8080", "127.0.0.1", 8080, true},       {"0.0.0.0:80", "0.0.0.0", 80, true},
      {"[::1]:8080", "::1", 8080, true},       {"localhost:0", "localhost", 0, true},
      {"", "", 0, false},                      {"80a", "", 0, false},
      {"70000", "", 0, false},                 {":8080", "", 0, false},
      {"::1:8080", "", 0, false},              {"[::1]8080", "", 0, false},
      {"-1", "", 0, false},
      // clang-format on
  };
  for (const Case& c : cases) {
    const HttpSetting s = ParseHttpSetting(c.text);
    EXPECT_EQ(s.error.empty(), c.ok) << c.text << ": " << s.error;
    // Address and port mean nothing after an error, so the refused rows are judged by the error
    // alone.
    if (!c.ok) continue;
    EXPECT_EQ(s.address, c.address) << c.text;
    EXPECT_EQ(s.port, c.port) << c.text;
  }
}

TEST(AccessKeyTest, AKeyThatGroupOrOthersMayReadOrWriteIsRefusedWithTheChmodThatMendsIt) {
  test::TempDir dir;
  const std::string path = dir / "TW_HTTP.KEY";
  test::WriteFileBytes(path, "my-own-long-secret-token\n");
  // Each of these modes has a read or write bit for group or others: 0620 & 066 leaves 020, for
  // instance.
  for (unsigned mode : {0644u, 0640u, 0604u, 0620u, 0602u, 0666u}) {
    ::chmod(path.c_str(), mode);
    const AccessKey k = LoadOrMakeAccessKey(path);
    EXPECT_TRUE(k.token.empty()) << std::oct << mode;
    EXPECT_EQ(k.error, LooseKeyText(path, mode));
  }
  // The loop takes its expected text from LooseKeyText itself; this literal pins the wording and
  // the four-digit octal mode.
  EXPECT_EQ(LooseKeyText("/srv/tw/TW_HTTP.KEY", 0644),
            "/srv/tw/TW_HTTP.KEY has mode 0644, open to group or others; run chmod 600 /srv/tw/TW_HTTP.KEY to mend it");
  // Execute bits do not count: 0611 & 066 is 0. The file was written once, before the first loop,
  // so this also shows that a refusal leaves the key as it was.
  for (unsigned mode : {0600u, 0400u, 0700u, 0611u}) {
    ::chmod(path.c_str(), mode);
    EXPECT_EQ(LoadOrMakeAccessKey(path).token, "my-own-long-secret-token") << std::oct << mode;
  }
}

// A FIFO in the key's place does not hang the start; a key that another
// user owns, or reaches through a link of theirs, is not the SysOp's. The
// SysOp's own link to a key of his is taken.
TEST(AccessKeyTest, AKeyOfAnotherUserOrNoFileIsRefused) {
  test::TempDir dir;
  const std::string key = dir / "TW_HTTP.KEY", mine = dir / "MINE.KEY";
  test::WriteFileBytes(mine, "my-own-long-secret-token\n");
  ::chmod(mine.c_str(), 0600);
  // Nobody has the FIFO open for writing, so a plain blocking open for reading would wait forever.
  // Mode 0600 leaves the file type as the only ground for refusal.
  ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0);
  AccessKey k = LoadOrMakeAccessKey(key);
  EXPECT_TRUE(k.token.empty());
  EXPECT_EQ(k.error, key + " cannot be read: Not a regular file (a FIFO, a device or a socket)");
  std::filesystem::remove(key);
  std::filesystem::create_symlink(mine, key);
  EXPECT_EQ(LoadOrMakeAccessKey(key).token, "my-own-long-secret-token");
  if (geteuid() == 0) {  // only root can give a file to another user
    // lchown changes the link and not its target: MINE.KEY keeps its owner and mode, so the link's
    // owner alone causes the refusal.
    ASSERT_EQ(::lchown(key.c_str(), 65534, 65534), 0);
    k = LoadOrMakeAccessKey(key);
    EXPECT_TRUE(k.token.empty());
    EXPECT_EQ(k.error, key + " cannot be read: a link that another user owns, which the monitor does not follow");
    // The link must go first, as chown below follows links and would otherwise change MINE.KEY.
    std::filesystem::remove(key);
    test::WriteFileBytes(key, "their-own-long-secret-token\n");
    ::chmod(key.c_str(), 0600);
    ASSERT_EQ(::chown(key.c_str(), 65534, 65534), 0);
    k = LoadOrMakeAccessKey(key);
    EXPECT_TRUE(k.token.empty());
    EXPECT_EQ(k.error, ForeignKeyText(key, 65534));
  }
  // This check of the wording needs no root, so it runs for every user.
  EXPECT_EQ(ForeignKeyText("/srv/tw/TW_HTTP.KEY", 1000),
            "/srv/tw/TW_HTTP.KEY belongs to another user (uid 1000), so its token is not yours; remove it, and "
            "the next start makes a new one");
}

TEST(AccessKeyTest, MadeOnceOwnerOnlyThenRead) {
  test::TempDir dir;
  // No file exists yet, so this call makes the key; the later call on the same path must read that
  // token back, not make another.
  const AccessKey first = LoadOrMakeAccessKey(dir / "TW_HTTP.KEY");
  ASSERT_TRUE(first.error.empty()) << first.error;
  EXPECT_EQ(first.token.size(), 64u);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "TW_HTTP.KEY").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(test::ReadFileBytes(dir / "TW_HTTP.KEY"), first.token + "\n") << "one line";
  EXPECT_EQ(LoadOrMakeAccessKey(dir / "TW_HTTP.KEY").token, first.token);
  // A key the SysOp wrote himself is taken as it stands, CR LF and all.
  test::WriteFileBytes(dir / "OWN.KEY", "my-own-long-secret-token\r\nsecond line\r\n");
  ::chmod((dir / "OWN.KEY").c_str(), 0600);
  EXPECT_EQ(LoadOrMakeAccessKey(dir / "OWN.KEY").token, "my-own-long-secret-token");
  // Mode 0600 is set each time, so the content alone is at fault: nothing, five characters, or
  // blanks within the line.
  for (const char* bad : {"", "short\n", "has blanks inside it\n"}) {
    test::WriteFileBytes(dir / "BAD.KEY", bad);
    ::chmod((dir / "BAD.KEY").c_str(), 0600);
    const AccessKey k = LoadOrMakeAccessKey(dir / "BAD.KEY");
    EXPECT_TRUE(k.token.empty()) << bad;
    EXPECT_NE(k.error.find("holds no token"), std::string::npos) << k.error;
  }
}

TEST(AccessKeyTest, TokensAndHosts) {
  const std::string t = "0123456789abcdef0123";
  EXPECT_TRUE(TokensEqual(t, t));
  // In turn: empty, one character short, one too long, a different first character and a different
  // last one.
  for (const std::string& other : {std::string(), t.substr(0, 19), t + "4", "1" + t.substr(1), t.substr(0, 19) + "4"})
    EXPECT_FALSE(TokensEqual(other, t)) << other;
  // A failed key load leaves an empty token, and BearerToken gives an empty one for a header
  // without a token; these two must not match.
  EXPECT_FALSE(TokensEqual("", "")) << "no token is never the token";

  EXPECT_EQ(BearerToken("Bearer abc"), "abc");
  EXPECT_EQ(BearerToken("bearer  abc "), "abc");
  EXPECT_EQ(BearerToken("Basic abc"), "");
  EXPECT_EQ(BearerToken("Bearer "), "");

  const std::vector<std::string> names = {"127.0.0.1", "localhost", "[::1]"};
  struct Case {
    const char* host;
    int port;
    bool own;
  } cases[] = {
      {"127.0.0.1:8080", 8080, true},
      {"LOCALHOST:8080", 8080, true},
      {"[::1]:8080", 8080, true},
      {"127.0.0.1", 80, true},
      {"127.0.0.1", 8080, false},
      {"127.0.0.1:8081", 8080, false},
      {"evil.example:8080", 8080, false},
      {"127.0.0.1.evil.example:8080", 8080, false},
      {"", 8080, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HostIsOwn(c.host, names, c.port), c.own) << c.host << " port " << c.port;
}

// The group whose bound a client counts against: all of loopback is one,
// IPv6 counts by its /64, IPv4 (also mapped into IPv6) by the address.
TEST(WebPeersTest, AddressGroups) {
  // A colon marks the text as IPv6, which also holds for the mapped ::ffff: forms.
  auto group = [](const char* text) {
    sockaddr_storage a{};
    if (std::strchr(text, ':') != nullptr) {
      a.ss_family = AF_INET6;
      inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6&>(a).sin6_addr);
    } else {
      a.ss_family = AF_INET;
      inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in&>(a).sin_addr);
    }
    return AddressGroup(a);
  };
  // The first four 16-bit groups make the /64, so 2001:db8:1:2:3:4:5:6 and 2001:db8:1:2::99 count
  // together, while 2001:db8:1:3::1 counts apart.
  struct Case {
    const char* address;
    const char* group;
  } cases[] = {
      {"127.0.0.1", "loopback"},
      {"127.9.8.7", "loopback"},
      {"::1", "loopback"},
      {"::ffff:127.0.0.2", "loopback"},
      {"192.0.2.7", "192.0.2.7"},
      {"::ffff:192.0.2.7", "192.0.2.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2::99", "2001:db8:1:2::/64"},
      {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
  };
  for (const Case& c : cases) EXPECT_EQ(group(c.address), c.group) << c.address;
}

#if TW_HAVE_WEB
TEST(ScreenRowsTest, OnlyChangedRowsAsAttributeRuns) {
  ScreenModel s;
  s.GotoXY(1, 3);
  s.SetTextAttr(0x1E);
  s.Write("Hi");
  s.SetTextAttr(0x07);
  s.Write(std::string(1, static_cast<char>(196)) + std::string(1, '\x01'));
  // The snapshot has to be a copy, as the model is written to again before the two states are
  // compared.
  const ScreenCells before = CopyCells(s);
  // With no earlier state to compare with, all 25 rows are sent.
  const std::string all = RowsEvent(before, nullptr);
  EXPECT_TRUE(all.starts_with("data: {\"rows\":[{\"r\":1,")) << all.substr(0, 40);
  EXPECT_NE(all.find("{\"r\":25,"), std::string::npos);
  // 0x1E is 30. Bytes 196 and 1 become a line and a face glyph, and the 76 untouched blanks have
  // attribute 7 too, so they join that run: 2 + 2 + 76 = 80 columns.
  EXPECT_NE(all.find("{\"r\":3,\"s\":[[30,\"Hi\"],[7,\"\xE2\x94\x80\xE2\x98\xBA" + std::string(76, ' ') + "\"]]}"),
            std::string::npos)
      << "runs of one attribute, the glyphs of the code page";
  EXPECT_TRUE(all.ends_with("]}\n\n"));
  EXPECT_EQ(RowsEvent(before, &before), "") << "nothing changed, nothing sent";
  s.GotoXY(80, 24);
  s.SetTextAttr(0x4F);
  s.Write("!");
  const ScreenCells after = CopyCells(s);
  // One changed cell sends its whole row: 79 blanks in attribute 7, then the mark in 0x4F, which
  // is 79 as well.
  EXPECT_EQ(RowsEvent(after, &before),
            "data: {\"rows\":[{\"r\":24,\"s\":[[7,\"" + std::string(79, ' ') + "\"],[79,\"!\"]]}]}\n\n");
}
#endif

}  // namespace
}  // namespace tw
