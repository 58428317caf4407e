// What a platform without a native side does beyond its replies: the achievements panel and the
// leaderboard's card are asked for, more games and a share open the browser and the clipboard.
#include "bridge/desktop_replies.h"
#include "bridge/external_interface_handler.h"
#include "engine/platform/services.h"
#include "test_support.h"

#include <string>
#include <vector>

namespace {

using T = eEXTERNAL_REQ_TYPE;

// Each call is kept as a line of text, so one vector comparison checks the calls, their order and
// the toast's exact wording.
struct Desk : DesktopReplies {
  std::vector<std::string> calls;
  void ShowAchievements() override { calls.push_back("achievements"); }
  void ShowLeaderboard() override { calls.push_back("leaderboard"); }
  void ShowToast(const std::string& text) override { calls.push_back("toast: " + text); }
};

class DesktopRepliesTest : public testsupport::WorldTest {
 protected:
  Desk desk;
  std::vector<std::string> opened;
  std::string clipboard;
  bool clipboardWorks = true;
  void SetUp() override {
    testsupport::WorldTest::SetUp();
    // The desk belongs to this fixture, so the connection has to be undone in TearDown before the
    // fixture is destroyed.
    DesktopReplies::sCurrent.Connect(&desk);
    engine::platform::PlatformServices s;
    s.openUrl = [this](const std::string& url, std::string*) {
      opened.push_back(url);
      return true;
    };
    s.setClipboardText = [this](const std::string& text) {
      // A refused write leaves the old text alone and returns false, which is how a test plays a
      // platform with no clipboard.
      if (clipboardWorks) clipboard = text;
      return clipboardWorks;
    };
    engine::platform::setPlatformServices(s);
  }
  void TearDown() override {
    // The installed callbacks capture this fixture, so they are replaced before it goes away.
    engine::platform::setPlatformServices({});
    DesktopReplies::sCurrent.Disconnect();
    testsupport::WorldTest::TearDown();
  }
  ExternalInterfaceHandler& bridge() { return *ExternalInterfaceHandler::Instance(); }
};

TEST_F(DesktopRepliesTest, EachRequestDoesWhatAPlayerExpects) {
  struct Case {
    T type;
    std::string data;
    std::vector<std::string> calls;  // on the desktop panels
    std::vector<std::string> opened;
    std::string clipboard;  // part of it
  };
  // Score data may carry a prefix ending in an underscore: "1_350" is shared as 350, while "275"
  // has no underscore and is used whole.
  const std::vector<Case> cases = {
      {T::Show_Achievement, "", {"achievements"}, {}, ""},
      {T::Show_Score, "", {"leaderboard"}, {}, ""},
      {T::MoreGames, "", {}, {DesktopShare::kMoreGamesPage}, ""},
      {T::ShareScore, "1_350", {"toast: Copied to the clipboard: paste it to share"}, {}, "I scored 350 in Hoopvane"},
      {T::ShareScore, "275", {"toast: Copied to the clipboard: paste it to share"}, {}, "I scored 275 in Hoopvane"},
      {T::ShareApp, "", {"toast: Copied to the clipboard: paste it to share"}, {}, "Hello, This is Hoopvane"},
  };
  for (const Case& c : cases) {
    // All rows share one fixture, so the records of the previous row are dropped before the next
    // request.
    desk.calls.clear();
    opened.clear();
    clipboard.clear();
    int replies = 0;
    // The count is read right after SendRequest returns, so the reply has to arrive within the
    // call, and exactly once.
    bridge().SendRequest(c.type, c.data, [&](T, const std::string&, const std::string&) { ++replies; });
    EXPECT_EQ(desk.calls, c.calls) << ToString(c.type);
    EXPECT_EQ(opened, c.opened) << ToString(c.type);
    EXPECT_NE(clipboard.find(c.clipboard), std::string::npos) << ToString(c.type) << ": " << clipboard;
    if (!c.clipboard.empty()) EXPECT_NE(clipboard.find(DesktopShare::kStorePage), std::string::npos);
    EXPECT_EQ(replies, 1) << ToString(c.type) << ": the waiting callback still gets its reply";
  }
}

TEST_F(DesktopRepliesTest, AShareWithoutAClipboardSaysSo) {
  clipboardWorks = false;
  bridge().SendRequest(T::ShareScore, "1_10");
  // The failure toast must be the sole call: a "Copied" toast beside it would break the
  // comparison.
  EXPECT_EQ(desk.calls, std::vector<std::string>({"toast: Nothing to share with here"}));
}

}  // namespace
