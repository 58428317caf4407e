// The first-start cards (name, referral code, wallet tutorial, earn sats, tournaments) through
// scripted play in the real game binary: stacked with one in front, none over a pop-up of the
// menu or over game over, each closable by name, and none lost on the way.
#include "scripted_run.h"

#include <gtest/gtest.h>

#include <string>

using namespace scriptedrun;

namespace {

json Snap(const std::string& name) { return {{"snapshot", name}}; }
json Click(const std::string& item) { return {{"click", item}}; }
json Wait(double s) { return {{"wait", s}}; }

std::string Front(const json& snap) { return snap["online"]["cards"]["front"]; }
const json& Waiting(const json& snap) { return snap["online"]["cards"]["waiting"]; }

}  // namespace

// A first start: the cards stack in their order, all wait while the "DailyRewards" pop-up is up
// (the tournaments card comes at its moment and waits under it), and every one shows in the end.
TEST(ScriptedCards, FirstStartCardsStackAndWaitForTheDailyPopUp) {
  Scratch dir;
  json script = {
      {"clock", "2026-12-23T10:00:00Z"},
      {"max_seconds", 120},
      {"events",
       json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                    {{"wait_online", true}, {"timeout", 20}},
                    Wait(1.5),
                    Snap("start"),
                    Click("DailyRewards"),
                    {{"wait_screen", "DailyRewards"}, {"timeout", 10}},
                    Wait(6),  // past the tournaments card's 4 s
                    Snap("daily"),
                    Click("Close"),
                    Wait(0.5),
                    Snap("after_daily"),
                    {{"type", json::array({"UserNameField", "Cardplayer"})}},
                    Click("SetName"),
                    {{"wait_online", true}, {"timeout", 20}},
                    Snap("named"),
                    Click("CloseReferralPanel"),
                    Snap("wallet"),
                    Click("CloseEarnSatPanel"),  // the card behind the front one
                    Snap("earn_closed"),
                    Click("CloseTutorialPanel"),
                    Wait(1.5),
                    Snap("tournaments"),
                    Click("CloseleaderboardTutorial"),
                    Wait(1),
                    Snap("done")})}};
  GameRun r = Play(dir, script);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];

  // Every card of the start is open (reported), one is drawn: the account's name first.
  const json& start = s["start"];
  EXPECT_EQ(Front(start), "UserNamePanel") << start["online"]["cards"].dump();
  for (const char* open : {"UserNamePanel", "EarnSatPanel", "TutorialPanel"})
    EXPECT_TRUE(Has(start["panels"], open)) << open << " " << start["panels"].dump();
  EXPECT_TRUE(Has(Waiting(start), "EarnSatPanel"));
  EXPECT_FALSE(Has(Waiting(start), "UserNamePanel"));

  // Under the daily pop-up no card is drawn; the tournaments card came at 4 s and waits too.
  const json& daily = s["daily"];
  EXPECT_EQ(daily["screens"]["popup"], json::array({"DailyRewards"}));
  EXPECT_EQ(Front(daily), "") << daily["online"]["cards"].dump();
  EXPECT_TRUE(Has(Waiting(daily), "UserNamePanel"));
  EXPECT_TRUE(Has(Waiting(daily), "leaderboardTutorial"));
  EXPECT_EQ(daily["prefs"].value("TutorailData", 0), 1);

  // The pop-up closed: the cards come back where they were, one after the other.
  struct Turn {
    const char* snapshot;
    const char* front;
  };
  for (const Turn& t : {Turn{"after_daily", "UserNamePanel"}, Turn{"named", "ReferralPanel"},
                        Turn{"wallet", "TutorialPanel"}, Turn{"earn_closed", "TutorialPanel"},
                        Turn{"tournaments", "leaderboardTutorial"}, Turn{"done", ""}}) {
    SCOPED_TRACE(t.snapshot);
    const json& snap = s[t.snapshot];
    EXPECT_TRUE(snap["screens"]["popup"].empty());
    EXPECT_EQ(Front(snap), t.front) << snap["online"]["cards"].dump();
    if (*t.front) EXPECT_TRUE(Has(snap["panels"], t.front)) << snap["panels"].dump();
  }
  EXPECT_EQ(s["named"]["online"]["display_name"], "Cardplayer");
  EXPECT_TRUE(Has(Waiting(s["wallet"]), "EarnSatPanel"));
  EXPECT_FALSE(Has(s["earn_closed"]["panels"], "EarnSatPanel")) << s["earn_closed"]["panels"].dump();
  EXPECT_EQ(s["tournaments"]["prefs"]["TutorailData"], 1);
  EXPECT_TRUE(Waiting(s["done"]).empty());
}

// A game started before the tournaments card's moment: the card comes at its time but never
// shows over play or game over; it waits for the menu and shows there once the other cards are through.
TEST(ScriptedCards, TheTournamentsCardWaitsForTheMenuNotGameOver) {
  Scratch dir;
  json events = json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                             {{"wait_online", true}, {"timeout", 20}},
                             Wait(1.5),
                             Click("Arcade"),
                             {{"wait_screen", "TapToPlay"}, {"timeout", 20}},
                             Wait(1.5),
                             Click("Tap To Play"),
                             {{"wait_screen", "Gameplay"}, {"timeout", 20}},
                             Wait(1),
                             {{"tap", {360, 640}}},
                             {{"wait_state", "GamePlay"}, {"timeout", 20}}});
  for (int i = 0; i < 5; ++i) {
    events.push_back({{"flick", "miss"}});
    events.push_back({{"wait_idle", true}, {"timeout", 20}});
  }
  for (const json& e : json::array({{{"wait_screen", "Revive"}, {"timeout", 30}},
                                    Wait(1.5),
                                    Click("Close"),
                                    {{"wait_screen", "Gameover"}, {"timeout", 30}},
                                    Wait(6),
                                    Snap("gameover"),
                                    Click("MainMenu"),
                                    {{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                                    Wait(2),
                                    Click("CloseUserNamePanel"),
                                    Click("CloseEarnSatPanel"),
                                    Click("CloseTutorialPanel"),
                                    Wait(1.5),
                                    Snap("menu")}))
    events.push_back(e);
  GameRun r = Play(dir, json{{"clock", "2026-12-23T10:00:00Z"}, {"max_seconds", 240}, {"events", events}});
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& over = r.report["snapshots"]["gameover"];
  EXPECT_EQ(over["screens"]["main"], json::array({"Gameover"}));
  EXPECT_FALSE(Has(over["panels"], "leaderboardTutorial")) << over["panels"].dump();
  EXPECT_EQ(over["panels"], json::array());
  EXPECT_EQ(over["prefs"].value("TutorailData", 0), 1);

  const json& menu = r.report["snapshots"]["menu"];
  EXPECT_EQ(Front(menu), "leaderboardTutorial") << menu["online"]["cards"].dump();
  EXPECT_EQ(menu["prefs"]["TutorailData"], 1);
}
