/*
 * Runs the tournament panel, the countdown to the next reset and the header chip against the
 * backend. ShowTournament() picks the type and EnrolledInTournament() asks the server, which leads
 * to the board, fee or low-balance view; EnrollTournament() pays the fee. The type lives in
 * PlayfabGameController and can change while a request is out, so replies to checks and board
 * requests are matched against the current state first. update() tracks the server clock and
 * checks again once the reset has passed. AttachTournament() creates the components and registers
 * the button actions.
 */
#include "online/tournament.h"

#include "online/backend_client.h"
#include "online/main_menu_leaderboard.h"
#include "online/on_enable_script_leaderboard.h"
#include "online/online_panels.h"
#include "online/online_settings.h"
#include "online/time_manger.h"
#include "online/toast.h"
#include "online/ui_effects.h"

#include "gameplay/pref_keys.h"
#include "screens/online_board_hook.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <cmath>

using json = nlohmann::json;

engine::Ref<MyLeaderboardManager> MyLeaderboardManager::instance;
engine::Ref<fetchBalance> fetchBalance::instance;

namespace {
// Tutorial progress in the preferences: 0 not shown yet, 1 shown by TutorialCheck(), 2 shown again
// by OpenTournament(). The spelling is the stored key, so changing it would put existing players
// back to 0.
constexpr const char* kTutorialKey = "TutorailData";
constexpr const char* kClickedKey = "isTournamentClicked";
// Entries asked for in one board request. ApplyBoard() shows as many of them as the panel has
// rows.
constexpr int kTopCount = 50;

// Gives null when the object is missing or has no Text, so labels are optional and their users
// test them before writing.
engine::Text* TextIn(engine::GameObject* root, const std::string& name) {
  engine::GameObject* o = FindIn(root, name);
  return o ? o->getComponent<engine::Text>() : nullptr;
}

void ShowCountdownNow() {
  if (MyLeaderboardManager* m = MyLeaderboardManager::instance.get()) m->TimeToDisplay();
}
}  // namespace

// The fee label, the balance test and the payment request all take their amount from here, which
// keeps them in agreement.
int TournamentFee(TournamentType pType) { return pType == TournamentType::MONTHLY ? 500 : 10; }

const char* TournamentName(TournamentType pType) {
  switch (pType) {
    case TournamentType::DAILY: return "daily";
    case TournamentType::WEEKLY: return "weekly";
    case TournamentType::MONTHLY: return "monthly";
  }
  // Reached just for a value outside the enum; weekly is also what Type() falls back to.
  return "weekly";
}

// The reverse of TournamentName(). The match is exact, so "Daily" gives none.
std::optional<TournamentType> TournamentFromName(const std::string& pValue) {
  if (pValue == "daily") return TournamentType::DAILY;
  if (pValue == "weekly") return TournamentType::WEEKLY;
  if (pValue == "monthly") return TournamentType::MONTHLY;
  return std::nullopt;
}

const char* TournamentPrizeText(TournamentType pType) {
  switch (pType) {
    case TournamentType::DAILY: return "12500 SATS = 5$";
    case TournamentType::WEEKLY: return "17000 SATS";
    case TournamentType::MONTHLY: return "80000 SATS = 30$";
  }
  return "17000 SATS";
}

const char* TournamentPrizeOffer(TournamentType pType) {
  switch (pType) {
    case TournamentType::DAILY: return "12500 Satoshi";
    case TournamentType::WEEKLY: return "17000 Satoshi";
    case TournamentType::MONTHLY: return "80000 Satoshi";
  }
  return "17000 Satoshi";
}

// Returns four parts, which TimeToDisplay() indexes without a size check. 93784 s gives "01 :",
// "02 :", "03 :" and "04": one day leaves 7384 s, which is 2 h, 3 min and 4 s. A negative time
// counts as zero.
std::vector<std::string> CountdownParts(std::chrono::seconds pLeft) {
  long long s = pLeft.count() < 0 ? 0 : pLeft.count();
  const long long d = s / 86400;
  s %= 86400;
  return {fmt::format("{:02} :", d), fmt::format("{:02} :", s / 3600), fmt::format("{:02} :", (s % 3600) / 60),
          fmt::format("{:02}", s % 60)};
}

// ---- rows ----------------------------------------------------------------------------------

std::string LeaderboardPlayerContainer::rank() const { return rankText ? rankText->text() : std::string(); }
// The rows hold no values of their own: reads and writes go straight to the labels. A label that
// Bind() did not find reads as empty and ignores writes.
std::string LeaderboardPlayerContainer::userName() const { return nameText ? nameText->text() : std::string(); }
std::string LeaderboardPlayerContainer::score() const { return scoreText ? scoreText->text() : std::string(); }
void LeaderboardPlayerContainer::setRank(const std::string& v) {
  if (rankText) rankText->setText(v);
}
void LeaderboardPlayerContainer::setUserName(const std::string& v) {
  if (nameText) nameText->setText(v);
}
void LeaderboardPlayerContainer::setScore(const std::string& v) {
  if (scoreText) scoreText->setText(v);
}

// ---- the tournament --------------------------------------------------------------------------

void MyLeaderboardManager::awake() {
  // The first manager stays in charge. A later one disables itself and keeps mbOwner false, which
  // start() and update() test before doing anything.
  if (instance && instance.get() != this) {
    setEnabled(false);
    return;
  }
  instance = this;
  mbOwner = true;
}

void MyLeaderboardManager::onDestroy() {
  // The check keeps a duplicate's destruction from clearing the reference to the live manager.
  if (mbOwner && instance.get() == this) instance = nullptr;
}

// Finds the parts by name below the panel. Names that are not found leave null references, and the
// code that fills them skips those.
void MyLeaderboardManager::Bind() {
  engine::GameObject* p = TournamentPanel.get();
  if (!p) return;
  go_leaderboard = FindIn(p, "go_leaderboard");
  LeaderboardPanel = FindIn(p, "LeaderboardPanel");
  FeeSuccess = FindIn(p, "FeeSuccess");
  LowBalance = FindIn(p, "LowBalance");
  EntryFee = FindIn(p, "EntryFee");
  leaderboardContainer = FindIn(p, "leaderboardContainer");
  WinnerTxt = TextIn(p, "WinnerTxt");
  URankTxt = TextIn(p, "URankTxt");
  UNameTxt = TextIn(p, "UNameTxt");
  UScoreTxt = TextIn(p, "UScoreTxt");
  daysText = TextIn(p, "daysText");
  HoursText = TextIn(p, "HoursText");
  MinutesText = TextIn(p, "MinutesText");
  SecondsText = TextIn(p, "SecondsText");
  rows.clear();
  if (engine::GameObject* c = leaderboardContainer.get()) {
    // Takes Row0, Row1 and so on up to the first missing number, so a gap ends the list: Row0,
    // Row1 and Row3 bind two rows.
    for (int i = 0;; ++i) {
      engine::GameObject* r = FindIn(c, fmt::format("Row{}", i));
      if (!r) break;
      auto* row = r->addComponent<LeaderboardPlayerContainer>();
      row->rankText = TextIn(r, fmt::format("Row{}Rank", i));
      row->nameText = TextIn(r, fmt::format("Row{}Name", i));
      row->scoreText = TextIn(r, fmt::format("Row{}Score", i));
      row->prize = FindIn(r, fmt::format("Row{}Prize", i));
      // Hidden until ApplyBoard() has an entry for it.
      r->setActive(false);
      rows.push_back(row);
    }
  }
}

void MyLeaderboardManager::start() {
  if (!mbOwner) return;
  Bind();
  if (PlayfabGameController* c = PlayfabGameController::Instance.get())
    c->tournamentType = TournamentType::WEEKLY;  // the menu's tournament until the player picks another
  if (!OnlineSettings::current().enabled) return;
  // 4 s into the first run the tutorial shows; its card sits under the first-start cards, so
  // the player meets it once those are closed.
  mTutorialAt = world().time().unscaledTime + 4.0;
}

void MyLeaderboardManager::TutorialCheck() {
  if (mTutorialAt < 0 || world().time().unscaledTime < mTutorialAt) return;
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  // Without a controller the deadline stays set, so the check repeats on the next frame. Once
  // there is one, the -1 below ends the check for this run.
  if (!c) return;
  mTutorialAt = -1;
  engine::Prefs& prefs = world().prefs();
  if (prefs.getInt(kTutorialKey) == 0) {
    prefs.setInt(kTutorialKey, 1);
    c->ShowPanel("leaderboardTutorial", true);
  }
}

// The choice is kept in the controller and not here, so a handler that needs the type of its
// request must capture it when sending.
TournamentType MyLeaderboardManager::Type() const {
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  return c ? c->tournamentType : TournamentType::WEEKLY;
}

void MyLeaderboardManager::OpenTournament() {
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (!c) return;
  engine::Prefs& prefs = world().prefs();
  // The first tap after the automatic tutorial shows it once more instead of the panel. The stored
  // 2 lets later taps through to the tournament.
  if (prefs.getInt(kTutorialKey) == 1) {
    prefs.setInt(kTutorialKey, 2);
    c->ShowPanel("leaderboardTutorial", true);
    return;
  }
  ShowTournament(TournamentName(Type()));
}

void MyLeaderboardManager::RefreshTabs() {
  engine::GameObject* p = TournamentPanel.get();
  const TournamentType t = Type();
  const std::pair<const char*, TournamentType> tabs[] = {{"ShowTournamentDaily", TournamentType::DAILY},
                                                         {"ShowTournamentWeekly", TournamentType::WEEKLY},
                                                         {"ShowTournamentMonthly", TournamentType::MONTHLY}};
  // Each tab's mark is a child named after the tab plus "On", such as "ShowTournamentDailyOn"
  // inside "ShowTournamentDaily".
  for (const auto& [name, type] : tabs)
    if (engine::GameObject* mark = FindIn(FindIn(p, name), std::string(name) + "On")) mark->setActive(type == t);
  SetTextIn(p, "TournamentFeeTxt", fmt::format("Entry: {} KVT", TournamentFee(t)));
}

void MyLeaderboardManager::ShowTournament(const std::string& pValue) {
  const std::optional<TournamentType> type = TournamentFromName(pValue);
  if (!type) {
    engine::log::errorf("Tournament: \"{}\" is no tournament (daily, weekly or monthly)", pValue);
    return;
  }
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (!c) return;
  if (c->tournamentType != *type) {
    // Another tournament: its own enrolment, board and reset.
    mEnrolled.reset();
    mNextReset.reset();
    mBoard.clear();
    mOwn.reset();
  }
  // Assigned after the comparison above, which needs the old type, and before RefreshTabs() and
  // EnrolledInTournament(), which read the new one through Type().
  c->tournamentType = *type;
  world().prefs().setInt(kClickedKey, 1);
  // Tells update() that the panel was opened from here, so the check it makes after a reset
  // refreshes the panel as well.
  mbPanelWanted = true;
  c->ShowPanel("TournamentPanel", true);
  RefreshTabs();
  EnrolledInTournament(true);
}

void MyLeaderboardManager::SetStatus(const std::string& pText) {
  mStatus = pText;
  SetTextIn(TournamentPanel.get(), "TournamentStatus", pText);
}

// Shows at most one of the four views. "none" and "checking" match none of them, so both hide all
// four and leave the status line to speak.
void MyLeaderboardManager::ShowView(const std::string& pView) {
  mView = pView;
  auto show = [](engine::ObjectRef& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
  };
  show(LeaderboardPanel, pView == "board");
  show(FeeSuccess, pView == "paid");
  show(LowBalance, pView == "low_balance");
  show(EntryFee, pView == "fee");
}

void MyLeaderboardManager::SetNextReset(const std::string& pIso) {
  if (pIso.empty()) return;
  // An empty or unreadable text leaves the earlier reset standing, so such a reply does not stop a
  // running countdown.
  if (auto t = engine::DeviceClock::parseIso8601(pIso)) mNextReset = *t;
}

// Asks the server whether the player takes part in the current tournament and picks the view from
// the answer. With pShowPanel false it is a background check: enrolment and reset are still
// updated, but the panel changes only if it already shows a view that the answer concerns.
void MyLeaderboardManager::EnrolledInTournament(bool pShowPanel) {
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (!c) return;
  if (!c->LoggedIn()) {
    if (pShowPanel) {
      ShowView("none");
      SetStatus("Offline. Sign in to enter tournaments.");
    }
    return;
  }
  const TournamentType type = Type();
  // Numbers the checks so that the newest one wins. If daily goes out as 4 and weekly as 5, the
  // reply to 4 finds 5 and is dropped, even when it arrives last.
  const int seq = ++miCheckSeq;
  mbCheckInFlight = true;
  if (pShowPanel) {
    ShowView("checking");
    SetStatus("Checking your entry...");
  }
  engine::Ref<MyLeaderboardManager> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "isEnrolledInTournament", json{{"leaderBoard", PlayfabGameController::StatisticName(type)}}, false,
      [self, seq, type, pShowPanel](const ExecuteCloudScriptResult& r) {
        MyLeaderboardManager* me = self.get();
        if (!me || seq != me->miCheckSeq) return;  // a later check (another tournament) answers instead
        // Cleared after the number test, so an outdated reply does not mark the newer check as
        // finished.
        me->mbCheckInFlight = false;
        ResponseData d;
        std::string why;
        if (!ReadRecord(r.functionResult, d, why)) {
          engine::log::warningf("isEnrolledInTournament: unreadable reply ({})", why);
          if (pShowPanel) me->SetStatus("The tournament could not be read. Try again.");
          return;
        }
        // The type is tested first because get<std::string>() throws on a number or null. This
        // comes before the verdict, so the countdown gets its reset for players who have not
        // enrolled too.
        if (r.functionResult.is_object() && r.functionResult.contains("nextReset") &&
            r.functionResult["nextReset"].is_string())
          me->SetNextReset(r.functionResult["nextReset"].get<std::string>());
        me->isTimerActive = true;
        if (d.success) {
          me->mEnrolled = true;
          // A background check leaves other views alone, such as the "paid" message the player may
          // still be reading.
          if (!pShowPanel && me->mView != "board") return;
          me->SetStatus("");
          me->GetPlayerLeaderboardData();
          me->ShowView("board");
          if (engine::Text* t = me->WinnerTxt.get()) t->setText(TournamentPrizeText(type));
          return;
        }
        // This exact text is the normal answer for a player without an entry. With other words
        // mEnrolled keeps its value, as nothing was learned about the enrolment.
        if (d.data != "not enrolled") {
          // A refusal of the check itself: show the server's words.
          me->mLastRefusal = d.data;
          if (pShowPanel) me->SetStatus(d.data);
          return;
        }
        me->mEnrolled = false;
        if (!pShowPanel && me->mView != "fee" && me->mView != "low_balance") return;
        // The entry view, judged on the server's token balance, read now.
        me->SetStatus("");
        // The balance request takes over the current number instead of drawing a new one, so a
        // later check also cancels this second step.
        const int seq2 = me->miCheckSeq;
        BackendClient::shared().ExecuteCloudScript(
            "getKelvet", std::nullopt, false,
            [self, seq2, type](const ExecuteCloudScriptResult& k) {
              MyLeaderboardManager* m = self.get();
              if (!m || seq2 != m->miCheckSeq) return;
              ResponseGetKelvet kv;
              std::string w;
              PlayfabGameController* pc = PlayfabGameController::Instance.get();
              // The last known balance stands in when the reply cannot be read, reports failure or
              // holds a negative amount.
              float balance = pc ? pc->TotalKelvet : 0;
              if (ReadRecord(k.functionResult, kv, w) && kv.success && kv.data >= 0) {
                balance = static_cast<float>(kv.data);
                // The controller's copy and the stored one are updated together, so the header
                // shows the balance the view was judged on.
                if (pc) pc->TotalKelvet = balance;
                m->world().prefs().setFloat(PrefKeys::kelvet, balance);
              }
              const int fee = TournamentFee(type);
              engine::GameObject* p = m->TournamentPanel.get();
              SetTextIn(p, "LowBalanceTxt", fmt::format("{} Kelvet \nneeds to participate", fee));
              SetTextIn(p, "WinningPrizeTxt", TournamentPrizeOffer(type));
              // This sentence spells the weekly prize with a small s. The std::string around the
              // offer makes == compare the characters and not the pointers.
              SetTextIn(p, "EntryRewardTxt",
                        fmt::format("The Top Player will get {} at the end of tournament",
                                    std::string(TournamentPrizeOffer(type)) == "17000 Satoshi"
                                        ? std::string("17000 satoshi")
                                        : std::string(TournamentPrizeOffer(type))));
              SetTextIn(p, "EntryFeeTxt", fmt::format("Pay {} Kelvet", fee));
              // A balance equal to the fee is enough: with a fee of 10, 10 opens "fee" and 9.5
              // opens "low_balance". The server still decides at payment.
              m->ShowView(balance < static_cast<float>(fee) ? "low_balance" : "fee");
            },
            [self, seq2](const BackendError& e) {
              MyLeaderboardManager* m = self.get();
              if (!m || seq2 != m->miCheckSeq) return;
              m->SetStatus(e.isNetwork() ? "No connection. Please try again." : "Your balance could not be read.");
            });
      },
      [self, seq, pShowPanel](const BackendError& e) {
        MyLeaderboardManager* me = self.get();
        if (!me || seq != me->miCheckSeq) return;
        me->mbCheckInFlight = false;
        // Holds back the next automatic check for 10 s. update() would otherwise ask again almost
        // at once while no reset is known.
        me->mRetryAt = me->world().time().unscaledTime + 10;
        engine::log::warningf("isEnrolledInTournament failed: {}", e.GenerateErrorReport());
        if (pShowPanel)
          me->SetStatus(e.isNetwork() ? "No connection. Please try again." : "The tournament could not be read.");
      });
}

void MyLeaderboardManager::EnrollTournament() {
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  // A second tap while a payment is under way is ignored, so it cannot send a second fee. Both
  // callbacks reset the flag.
  if (!c || mbFeeInFlight) return;
  if (!c->LoggedIn()) {
    SetStatus("Offline. Sign in to enter tournaments.");
    return;
  }
  // Captured at the tap: the player can switch tabs before the reply, which must be matched with
  // the tournament that was paid for.
  const TournamentType type = Type();
  const int fee = TournamentFee(type);
  mbFeeInFlight = true;
  SetStatus("Paying the entry fee...");
  engine::Ref<MyLeaderboardManager> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "subtractKelvetForTournament",
      json{{"amount", fee}, {"isTournamentFee", true}, {"leaderBoard", PlayfabGameController::StatisticName(type)}},
      false,
      [self, type](const ExecuteCloudScriptResult& r) {
        MyLeaderboardManager* me = self.get();
        if (!me) return;
        me->mbFeeInFlight = false;
        ResponseData d;
        std::string why;
        if (!ReadRecord(r.functionResult, d, why)) {
          // The fee may have been taken although the reply is unreadable. Reopening runs the
          // enrolment check, which gets the server's answer without paying again.
          me->SetStatus("The entry could not be confirmed. Reopen the tournament.");
          return;
        }
        if (!d.success) {
          // "Not enough Kelvet ...": the player sees why nothing was paid.
          me->mLastRefusal = d.data;
          me->SetStatus(d.data);
          ShowToast(d.data, 0);
          return;
        }
        engine::log::infof("Tournament fee paid ({}): balance {}", TournamentName(type), d.data);
        // After a switch to another tab the payment is logged and the balances are refreshed, but
        // the view and enrolment of the other tournament stay as they are.
        if (me->Type() == type) {
          me->mEnrolled = true;
          me->mLastRefusal.clear();
          me->SetStatus("");
          SetTextIn(me->TournamentPanel.get(), "FeeSuccessTxt",
                    fmt::format("You're in the {} tournament!\nThe top player wins {}.", TournamentName(type),
                                TournamentPrizeText(type)));
          me->ShowView("paid");
        }
        // Outside the type test, because the payment changed the balance whichever tournament is
        // on screen now.
        if (PlayfabGameController* pc = PlayfabGameController::Instance.get()) {
          pc->GetKelvet();
          pc->GetPoint();
        }
      },
      [self](const BackendError& e) {
        MyLeaderboardManager* me = self.get();
        if (!me) return;
        me->mbFeeInFlight = false;
        engine::log::warningf("subtractKelvetForTournament failed: {}", e.GenerateErrorReport());
        // A server error shows its own message when it has one; a network failure gets a fixed
        // text.
        const std::string text = e.isNetwork() ? "No connection. Please try again."
                                 : e.errorMessage.empty() ? "The entry fee could not be paid."
                                                          : e.errorMessage;
        me->mLastRefusal = text;
        me->SetStatus(text);
        ShowToast(text, 0);
      });
}

// Loads the board in two steps: the player's own entry first, then the top list from within that
// reply. A failure of the first request ends the chain, and the rows keep what they showed.
void MyLeaderboardManager::GetPlayerLeaderboardData() {
  isTimerActive = true;
  const TournamentType type = Type();
  engine::log::infof("{} LeaderBoard", PlayfabGameController::StatisticName(type));
  engine::Ref<MyLeaderboardManager> self(this);
  // Asks for a single entry around the player, which is why the handler takes the front one as the
  // player's own.
  BackendClient::shared().GetLeaderboardAroundPlayer(
      PlayfabGameController::StatisticName(type), 1,
      [self, type](const LeaderboardResult& r) {
        MyLeaderboardManager* me = self.get();
        // Drops a reply for a tournament the player has since left, which would otherwise fill the
        // new tab with the old board.
        if (!me || me->Type() != type) return;
        me->SetNextReset(r.nextReset);
        if (r.leaderboard.empty()) {
          engine::log::info("Player data not found in the leaderboard");
          me->mOwn.reset();
          // A player without an entry still gets the top list.
          me->GetTopPlayers();
          return;
        }
        const LeaderboardEntry& e = r.leaderboard.front();
        // A negative value leaves the own row and mOwn unchanged. Positions start at 0, so
        // position 0 is written as "1."; a missing name becomes "You".
        if (e.value >= 0) {
          me->mOwn = e;
          if (engine::Text* t = me->URankTxt.get()) t->setText(fmt::format("{}.", e.position + 1));
          if (engine::Text* t = me->UScoreTxt.get()) t->setText(std::to_string(e.value));
          if (engine::Text* t = me->UNameTxt.get()) t->setText(HeaderNameText(e.displayName.value_or("You")));
        }
        engine::log::infof("Leaderboard entry: {} {} {}", e.position, e.playerId, e.value);
        me->GetTopPlayers();
        me->isTimerActive = true;
      },
      [](const BackendError& e) {
        engine::log::warningf("Failed to retrieve player leaderboard data: {}", e.GenerateErrorReport());
      });
}

void MyLeaderboardManager::GetTopPlayers() {
  const TournamentType type = Type();
  engine::Ref<MyLeaderboardManager> self(this);
  BackendClient::shared().GetLeaderboard(
      PlayfabGameController::StatisticName(type), 0, kTopCount,
      [self, type](const LeaderboardResult& r) {
        MyLeaderboardManager* me = self.get();
        if (!me || me->Type() != type) return;
        me->SetNextReset(r.nextReset);
        me->ApplyBoard(r);
      },
      [](const BackendError& e) {
        // The board keeps its old rows.
        engine::log::warningf("Failed to retrieve leaderboard: {}", e.GenerateErrorReport());
      });
}

// The panel has a fixed set of rows, so entries are matched by index: with 3 entries and 10 rows,
// rows 0 to 2 are filled and 3 to 9 hidden. Entries beyond the last row stay in mBoard, where
// Report() still lists them.
void MyLeaderboardManager::ApplyBoard(const LeaderboardResult& pResult) {
  mBoard = pResult.leaderboard;
  for (size_t i = 0; i < rows.size(); ++i) {
    LeaderboardPlayerContainer* row = rows[i].get();
    if (!row) continue;
    if (i >= mBoard.size()) {
      row->gameObject().setActive(false);
      continue;
    }
    // A missing or empty display name is replaced by the player id, so the row is not left without
    // a name.
    const LeaderboardEntry& e = mBoard[i];
    row->gameObject().setActive(true);
    row->setRank(std::to_string(e.position + 1));
    // Cut to the row's name label (display names run to 25 characters).
    row->setUserName(CutToFit(e.displayName && !e.displayName->empty() ? *e.displayName : e.playerId, 20));
    row->setScore(std::to_string(e.value));
    // Goes by the entry's position and not by the row index, so the badge marks the leader
    // wherever that entry stands.
    if (engine::GameObject* badge = row->prize.get()) badge->setActive(e.position == 0);
  }
  SetTextIn(TournamentPanel.get(), "BoardEmptyTxt", mBoard.empty() ? "No scores yet. Play a game!" : "");
}

// Device time plus the offset measured in update(). The offset is 0 until a world time has
// arrived, and the device clock then counts alone.
std::chrono::system_clock::time_point MyLeaderboardManager::ServerNow() const {
  const auto device = world().clock().now();
  return device + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                      std::chrono::duration<double>(mClockOffset));
}

void MyLeaderboardManager::TimeToDisplay() {
  // With no reset known the labels keep their last text.
  if (!mNextReset) return;
  // The cast drops fractions, so 59.9 s left shows as 59.
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(*mNextReset - ServerNow());
  const std::vector<std::string> parts = CountdownParts(left);
  engine::Text* mine[] = {daysText.get(), HoursText.get(), MinutesText.get(), SecondsText.get()};
  for (int i = 0; i < 4; ++i)
    if (mine[i]) mine[i]->setText(parts[i]);
  // The header's labels get the same parts in the same call, so the panel and the menu cannot show
  // different times.
  if (fetchBalance* f = fetchBalance::instance.get()) {
    engine::Text* menu[] = {f->_menudaysText.get(), f->_menuHoursText.get(), f->_menuMinutesText.get(),
                            f->_menuSecondsText.get()};
    for (int i = 0; i < 4; ++i)
      if (menu[i]) menu[i]->setText(parts[i]);
  }
}

void MyLeaderboardManager::update() {
  if (!mbOwner) return;
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (!c || !OnlineSettings::current().enabled) return;
  TutorialCheck();
  // The server's clock, as the world-time reader last saw it.
  if (TimeManger* tm = TimeManger::sharedInstance.get(); tm && tm->serverTime != mSeenServerTime &&
                                                         tm->serverTime.time_since_epoch().count() != 0) {
    // Remembered so that each reading is measured once, when it is new. Measuring the same reading
    // again 60 s later would make the offset 60 s too low, because the device clock has moved on.
    mSeenServerTime = tm->serverTime;
    mClockOffset = std::chrono::duration<double>(tm->serverTime - world().clock().now()).count();
    if (std::abs(mClockOffset) < 2) mClockOffset = 0;  // the reply's own delay
  }
  const double now = world().time().unscaledTime;
  // Three conditions keep this from sending on each frame: signed in, no check waiting for its
  // reply, and the retry time reached.
  if (c->LoggedIn() && !mbCheckInFlight && now >= mRetryAt) {
    // The header's countdown needs the next reset: ask once signed in, and again when it passed.
    if (!mNextReset || ServerNow() >= *mNextReset) {
      // True while a panel opened through ShowTournament() is still wanted; otherwise the check
      // runs in the background.
      const bool shown = mbPanelWanted && c->PanelWanted("TournamentPanel");
      // The first request of a session also lands here with no reset known. What is known about
      // the enrolment is dropped just when a known reset has passed.
      if (mNextReset) {
        mEnrolled.reset();  // a new period: nobody is enrolled yet
        mOwn.reset();
      }
      // The old reset is in the past and would count as zero, so the countdown pauses until the
      // reply brings a new one.
      mNextReset.reset();
      // Spaces the requests at least 2 s apart, also when a reply comes quickly but names no
      // usable reset.
      mRetryAt = now + 2;
      EnrolledInTournament(shown);
    }
  }
  if (!c->PanelWanted("TournamentPanel")) mbPanelWanted = false;
  // One countdown: once a second while the timer runs.
  mTick += world().time().unscaledDeltaTime;
  // mTick also grows while the timer is off, so after a second or more of waiting the first active
  // frame writes the time at once.
  if (isTimerActive && mTick >= 1.0) {
    mTick = 0;
    TimeToDisplay();
  }
}

// Describes the tournament state as JSON. "enrolled" has three values: true, false, and null while
// no answer is known. Ranks are positions plus one, as on the panel.
json MyLeaderboardManager::Report() const {
  json board = json::array();
  for (const LeaderboardEntry& e : mBoard)
    board.push_back({{"rank", e.position + 1},
                     {"player_id", e.playerId},
                     {"name", e.displayName.value_or(e.playerId)},
                     {"score", e.value}});
  const TournamentType type = Type();
  json out{{"type", TournamentName(type)},
           {"statistic", PlayfabGameController::StatisticName(type)},
           {"fee", TournamentFee(type)},
           {"prize", TournamentPrizeText(type)},
           {"enrolled", mEnrolled ? json(*mEnrolled) : json(nullptr)},
           {"next_reset", mNextReset ? json(engine::DeviceClock::formatIso8601(*mNextReset)) : json(nullptr)},
           {"view", mView},
           {"status", mStatus},
           {"last_refusal", mLastRefusal},
           {"board", board}};
  // The time fields are added only when a reset is known. A reset that has passed reports 0
  // seconds, matching the zero that CountdownParts() makes of a negative time.
  if (mNextReset) {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(*mNextReset - ServerNow());
    out["seconds_left"] = left.count() < 0 ? 0 : left.count();
    std::string shown;
    // Joins the parts without spaces between them, so 93784 s reads "01 :02 :03 :04".
    for (const std::string& p : CountdownParts(left)) shown += p;
    out["countdown"] = shown;
  }
  if (mOwn) out["own"] = {{"rank", mOwn->position + 1}, {"score", mOwn->value}};
  return out;
}

// ---- the header chip -------------------------------------------------------------------------

void fetchBalance::awake() { instance = this; }
// awake() lets a newer header take over the instance, so an older one must not clear it when it
// goes.
void fetchBalance::onDestroy() {
  if (instance.get() == this) instance = nullptr;
}

// Starts the mark at 0; ShowTournament() sets it to 1.
void fetchBalance::start() { world().prefs().setInt(kClickedKey, 0); }

// Copies the balances from the controller on each frame, so code that changes them need not notify
// the header.
void fetchBalance::update() {
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (c) {
    if (engine::Text* t = MenuSatValueTxt.get()) t->setText(std::to_string(c->Totalsats) + " sats");
    if (engine::Text* t = kelvetText.get()) t->setText(fmt::format("{:.2f} kvt", c->TotalKelvet));
    // The component runs while the balance is above zero, and setEnabled() is called just when
    // that changes.
    if (engine::Component* a = anim.get())
      if (a->enabled() != (c->TotalKelvet > 0)) a->setEnabled(c->TotalKelvet > 0);
  }
  engine::GameObject* btn = LeaderboardTimerBtn.get();
  if (!btn) return;
  const MainMenuLeaderboard* card = gameObject().getComponent<MainMenuLeaderboard>();
  // The chip shows in two cases: the player is signed in and a reset is known, or the player card
  // is active and shows its name.
  const bool on = (c && c->LoggedIn() && MyLeaderboardManager::instance && MyLeaderboardManager::instance->NextReset()) ||
                  (card && card->isActiveAndEnabled() && card->NameShown());
  if (btn->activeSelf() != on) btn->setActive(on);
}

void fetchBalance::onDisable() {
  // update() stops with the component, so the chip has to be hidden here.
  if (engine::GameObject* btn = LeaderboardTimerBtn.get()) btn->setActive(false);
}

void fetchBalance::OpenTournament() {
  if (MyLeaderboardManager* m = MyLeaderboardManager::instance.get()) m->OpenTournament();
}

void fetchBalance::TournamentBtn() {
  if (MyLeaderboardManager* m = MyLeaderboardManager::instance.get()) m->ShowTournament("weekly");
}

// The header's own names for three of its round buttons: each does what its button does.
void fetchBalance::RedeemPanel() { OnlineActions::Run("OpenWithdrawPanel", gameObject()); }
void fetchBalance::LuckyPanel() { OnlineActions::Run("OpenLuckyWheelPanel", gameObject()); }
void fetchBalance::OpenReferrelPanel() { OnlineActions::Run("OpenSharePanel", gameObject()); }
void fetchBalance::OpenLink(const std::string& pUrl) {
  if (!pUrl.empty()) engine::platform::openInBrowser(pUrl);
}

// Sets up the controller and, where given, the header and the panel; either may be null and its
// part is then skipped. The actions are registered in any case and do nothing while their
// component is absent.
void AttachTournament(engine::GameObject& pController, engine::GameObject* pTournamentPanel, engine::GameObject* pHeader) {
  auto* m = pController.addComponent<MyLeaderboardManager>();
  // Must be set before start(), because Bind() returns at once without a panel and the labels and
  // rows would stay unbound.
  m->TournamentPanel = pTournamentPanel;
  if (pHeader) {
    auto* f = pHeader->addComponent<fetchBalance>();
    f->LeaderboardTimerBtn = FindIn(pHeader, "LeaderboardTimerBtn");
    f->_menudaysText = TextIn(pHeader, "_menudaysText");
    f->_menuHoursText = TextIn(pHeader, "_menuHoursText");
    f->_menuMinutesText = TextIn(pHeader, "_menuMinutesText");
    f->_menuSecondsText = TextIn(pHeader, "_menuSecondsText");
    if (engine::GameObject* b = f->LeaderboardTimerBtn.get()) {
      // Starts hidden; fetchBalance::update() shows the chip when its conditions hold.
      b->setActive(false);
      // The chip shows the time left at once, not the placeholder until the next second's tick.
      auto* fresh = b->addComponent<OnEnableScriptLeaderboard>();
      fresh->InvokeFunc.push_back(ShowCountdownNow);
    }
    if (engine::GameObject* icon = FindIn(pHeader, "KelvetChipIcon")) {
      auto* pulse = icon->addComponent<ScalePulse>();
      // Off at first; fetchBalance::update() turns it on once the balance is above zero.
      pulse->setEnabled(false);
      f->anim = pulse;
    }
    // The player card: name and balances.
    auto* card = pHeader->addComponent<MainMenuLeaderboard>();
    card->userProfileName = TextIn(pHeader, "HeaderName");
    card->txt_kelvet = TextIn(pHeader, "HeaderKelvet");
    card->txt_sats = TextIn(pHeader, "RedeemSatsTxt");
    // The card gets the same four label references that TimeToDisplay() writes for the header.
    card->_menudaysText = f->_menudaysText;
    card->_menuHoursText = f->_menuHoursText;
    card->_menuMinutesText = f->_menuMinutesText;
    card->_menuSecondsText = f->_menuSecondsText;
  }
  if (pTournamentPanel) {
    auto* fresh = pTournamentPanel->addComponent<OnEnableScriptLeaderboard>();
    fresh->InvokeFunc.push_back(ShowCountdownNow);
  }
  // Wraps a call so that the manager is looked up when the button is pressed. Capturing the
  // pointer from above would leave the action with a dangling one after the component is
  // destroyed.
  auto mine = [](auto fn) {
    return [fn](engine::GameObject&) {
      if (MyLeaderboardManager* me = MyLeaderboardManager::instance.get()) fn(*me);
    };
  };
  // The same late lookup for the header component.
  auto header = [](auto fn) {
    return [fn](engine::GameObject&) {
      if (fetchBalance* f = fetchBalance::instance.get()) fn(*f);
    };
  };
  OnlineActions::Register("RedeemPanel", header([](fetchBalance& f) { f.RedeemPanel(); }));
  OnlineActions::Register("LuckyPanel", header([](fetchBalance& f) { f.LuckyPanel(); }));
  OnlineActions::Register("OpenReferrelPanel", header([](fetchBalance& f) { f.OpenReferrelPanel(); }));
  OnlineActions::Register("OpenTournament", mine([](MyLeaderboardManager& me) { me.OpenTournament(); }));
  OnlineActions::Register("TournamentBtn", mine([](MyLeaderboardManager& me) { me.ShowTournament("weekly"); }));
  // Reopens the current type directly, without the tutorial step that OpenTournament() may put
  // first.
  OnlineActions::Register("ShowTournament", mine([](MyLeaderboardManager& me) { me.ShowTournament(TournamentName(me.Type())); }));
  OnlineActions::Register("ShowTournamentDaily", mine([](MyLeaderboardManager& me) { me.ShowTournament("daily"); }));
  OnlineActions::Register("ShowTournamentWeekly", mine([](MyLeaderboardManager& me) { me.ShowTournament("weekly"); }));
  OnlineActions::Register("ShowTournamentMonthly", mine([](MyLeaderboardManager& me) { me.ShowTournament("monthly"); }));
  // The menu's and game over's trophy buttons open the tournament while online play is on and
  // the player is signed in (offline, the platform's board answers instead).
  OnlineBoardHook::open = [] {
    MyLeaderboardManager* me = MyLeaderboardManager::instance.get();
    PlayfabGameController* account = PlayfabGameController::Instance.get();
    // False reports that the tournament did not take the tap, which also covers a missing manager
    // or account.
    if (!me || !OnlineSettings::current().enabled || !account || !account->LoggedIn()) return false;
    // The tutorial's tap belongs to the menu's header; game over's trophy opens the board itself.
    if (account->MenuShown()) me->OpenTournament();
    else me->ShowTournament(TournamentName(me->Type()));
    return true;
  };
  OnlineActions::Register("EnrollTournament", mine([](MyLeaderboardManager& me) { me.EnrollTournament(); }));
}
