// The tunes of the node events: login, wanted user (once, and then no login
// tune), node message (unless the script hid it) and chat request.
#include <gtest/gtest.h>

#include "nodeevents/intake.h"
#include "nodeevents/node_fixture.h"

namespace tw {
namespace {

const std::string kEtx = "\x03";

class EventSoundsTest : public test::NodesFixture {
 protected:
  void SetUp() override {
    Start(4, 3);
    WriteUsers({test::MakeUser("Sam Sysop"), test::MakeUser("John Smith")});
    SetHost(1, "John Smith");
    ConfigRecord& c = M().cfg;
    c.soundHours = std::string(24, '1');
    c.soundEvents = "1111111111";
    // Each tune's first note tells which event sounded: C for 1, D for 2 ...
    const std::string notes = "CDEFGAHcde";
    for (size_t k = 0; k < 10; ++k) c.tunes[k] = std::string(1, notes[k]) + "1";
  }
  // The events that sounded, by the first note of their tunes.
  std::vector<int> Played() {
    std::vector<int> out;
    const std::vector<int> hz = {131, 147, 165, 175, 196, 220, 247, 262, 294, 330};
    for (auto [h, ms] : hp.speaker.steps)
      for (size_t k = 0; k < hz.size(); ++k)
        if (hz[k] == h) out.push_back(static_cast<int>(k) + 1);
    hp.speaker.steps.clear();
    return out;
  }
  void Dispatch(const std::string& text, int node = 1) { DispatchQueueText(M().eventsRoom, text, node); }
};

TEST_F(EventSoundsTest, LoginAndWantedUser) {
  Dispatch("617" + kEtx);
  EXPECT_EQ(Played(), std::vector<int>{1});
  // Two entries name him: two lines, one wanted tune, no login tune.
  M().nodes.wanted.names[1] = "JOHN SMITH";
  M().nodes.wanted.names[4] = "john smith";
  Mark();
  Dispatch("617" + kEtx);
  EXPECT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Played(), std::vector<int>{4});
  // The start-up's synthetic login plays only the wanted tune.
  Dispatch(StartupLoginText());
  EXPECT_EQ(Played(), std::vector<int>{4});
  M().nodes.wanted.names = {};
  Dispatch(StartupLoginText());
  EXPECT_TRUE(Played().empty());
}

TEST_F(EventSoundsTest, NodeMessageAndChatRequest) {
  Dispatch("617" + kEtx);
  Played();
  Dispatch("hello");
  EXPECT_EQ(Played(), std::vector<int>{2});
  M().events.noDisplay = true;  // what a #NODEMSG script may set
  Dispatch("quiet");
  EXPECT_TRUE(Played().empty());
  Dispatch("458" + kEtx);
  EXPECT_EQ(Played(), std::vector<int>{3});
}

}  // namespace
}  // namespace tw
