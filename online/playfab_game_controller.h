// PlayfabGameController: the game's one connection to its backend. It signs the device in,
// asks once for a display name, mirrors the points ("sats", currency "PT"), the day's cash-out
// count ("SR") and the Kelvet token balance, and changes them only through server functions,
// re-reading them after each change. One per process: the first survives scene loads, later
// ones remove themselves. Its panels (loading overlay, name, referral, wallet tutorial, share,
// follow-and-win, leaderboard, offline banner, balances header) show only over the main menu;
// with no backend the game plays on and the panels show the offline state with a retry.
#pragma once

#include "online/backend_client.h"
#include "online/backend_records.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class InputField;
class Slider;
class Text;
}  // namespace engine

class ReferralCodeDemo;

// Points already sent to the server for the coins in "TotalCoins" (so a conversion never repeats).
inline constexpr const char* kConvertedPointsKey = "TotalCoinsConverted";

class PlayfabGameController : public engine::Component {
 public:
  enum class TournamentType { DAILY = 0, WEEKLY = 1, MONTHLY = 2 };

  static engine::Ref<PlayfabGameController> Instance;
  static bool EarnSatBool;

  // Scene settings.
  std::string titleId = "HOOPVANE";
  bool WannaUseLeaderboard = false;
  int PerUnit = 10;  // coins per point (AddCoinsToGame)

  // Panels (objects named as these fields) and their inputs and texts.
  engine::ObjectRef loding_canva, UserNamePanel, ReferralPanel, ReferPanel, FollowAndWinPanel, EarnSatPanel,
      TutorialPanel, SharePanel, LuckyWheelPanel, LeaderboardPanel, WithdrawPanel, LoginPanel, TournamentPanel;
  engine::ObjectRef parentPanel, withdrawPanel, messagePanel, installPanel;
  engine::Ref<engine::InputField> UserNameField;
  engine::Ref<engine::Text> UserNoticeText, ErrorMsg, NoticeMsg, RedeemSatsTxt, FillText;
  engine::Ref<engine::Slider> FillSlider;

  // Mirrors of the server's balances.
  int Totalsats = 0;
  int satsRedeemed = 0;
  float TotalKelvet = 0;
  int satsRedeemedValue = 200;
  int totalSatoshiRedeemed = 0;
  int satoshiToDetuct = 0;
  float dayDurationInSeconds = 86400;
  TournamentType tournamentType = TournamentType::DAILY;

  static std::string StatisticName(TournamentType pType);

  // Sign-in.
  void Login();
  void SetName();
  void SetPlayerDisplayName(const std::string& pDisplayName);
  void CheckHasDayPassed();
  // Points. `pResult` (optional) hears whether the server made the change.
  void AddPoint(int pAmount, std::function<void(bool)> pResult = nullptr);
  void SubtractPoint(int pAmount, std::function<void(bool)> pResult = nullptr);
  void GetPoint();
  void GetsatRedeemed();
  void AddCoinsToGame(int pCoins);
  // Score.
  void CheckHighScore(int pScore);
  void PostScoreToLeaderboard(int pScore);
  // Token.
  void loginPelloxServer();
  void GetKelvet();
  void AddKelvet(int pScore, const std::string& pType, bool pIsTournament);
  // Panel openers of the menu.
  void OpenSharePanel();
  void OpenLuckyWheelPanel();
  void OpenLeaderboardPanel();
  void OpenWithdrawPanel();
  void OnStartReset();
  void OpenFollowAndWinPanel();

  // Shows or hides one of the controller's panels (by object name); panels appear only while
  // the main menu is up, so play is never covered.
  void ShowPanel(const std::string& pName, bool pShown);
  bool PanelWanted(const std::string& pName) const;
  // One of the controller's panels by name, or null.
  engine::GameObject* Panel(const std::string& pName) const;
  // The online panels on show now, by object name, in drawing order.
  std::vector<std::string> ShownPanels() const;
  // The panels open now: those on show and the first-start cards waiting for their turn (the
  // cards wait while a pop-up of the menu or another online panel is up).
  std::vector<std::string> OpenPanels() const;
  // The first-start card in front now ("" when none), and the open ones behind it or waiting.
  std::string FrontCard() const;
  std::vector<std::string> WaitingCards() const;
  // The cards a first start opens, top-most first: the account's own (the name, then the
  // referral code), the wallet tutorial, the earn-sats card, the tournaments card.
  static const std::vector<std::string>& FirstStartCards();
  // The cards may be drawn: the menu is up with no pop-up and no other online panel over it.
  bool CardsMayShow() const;
  static bool IsFirstStartCard(const std::string& pName);
  // The main menu is up (not leaving for play) / a pop-up or sub screen is open over it.
  bool MenuShown() const;
  bool MenuCovered() const;

  bool LoggedIn() const { return mbLoggedIn; }
  bool LoginInFlight() const { return mbLoginInFlight; }
  bool LoginAttempted() const { return miLoginAttempts > 0; }
  const std::string& DisplayName() const { return mDisplayName; }
  bool Connected() const;
  const std::string& LastShare() const { return mLastShare; }
  void NoteShare(const std::string& pText) { mLastShare = pText; }
  // What the report's "online" field shows.
  nlohmann::json Mirror() const;

  // The connectivity probe's result: a backend that comes back signs the player in again.
  void OnConnectivity(bool pConnected);
  // The main menu showed up / a game ended, as seen each frame.
  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  void BuildPanels();
  void RegisterActions();
  void OnLoginSuccess(const LoginResult& pResult);
  void OnLoginFailure(const BackendError& pError);
  void GetAccountInfo();
  void RunScript(const std::string& pName, std::optional<nlohmann::json> pParams, bool pEvent,
                 std::function<void(const ExecuteCloudScriptResult&)> pDone, std::function<void(const BackendError&)> pFail);
  void ReadPoints(const ExecuteCloudScriptResult& pResult);
  void SetNotice(const std::string& pText);
  void RefreshHeader();
  void ApplyPanels();
  void WatchGameOver();

  std::map<std::string, engine::ObjectRef> mPanels;  // every panel by name
  // The panels in their order, with what the per-frame pass needs of each (found once).
  struct PanelSlot {
    std::string name;
    engine::ObjectRef panel, dim;
    engine::Ref<engine::Component> canvas;  // the panel's own canvas (its veil's sorting order)
    bool firstStartCard = false;
    bool toasts = false, tournament = false;  // the toasts layer; the tournament board
    bool wanted = false;  // PanelWanted(name), as of mWantedRevision
  };
  std::vector<PanelSlot> mSlots;
  bool CardsMayShowOver(bool pMenuShown) const;
  std::map<std::string, bool> mWanted;
  // Counts the changes of mWanted: the slots' copies are read again after one.
  uint64_t mWantedRevision = 0, mSlotsWantedRevision = ~uint64_t{0};
  std::vector<std::string> mOrder;
  bool mbLoggedIn = false;
  bool mbLoginInFlight = false;
  int miLoginAttempts = 0;
  bool mbOfflineShown = false;
  bool mbOwner = false;
  std::string mDisplayName;
  std::string mLastError;
  std::string mLastShare;
  bool mbSawGameover = false;
  bool mbNameInFlight = false;
};

// The display name as the server will judge it; an empty answer when it may be sent,
// otherwise the reason shown to the player.
std::string CheckDisplayName(const std::string& pName);
// A text cut for a label of fixed width: at most `pPoints` characters, a longer one cut to one
// less and "..." added.
std::string CutToFit(const std::string& pText, size_t pPoints);
// The name as the menu header shows it (15 characters at most).
std::string HeaderNameText(const std::string& pName);
// A token balance with at most that many decimals and no trailing zeros ("12.5").
std::string FormatKelvet(float pValue, int pPlaces = 2);
