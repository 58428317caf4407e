// The cash-out, the payment sign-in and the wallet hand-off driven through scripted play in the
// real game binary against its embedded server on the script's clock: sign-in through the
// sandbox with the headless browser, a cash-out to the day's limit, the cooldown, the next UTC
// day; the hand-off form's messages, a hand-off that succeeds and one that fails and is refunded.
#include "scripted_run.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

using namespace scriptedrun;
namespace fs = std::filesystem;

namespace {

// Gives the player of the data directory's server a balance, as play would have earned it.
void SetBalances(const Scratch& dir, int points, int64_t kvtMicro) {
  // Writes straight into the server's database file, so it belongs between two runs: the Play
  // before it has returned with an exit code, and the next run reads the new balance on its start.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "data" / "server.db").string().c_str(), &db), SQLITE_OK);
  // There is no WHERE clause, so the statement touches every player row. kvtMicro counts
  // millionths: 3'500'000 is 3.5 tokens.
  const std::string sql =
      "UPDATE players SET pt = " + std::to_string(points) + ", kvt_micro = " + std::to_string(kvtMicro);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // Exactly one changed row shows that an earlier run registered a player and that the balance
  // went to nobody else. An empty table would give 0 here although the SQL itself succeeded.
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_free(err);
  sqlite3_close(db);
}

// The caller adds "events", and "wallet_app" where a case needs one.
json Start(const char* clock) {
  return json{{"clock", clock}, {"max_seconds", 200}};
}

// Every script opens with these two steps in this order, the menu first and then the online work.
// kIdle is repeated after clicks that talk to the server, so that a snapshot shows the answer and
// not the state before it.
const json kMenu = {{"wait_screen", "MainMenu_Android"}, {"timeout", 30}};
const json kIdle = {{"wait_online", true}, {"timeout", 20}};

}  // namespace

// Three stages share one data directory: a run that only creates the player, the balance written
// into the database, and one long run that crosses midnight UTC by moving the script's clock.
TEST(ScriptedCashOut, SignInCashOutToTheLimitCooldownAndTheNextDay) {
  Scratch dir;
  json first = Start("2026-12-23T10:00:00Z");
  // Reaching the menu and going idle online is enough for the embedded server to create the player
  // row that SetBalances needs.
  first["events"] = json::array({kMenu, kIdle});
  GameRun r0 = Play(dir, first);
  ASSERT_EQ(r0.exit, 0) << Tail(r0.output);
  // 250 is chosen to lie above the day's 200, so the first cash-out is cut at the limit and 50
  // remain for the next day.
  SetBalances(dir, 250, 0);

  json script = Start("2026-12-23T10:05:00Z");
  // The first WithdrawAll only starts the sign-in. Two links then arrive that must not complete
  // it: one with another host, one with the right host but a wrong state. The browser step after
  // them still links the account, so a refused link does not use up the open sign-in. Where a wait
  // stands between two kIdle steps, it gives a follow-up request time to begin, and the second
  // kIdle covers it. Each clock jump is followed by a pause and a resume before the next snapshot.
  script["events"] = json::array({
      kMenu, kIdle,
      {{"click", "OpenWithdrawPanel"}}, kIdle, {{"snapshot", "opened"}},
      {{"click", "WithdrawAll"}}, {{"snapshot", "askedLogin"}},
      {{"deep_link", "hoopvane://evil?code=x&state=y"}},
      {{"deep_link", "hoopvane://zbd-login?code=x&state=wrong"}}, kIdle, {{"snapshot", "foreign"}},
      {{"browser", "follow"}}, kIdle, {{"snapshot", "linked"}},
      {{"click", "WithdrawAll"}}, kIdle, {{"wait", 0.3}}, kIdle, {{"wait", 0.3}}, {{"snapshot", "paid"}},
      {{"clock_advance", 3600}}, {{"wait", 0.1}}, {{"app", "pause"}}, {{"app", "resume"}}, kIdle, {{"wait", 0.3}},
      {{"snapshot", "later"}},
      {{"clock_advance", 14 * 3600}}, {{"wait", 0.1}}, {{"app", "pause"}}, {{"app", "resume"}}, kIdle, {{"wait", 0.3}}, kIdle,
      {{"snapshot", "nextDay"}},
      {{"click", "WithdrawAll"}}, kIdle, {{"wait", 0.3}}, kIdle, {{"snapshot", "again"}},
  });
  GameRun r = Play(dir, script);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  // Returns a copy, because a plain auto return type drops the reference. A key absent from the
  // copy reads as null and fails its comparison.
  auto online = [&](const char* snap) { return s[snap]["online"]; };

  EXPECT_TRUE(Has(s["opened"]["panels"], "WithdrawPanel")) << s["opened"]["panels"].dump();
  EXPECT_EQ(online("opened")["points"], 250);
  EXPECT_EQ(online("opened")["cashout_redeemed_today"], 0);
  EXPECT_EQ(online("opened")["payment_linked"], false);

  // Not linked: the cash-out starts the sign-in and sends nothing.
  EXPECT_EQ(online("askedLogin")["cashout_notice"], "Link your ZBD account first: continue in the browser.");
  const json& opened = s["askedLogin"]["browser"];
  // Must stop the test here, since back() on an empty array is undefined.
  ASSERT_FALSE(opened.empty());
  // The redirect address is expected in its percent-encoded form and as the first query parameter,
  // so reordering the parameters breaks this check.
  EXPECT_NE(opened.back()["url"].get<std::string>().find("/v0/oauth2/authorize?redirect_uri=hoopvane%3A%2F%2Fzbd-login"),
            std::string::npos)
      << opened.dump();
  // Taken after both foreign links, so it covers the wrong host and the wrong state together.
  EXPECT_EQ(online("foreign")["payment_linked"], false);

  EXPECT_EQ(online("linked")["payment_linked"], true) << online("linked").dump();
  EXPECT_FALSE(online("linked")["payment_tag"].get<std::string>().empty());
  // The authorize page answers with a redirect, and that redirect carries the link back into the
  // game.
  EXPECT_EQ(r.report["browser_follow"]["status"], 302);

  // 250 sats with nothing cashed out today: the server pays the day's 200 and the cooldown starts.
  EXPECT_EQ(online("paid")["points"], 50) << online("paid").dump();
  EXPECT_EQ(online("paid")["cashout_redeemed_today"], 200);
  EXPECT_EQ(online("paid")["cashout_cooldown"], true);
  // rfind with position 0 can match only at the start, so this is a prefix test. The run starts at
  // 10:05 and midnight UTC is 13 h 55 min away. Only the hour is compared, because some seconds
  // pass during the run.
  EXPECT_EQ(online("paid")["cashout_label"].get<std::string>().rfind("Come back in 13:", 0), 0u)
      << online("paid")["cashout_label"];
  // An hour later the server's clock says less is left.
  EXPECT_EQ(online("later")["cashout_cooldown"], true);
  // 10:05 plus 3600 s is 11:05, which leaves 12 h 55 min.
  EXPECT_EQ(online("later")["cashout_label"].get<std::string>().rfind("Come back in 12:", 0), 0u)
      << online("later")["cashout_label"];

  // The next UTC day: unlocked, and the rest of the balance goes out.
  EXPECT_EQ(online("nextDay")["cashout_cooldown"], false) << online("nextDay").dump();
  // 11:05 plus 14 hours is 01:05 on the 24th, just past the UTC day change, so the label is the
  // ordinary one again.
  EXPECT_EQ(online("nextDay")["cashout_label"], "*You can withdraw 200 sats in a day.");
  EXPECT_EQ(online("again")["points"], 0) << online("again").dump();
  // 50 and not 250: the day's total started afresh at midnight.
  EXPECT_EQ(online("again")["cashout_redeemed_today"], 50);
  // An empty balance does not start the cooldown; only reaching 200 in a day does, and this day
  // stands at 50.
  EXPECT_EQ(online("again")["cashout_cooldown"], false);
}

TEST(ScriptedCashOut, WalletFormMessagesAndHandOffsThatSucceedOrAreRefunded) {
  Scratch dir;
  json first = Start("2026-12-23T10:00:00Z");
  first["events"] = json::array({kMenu, kIdle});
  GameRun r0 = Play(dir, first);
  ASSERT_EQ(r0.exit, 0) << Tail(r0.output);
  // 50 sats and 3.5 tokens. The amounts below are picked against these: 4 tokens are too many, 2.9
  // leave 0.6, and 20 sats leave 30.
  SetBalances(dir, 50, 3'500'000);

  // Without a wallet app (the desktop) the install panel answers.
  json desktop = Start("2026-12-23T10:05:00Z");
  desktop["events"] = json::array({kMenu, kIdle, {{"click", "OpenWithdrawPanel"}}, {{"click", "OpenKelvetWallet"}},
                                   {{"type", json::array({"withdrawlAmountInput", "5"})}}, {{"click", "AmountValidate"}},
                                   {{"wait", 0.1}}, {{"snapshot", "install"}}});
  // Uses the same directory as the main run below, so it must leave the balances untouched for the
  // later sums to hold.
  GameRun d = Play(dir, desktop);
  ASSERT_EQ(d.exit, 0) << Tail(d.output);
  EXPECT_EQ(d.report["snapshots"]["install"]["online"]["wallet_view"], "installPanel");
  EXPECT_EQ(d.report["snapshots"]["install"]["online"]["wallet_pending"], "");
  // Still 50: the missing wallet app is noticed before anything is debited.
  EXPECT_EQ(d.report["snapshots"]["install"]["online"]["points"], 50);

  // Typing appends to what a field holds, so each case closes the form and opens it again to start
  // with an empty field. Otherwise "4" followed by "2.9" would read as "42.9".
  auto reopen = json::array({{{"click", "CloseMainScriptKelvetWallet"}}, {{"click", "OpenKelvetWallet"}}});
  json events = json::array({kMenu, kIdle, {{"click", "OpenWithdrawPanel"}}, {{"click", "OpenKelvetWallet"}},
                             {{"click", "AmountValidate"}}, {{"snapshot", "empty"}}});
  // "0" and "-1" are numbers but not positive amounts. "1e9" and "0x10" are forms that C number
  // parsing accepts; 0x10 would be 16, well within the 50 sats, so only a check of the written
  // form can refuse it.
  const char* bad[] = {"0", "-1", "1e9", "0x10", "abc"};
  for (const char* b : bad) {
    for (const json& e : reopen) events.push_back(e);
    events.push_back({{"type", json::array({"withdrawlAmountInput", b})}});
    events.push_back({{"click", "AmountValidate"}});
    // The typed text is part of the snapshot's name, so each case keeps its own entry and the
    // checks below rebuild the same key.
    events.push_back({{"snapshot", std::string("bad ") + b}});
  }
  for (const json& e : reopen) events.push_back(e);
  // 4 is well formed but above the 3.5 held, which separates the balance message from the input
  // message.
  for (const json& e : json::array({{{"click", "SelectKVT"}},
                                    {{"type", json::array({"withdrawlAmountInput", "4"})}},
                                    {{"click", "AmountValidate"}},
                                    {{"snapshot", "tooMuch"}}}))
    events.push_back(e);
  for (const json& e : reopen) events.push_back(e);
  // One hand-off gets two answers, a success and then a failure. The kIdle before the last
  // snapshot lets a refund wrongly triggered by the second one reach the server and show up in the
  // balance.
  for (const json& e : json::array({{{"click", "SelectKVT"}},
                                    {{"type", json::array({"withdrawlAmountInput", "2.9"})}},
                                    {{"click", "AmountValidate"}},
                                    kIdle,
                                    {{"snapshot", "tokensOut"}},
                                    {{"native", {{"object", "mithdraw"}, {"method", "TransactionSuccessful"}, {"text", "wtx-77"}}}},
                                    {{"wait", 0.1}},
                                    {{"native", {{"object", "mithdraw"}, {"method", "TransactionFailed"}, {"text", "late"}}}},
                                    {{"wait", 0.1}},
                                    kIdle,
                                    {{"snapshot", "tokensDone"}}}))
    events.push_back(e);
  for (const json& e : reopen) events.push_back(e);
  // Runs after the token hand-off has ended and uses the other currency, so its sums start from
  // the untouched 50 sats.
  for (const json& e : json::array({{{"click", "SelectSats"}},
                                    {{"type", json::array({"withdrawlAmountInput", "20"})}},
                                    {{"click", "AmountValidate"}},
                                    kIdle,
                                    {{"snapshot", "satsOut"}},
                                    {{"native", {{"object", "mithdraw"}, {"method", "TransactionFailed"}, {"text", "User cancelled"}}}},
                                    {{"wait", 0.1}},
                                    kIdle,
                                    {{"snapshot", "refunded"}}}))
    events.push_back(e);
  json script = Start("2026-12-23T10:10:00Z");
  // The desktop run above lacks this key and gets the install panel; with it the form goes on to
  // the hand-off.
  script["wallet_app"] = true;
  script["events"] = events;
  GameRun r = Play(dir, script);
  ASSERT_EQ(r.exit, 0) << Tail(r.output);
  const json& s = r.report["snapshots"];
  EXPECT_EQ(s["empty"]["online"]["wallet_error"], "Invalid Input");
  for (const char* b : bad) EXPECT_EQ(s[std::string("bad ") + b]["online"]["wallet_error"], "Invalid Input") << b;
  EXPECT_EQ(s["tooMuch"]["online"]["wallet_error"], "Insuffiecient Balance");
  // An amount refused for lack of balance must not leave a hand-off open.
  EXPECT_EQ(s["tooMuch"]["online"]["wallet_pending"], "");

  // Tokens: the exact 2.9 leaves before the wallet opens; the late failure changes nothing.
  EXPECT_NE(s["tokensOut"]["online"]["wallet_pending"], "");
  // Compared as text: the wallet gets the amount as it was typed, without rounding digits from a
  // floating-point number.
  EXPECT_EQ(s["tokensOut"]["online"]["wallet_launch"]["amount"], "2.9");
  EXPECT_EQ(s["tokensOut"]["online"]["wallet_launch"]["symbol"], "KVT");
  // 3.5 minus 2.9. The balance is read as a double, hence the tolerance.
  EXPECT_NEAR(s["tokensOut"]["online"]["kelvet"].get<double>(), 0.6, 1e-4);
  EXPECT_EQ(s["tokensDone"]["online"]["wallet_result"], "successful");
  EXPECT_EQ(s["tokensDone"]["online"]["wallet_view"], "messagePanel");
  // The same 0.6 as before the answers; a refund on the late failure would show 3.5.
  EXPECT_NEAR(s["tokensDone"]["online"]["kelvet"].get<double>(), 0.6, 1e-4);
  EXPECT_TRUE(Has(s["tokensDone"]["panels"], "MainScriptKelvetWallet"));

  // Sats: 20 out, then back when the wallet fails.
  EXPECT_EQ(s["satsOut"]["online"]["points"], 30) << s["satsOut"]["online"].dump();
  // 30 plus the returned 20.
  EXPECT_EQ(s["refunded"]["online"]["points"], 50) << s["refunded"]["online"].dump();
  EXPECT_EQ(s["refunded"]["online"]["wallet_result"], "failed");
  EXPECT_EQ(s["refunded"]["online"]["wallet_pending"], "");
}

// A hand-off the wallet app never answers: cut short by the app's end, it is refunded at the next
// start once signed in; left unanswered while the game runs, it is refunded after the wait, and a
// late answer changes nothing.
TEST(ScriptedCashOut, HandOffsTheWalletNeverAnswersAreRefunded) {
  Scratch dir;
  json first = Start("2026-12-23T10:00:00Z");
  first["events"] = json::array({kMenu, kIdle});
  GameRun r0 = Play(dir, first);
  ASSERT_EQ(r0.exit, 0) << Tail(r0.output);
  SetBalances(dir, 50, 0);
  // Lives beside the server's database and outlasts the process; this is how the next start learns
  // of an open hand-off.
  const fs::path journal = dir.path() / "data" / "wallet-transfer.json";

  // Ends without any wallet answer, so a script made of these steps alone exits with the hand-off
  // still open.
  auto handOff = [](const char* sats) {
    return json::array({kMenu, kIdle, {{"click", "OpenWithdrawPanel"}}, {{"click", "OpenKelvetWallet"}},
                        {{"click", "SelectSats"}}, {{"type", json::array({"withdrawlAmountInput", sats})}},
                        {{"click", "AmountValidate"}}, kIdle, {{"snapshot", "out"}}});
  };
  json cut = Start("2026-12-23T10:05:00Z");
  cut["wallet_app"] = true;
  cut["events"] = handOff("20");
  GameRun c = Play(dir, cut);
  ASSERT_EQ(c.exit, 0) << Tail(c.output);
  const json& out = c.report["snapshots"]["out"]["online"];
  // Without an open hand-off the rest of the test would prove nothing, so this one stops it.
  ASSERT_NE(out["wallet_pending"], "") << out.dump();
  EXPECT_EQ(out["points"], 30);
  ASSERT_TRUE(fs::exists(journal)) << "the open hand-off was not kept";

  // No wallet app is set here: the refund at the start does not depend on one. The wait between
  // the two kIdle steps leaves room for the settling request after the sign-in.
  json next = Start("2026-12-23T10:20:00Z");
  next["events"] = json::array({kMenu, kIdle, {{"wait", 0.5}}, kIdle, {{"snapshot", "settled"}}});
  GameRun n = Play(dir, next);
  ASSERT_EQ(n.exit, 0) << Tail(n.output);
  EXPECT_EQ(n.report["snapshots"]["settled"]["online"]["points"], 50) << n.report["snapshots"]["settled"]["online"].dump();
  EXPECT_EQ(n.report["snapshots"]["settled"]["online"]["wallet_settling"], "");
  // Once the file is gone, a further start has nothing left to refund. The third run relies on
  // that: it begins at 50 and not at 70.
  EXPECT_FALSE(fs::exists(journal)) << "the settled hand-off is still kept";

  json waiting = Start("2026-12-23T10:30:00Z");
  waiting["wallet_app"] = true;
  waiting["events"] = handOff("10");
  // The hand-off must still be open after 100 s and be given up by 125 s, so the game's time limit
  // may move within that span without breaking the test. The success is sent only after the refund
  // has been seen.
  for (const json& e : json::array({{{"wait", 100}}, {{"snapshot", "stillWaiting"}}, {{"wait", 25}}, kIdle,
                                    {{"snapshot", "timedOut"}},
                                    {{"native", {{"object", "mithdraw"}, {"method", "TransactionSuccessful"}, {"text", "late"}}}},
                                    {{"wait", 0.1}}, kIdle, {{"snapshot", "late"}}}))
    waiting["events"].push_back(e);
  GameRun w = Play(dir, waiting);
  ASSERT_EQ(w.exit, 0) << Tail(w.output);
  const json& s = w.report["snapshots"];
  // 50 after the refund of the second run, less the 10 just sent.
  EXPECT_EQ(s["out"]["online"]["points"], 40);
  EXPECT_NE(s["stillWaiting"]["online"]["wallet_pending"], "") << "refunded before the wait was over";
  EXPECT_EQ(s["timedOut"]["online"]["wallet_pending"], "");
  EXPECT_EQ(s["timedOut"]["online"]["wallet_result"], "failed");
  EXPECT_EQ(s["timedOut"]["online"]["points"], 50) << s["timedOut"]["online"].dump();
  // Taking the late success at its word would debit the 10 again and show 40.
  EXPECT_EQ(s["late"]["online"]["points"], 50);
  EXPECT_EQ(s["late"]["online"]["wallet_result"], "failed");
  EXPECT_FALSE(fs::exists(journal));
}
