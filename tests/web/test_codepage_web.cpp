// The board's code page on the web: a name stored with the byte 155 is
// "Bjørn Dahl" on a Norwegian board (865), in the live page and in
// /status, and "Bj¢rn Dahl" under the default 437, as the screen shows it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "web/web_fixture.h"

#if TW_HAVE_WEB
#include <nlohmann/json.hpp>
#endif

namespace tw {
namespace {

struct PageCase {
  int codePage;
  const char* name;  // as UTF-8
};

class WebCodePageTest : public test::WebFixture, public ::testing::WithParamInterface<PageCase> {
 protected:
  void SetUp() override {
    const std::optional<CodePage> page = CodePage::Load(GetParam().codePage);
    ASSERT_TRUE(page) << "iconv lacks code page " << GetParam().codePage;
    hp.platform.codePage.page = *page;
    WebFixture::SetUp();
  }
};

#if TW_HAVE_WEB

TEST_P(WebCodePageTest, AStoredNameIsShownInTheBoardsCodePage) {
  const std::string name = GetParam().name;
  const int fd = Connect();
  const std::string request = GetStream("/events");
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string stream;
  ASSERT_TRUE(ReadUntil(fd, stream, "]}\n\n")) << stream;

  Play({"login", "2", "Bj\xC3\xB8rn", "Dahl", "--speed", "14400"});
  ASSERT_NE(mon->Screen().Dump().find("Bj\x9Brn Dahl"), std::string::npos) << "the record keeps its byte";
  EXPECT_TRUE(ReadUntil(fd, stream, name)) << "the live page draws " << name;
  ::close(fd);

  const nlohmann::json status = nlohmann::json::parse(Body(Exchange(Get("/status"))));
  bool found = false;
  for (const auto& node : status["nodes"])
    if (node["node"] == 2) found = node["user"] == name;
  EXPECT_TRUE(found) << status.dump();
}

INSTANTIATE_TEST_SUITE_P(CodePages, WebCodePageTest,
                         ::testing::Values(PageCase{865, "Bj\xC3\xB8rn Dahl"}, PageCase{437, "Bj\xC2\xA2rn Dahl"}),
                         [](const ::testing::TestParamInfo<PageCase>& i) {
                           return "CP" + std::to_string(i.param.codePage);
                         });

#endif

}  // namespace
}  // namespace tw
