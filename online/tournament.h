// Tournaments: the daily, weekly and monthly boards, each ranked by its own statistic, with its
// own entry fee (Kelvet tokens) and prize. MyLeaderboardManager selects a tournament, asks the
// server whether the player is enrolled for the current period, pays the fee, reads the board
// (top 50 and the player's own row) and runs the one countdown to the server's next reset.
// fetchBalance is the menu header's part of it: the countdown chip that opens the tournament.
#pragma once

#include "online/backend_records.h"
#include "online/playfab_game_controller.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Text;
}

using TournamentType = PlayfabGameController::TournamentType;

// What each tournament costs and pays.
int TournamentFee(TournamentType pType);
const char* TournamentName(TournamentType pType);          // "daily", "weekly", "monthly"
std::optional<TournamentType> TournamentFromName(const std::string& pValue);
const char* TournamentPrizeText(TournamentType pType);     // shown once enrolled
const char* TournamentPrizeOffer(TournamentType pType);    // shown on the entry view
// Days, hours, minutes and seconds of a span, each at least two digits, the first three
// followed by " :" (a negative span shows zeros).
std::vector<std::string> CountdownParts(std::chrono::seconds pLeft);

// One row of the board.
class LeaderboardPlayerContainer : public engine::Component {
 public:
  engine::Ref<engine::Text> rankText, nameText, scoreText;
  engine::ObjectRef prize;

  std::string rank() const;
  std::string userName() const;
  std::string score() const;
  void setRank(const std::string& v);
  void setUserName(const std::string& v);
  void setScore(const std::string& v);
};

class MyLeaderboardManager : public engine::Component {
 public:
  static engine::Ref<MyLeaderboardManager> instance;

  // Scene settings: the tournament panel's parts, by the names of these fields.
  engine::Ref<engine::Text> WinnerTxt, URankTxt, UNameTxt, UScoreTxt;
  engine::Ref<engine::Text> daysText, HoursText, MinutesText, SecondsText;
  engine::ObjectRef leaderboardTutorial, leaderboardContainer, LeaderboardPanel, LowBalance, EntryFee, FeeSuccess;
  engine::ObjectRef TournamentPanel, go_leaderboard;
  std::vector<engine::Ref<LeaderboardPlayerContainer>> rows;  // the row objects under the container

  // The menu's tournament button: the tutorial the first time, otherwise the tournament.
  void OpenTournament();
  // "daily", "weekly" or "monthly": selects it and asks whether the player is enrolled.
  void ShowTournament(const std::string& pValue);
  void EnrolledInTournament(bool pShowPanel);
  // Pays the selected tournament's fee.
  void EnrollTournament();
  void GetPlayerLeaderboardData();
  void GetTopPlayers();
  void StartTimer(bool pValue) { isTimerActive = pValue; }
  void TimeToDisplay();

  TournamentType Type() const;
  std::optional<bool> Enrolled() const { return mEnrolled; }
  std::optional<std::chrono::system_clock::time_point> NextReset() const { return mNextReset; }
  // The server's now, as far as this device knows it.
  std::chrono::system_clock::time_point ServerNow() const;
  nlohmann::json Report() const;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void Bind();
  void ShowView(const std::string& pView);
  void SetStatus(const std::string& pText);
  void ApplyBoard(const LeaderboardResult& pResult);
  void SetNextReset(const std::string& pIso);
  void RefreshTabs();
  void TutorialCheck();

  bool isTimerActive = false;
  std::optional<bool> mEnrolled;
  std::optional<std::chrono::system_clock::time_point> mNextReset;
  std::string mView = "none";  // none, checking, board, fee, low_balance, paid
  std::string mStatus;
  std::string mLastRefusal;
  std::vector<LeaderboardEntry> mBoard;
  std::optional<LeaderboardEntry> mOwn;
  int miCheckSeq = 0;
  bool mbCheckInFlight = false;
  bool mbFeeInFlight = false;
  bool mbPanelWanted = false;
  double mTick = 0;
  double mClockOffset = 0;  // server minus device, seconds
  std::chrono::system_clock::time_point mSeenServerTime{};
  double mRetryAt = 0;
  double mTutorialAt = -1;
  bool mbOwner = false;
};

// The menu header's tournament chip: the countdown to the next reset, shown once signed in (or
// once the header's player card found the stored name). Where a header wires them, it also shows
// the balances every frame ("12.50 kvt", "40 sats"); ours leaves them to MainMenuLeaderboard.
class fetchBalance : public engine::Component {
 public:
  static engine::Ref<fetchBalance> instance;
  engine::Ref<engine::Text> _menudaysText, _menuHoursText, _menuMinutesText, _menuSecondsText;
  engine::Ref<engine::Text> MenuSatValueTxt, kelvetText;  // optional
  engine::Ref<engine::Component> anim;  // the header's animation: runs only while the player holds tokens
  engine::ObjectRef LeaderboardTimerBtn;

  void awake() override;
  void start() override;
  void update() override;
  void onDisable() override;
  void onDestroy() override;
  void OpenTournament();
  void TournamentBtn();
  // The header's round buttons, by its own names: they open the account controller's panels.
  void RedeemPanel();
  void LuckyPanel();
  void OpenReferrelPanel();
  // A web address given by the button.
  void OpenLink(const std::string& pUrl);
};

// Puts the tournament on the controller's object and the countdown chip on the menu header,
// and registers the tournament's buttons.
void AttachTournament(engine::GameObject& pController, engine::GameObject* pTournamentPanel, engine::GameObject* pHeader);
