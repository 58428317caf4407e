// The online panels driven through scripted play in the real game binary, headless, against
// its embedded backend on the script's clock: a first start to the name and referral panels,
// balances after the visit reward, the share texts, and an offline start.
#include "scripted_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace scriptedrun;
namespace fs = std::filesystem;

TEST(ScriptedOnline, FirstStartNameReferralVisitRewardAndShare) {
  Scratch dir;
  json script = {
      {"clock", "2026-12-23T10:00:00Z"},
      {"max_seconds", 120},
      {"events",
       json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                    {{"wait_online", true}, {"timeout", 20}},
                    {{"snapshot", "start"}},
                    {{"type", json::array({"UserNameField", "ab"})}},
                    {{"click", "SetName"}},
                    {{"snapshot", "short"}},
                    {{"type", json::array({"UserNameField", "cde"})}},
                    {{"click", "SetName"}},
                    {{"wait_online", true}, {"timeout", 20}},
                    {{"snapshot", "named"}},
                    {{"type", json::array({"inputReferralCode", "not-a-code"})}},
                    {{"click", "Redeem"}},
                    {{"snapshot", "badcode"}},
                    {{"click", "CloseReferralPanel"}},
                    {{"click", "OpenFollowAndWinPanel"}},
                    {{"click", "VisitUrl"}},
                    {{"wait", 0.1}},
                    {{"wait_online", true}, {"timeout", 20}},
                    {{"app", "pause"}},
                    {{"app", "resume"}},
                    {{"wait_online", true}, {"timeout", 20}},
                    {{"snapshot", "visited"}},
                    {{"click", "CloseFollowAndWinPanel"}},
                    {{"click", "OpenSharePanel"}},
                    {{"click", "ShareCode"}},
                    {{"snapshot", "shared"}},
                    {{"click", "CopyToClipBoard"}},
                    {{"wait", 0.5}}})}};
  GameRun r = Play(dir, script);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  const json& start = s["start"];
  EXPECT_TRUE(start["online"]["logged_in"]) << start["online"].dump();
  const std::string id = start["online"]["player_id"];
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(start["online"]["points"], 0);
  EXPECT_TRUE(Has(start["panels"], "UserNamePanel")) << start["panels"].dump();
  EXPECT_TRUE(Has(start["panels"], "TutorialPanel"));
  EXPECT_TRUE(Has(start["panels"], "EarnSatPanel"));
  EXPECT_FALSE(Has(start["panels"], "loding_canva"));

  // A name of two characters is refused before sending, with the reason.
  EXPECT_TRUE(Has(s["short"]["panels"], "UserNamePanel"));
  EXPECT_NE(s["short"]["online"]["name_notice"].get<std::string>().find("3 to 25"), std::string::npos);

  const json& named = s["named"];
  EXPECT_EQ(named["online"]["display_name"], "abcde");
  EXPECT_FALSE(Has(named["panels"], "UserNamePanel")) << named["panels"].dump();
  EXPECT_TRUE(Has(named["panels"], "ReferralPanel"));
  EXPECT_EQ(named["online"]["referral_code"], id);
  EXPECT_TRUE(Has(s["badcode"]["panels"], "ReferralPanel"));

  const json& visited = s["visited"];
  EXPECT_EQ(visited["online"]["points"], 10) << Tail(r.output);
  EXPECT_EQ(visited["prefs"]["https://x.com/hoopvane"], 1);
  ASSERT_GE(visited["browser"].size(), 1u);
  EXPECT_EQ(visited["browser"][0]["url"], "https://x.com/hoopvane");

  // The share copies the code alone; the invitation carries it after "Referral code: ".
  EXPECT_EQ(s["shared"]["clipboard"], id);
  EXPECT_NE(s["shared"]["online"]["last_share"].get<std::string>().find("Referral code: " + id + "\n"),
            std::string::npos);
  EXPECT_NE(r.report["clipboard"].get<std::string>().find("Referral code: " + id), std::string::npos);

  // A second start on the same store: same account, the tutorial once more, no name panel.
  json again = {{"clock", "2026-12-24T10:00:00Z"},
                {"events", json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                                        {{"wait_online", true}, {"timeout", 20}}})}};
  GameRun r2 = Play(dir, again);
  ASSERT_EQ(r2.exit, 0) << Tail(r2.output);
  EXPECT_EQ(r2.report["online"]["player_id"], id);
  EXPECT_EQ(r2.report["online"]["points"], 10);
  EXPECT_EQ(r2.report["online"]["display_name"], "abcde");
  EXPECT_FALSE(Has(r2.report["panels"], "UserNamePanel")) << r2.report["panels"].dump();
  EXPECT_TRUE(Has(r2.report["panels"], "TutorialPanel"));
  GameRun r3 = Play(dir, again);
  ASSERT_EQ(r3.exit, 0) << Tail(r3.output);
  EXPECT_FALSE(Has(r3.report["panels"], "TutorialPanel")) << r3.report["panels"].dump();
}

TEST(ScriptedOnline, WithoutABackendThePanelsShowTheOfflineStateAndPlayGoesOn) {
  Scratch dir;
  json script = {{"events", json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                                         {{"wait_online", true}, {"timeout", 20}},
                                         {{"wait", 1.5}},
                                         {{"snapshot", "menu"}},
                                         {{"click", "Arcade"}},
                                         {{"wait_screen", "TapToPlay"}, {"timeout", 30}},
                                         {{"snapshot", "play"}}})}};
  GameRun r = Play(dir, script, "--backend http://127.0.0.1:1");
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& menu = r.report["snapshots"]["menu"];
  EXPECT_FALSE(menu["online"]["logged_in"]);
  EXPECT_TRUE(Has(menu["panels"], "InternetConnectionPanel")) << menu["panels"].dump();
  EXPECT_FALSE(Has(menu["panels"], "UserNamePanel"));
  // Over play no online panel shows.
  EXPECT_EQ(r.report["snapshots"]["play"]["panels"], json::array());

  GameRun off = Play(dir, script, "--backend off");
  ASSERT_EQ(off.exit, 0) << Tail(off.output);
  EXPECT_EQ(off.report["snapshots"]["menu"]["panels"], json::array());
  // Online play off: nothing asks the server for anything, so nothing fails or logs an error.
  EXPECT_EQ(off.output.find("error"), std::string::npos) << Tail(off.output);
  EXPECT_EQ(off.output.find("synchronize"), std::string::npos) << Tail(off.output);
  EXPECT_EQ(off.report["online"]["in_flight"], 0);
}

// The menu header's player card: the name stored on the device shows from half a second on and
// brings the tournament chip with it, even before (or without) a sign-in; the token balance is
// the cached one in its shortest form, once a second; showing the header clears the tournament
// click flag. Without a stored name and without a sign-in, neither name nor chip shows.
TEST(ScriptedOnline, MenuHeaderShowsTheStoredNameBalancesAndTheTournamentChip) {
  const json events = json::array({{{"wait_screen", "MainMenu_Android"}, {"timeout", 30}},
                                   {{"wait_online", true}, {"timeout", 20}},
                                   {{"wait", 1.5}},
                                   {{"snapshot", "menu"}}});
  const struct {
    const char* name;
    bool chip;
    const char* shown;
  } cases[] = {{"Bob", true, "Bob"}, {"", false, "Offline"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch dir;
    json script = {{"prefs", {{"DisplayName", c.name}, {"kelvet", 12.5}, {"isTournamentClicked", 3}, {"TutorailData", 2}}},
                   {"events", events}};
    if (c.chip) script["events"].push_back({{"click", "OpenTournament"}});
    GameRun r = Play(dir, script, "--backend http://127.0.0.1:1");
    ASSERT_EQ(r.exit, 0) << Tail(r.output);
    const json& menu = r.report["snapshots"]["menu"];
    ASSERT_TRUE(menu["online"].contains("header")) << menu["online"].dump();
    const json& header = menu["online"]["header"];
    EXPECT_FALSE(menu["online"]["logged_in"]);
    EXPECT_EQ(header["name"], c.shown);
    EXPECT_EQ(header["name_found"], c.chip);
    EXPECT_EQ(header["tournament_chip"], c.chip);
    EXPECT_EQ(header["kelvet"], "12.5 kelvet");
    EXPECT_EQ(header["sats"], "0 sats");
    EXPECT_EQ(header["kelvet_animating"], false) << "no tokens the server knows of";
    EXPECT_EQ(menu["prefs"]["isTournamentClicked"], 0);
    // The chip's button reaches the tournament, which says why it cannot open offline.
    if (c.chip)
      EXPECT_EQ(r.report["online"]["tournament"]["status"], "Offline. Sign in to enter tournaments.")
          << r.report["online"]["tournament"].dump();
  }
}
