/*
 * Runs the online layer over the menu: it builds the panels, signs the player in, mirrors the
 * server's balances and decides which panels are on screen. The first controller to awake becomes
 * Instance and survives scene loads; its start signs in, and the login reply sets off the account,
 * balance and day checks. Server functions go through RunScript, and callbacks that touch the
 * controller run only while a Ref to it still holds. ShowPanel records a wish in mWanted, and
 * ApplyPanels turns the wishes plus the state of the menu into active or inactive panels, at once
 * and again in lateUpdate.
 */
#include "online/playfab_game_controller.h"

#include "online/firebase_database_controller.h"
#include "online/fortune_wheel.h"
#include "online/leaderboard_manager.h"
#include "online/tournament.h"
#include "online/main_menu_leaderboard.h"
#include "online/internet_checking.h"
#include "online/time_manger.h"
#include "online/online_panels.h"
#include "online/online_settings.h"
#include "online/referral_code_demo.h"
#include "online/share_manager.h"
#include "online/toast.h"
#include "online/ui_effects.h"

#include "gameplay/hud/gui_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gui/screen_manager.h"
#include "screens/hoop_screen.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using json = nlohmann::json;

engine::Ref<PlayfabGameController> PlayfabGameController::Instance;
// Being static, it stays set once awake has asked for the EarnSatPanel, so a controller made later
// in the same process does not ask for that card again.
bool PlayfabGameController::EarnSatBool = false;

namespace {

constexpr const char* kMenuScreen = "MainMenu_Android";
constexpr const char* kHeader = "OnlineHeader";
constexpr const char* kToasts = "ToastCanvas";
constexpr const char* kOfflinePanel = "InternetConnectionPanel";


// Code points of valid UTF-8, or -1.
int CodePoints(const std::string& s) {
  int n = 0;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes, and 0xE2 >> 4
    // is 14, so three. A byte that cannot start a character, such as 0x80, gives 0 and makes the
    // whole string unreadable.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Tested before the continuation bytes are read, so a string that ends in the middle of a
    // character gives -1 and the loop below does not index past its end.
    if (len == 0 || i + len > s.size()) return -1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return -1;
    i += len;
    ++n;
  }
  return n;
}

}  // namespace

// Prints with pPlaces decimals, then strips zeros from the end until the point itself is gone. The
// zeros of the whole part stay: "100.00" becomes "100." and then "100". With pPlaces 0 there is no
// point, so nothing is stripped.
std::string FormatKelvet(float pValue, int pPlaces) {
  std::string s = fmt::format("{:.{}f}", pValue, pPlaces);
  // "12.50" -> "12.5", "3.00" -> "3"
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

// Counts characters, not bytes. A text of up to pPoints characters comes back whole; a longer one
// keeps its first pPoints - 1 characters and gets three dots, so "abcdef" with 4 gives "abc...".
std::string CutToFit(const std::string& pText, size_t pPoints) {
  // At least one character stays in front of the dots, and pPoints - 1 below cannot wrap round for
  // 0.
  if (pPoints < 2) pPoints = 2;
  size_t points = 0, cut = std::string::npos;
  for (size_t i = 0; i < pText.size(); ++i) {
    if ((static_cast<unsigned char>(pText[i]) & 0xC0) == 0x80) continue;  // a continuation byte
    // The cut falls on the first byte of a character, so a multi-byte one is not split. It is set
    // in every case where points ends up above pPoints.
    if (points == pPoints - 1) cut = i;
    ++points;
  }
  if (points <= pPoints) return pText;
  return pText.substr(0, cut) + "...";
}

// A name of 15 characters is shown whole; one of 16 shows its first 14 and the dots.
std::string HeaderNameText(const std::string& pName) { return CutToFit(pName, 15); }

// An empty answer means the name is accepted; otherwise the text is the notice for the player.
// Length is counted in characters, so three two-byte letters count as 3 and pass. The length test
// has to stay ahead of front() and back(), which an empty name must not reach.
std::string CheckDisplayName(const std::string& pName) {
  const int n = CodePoints(pName);
  if (n < 0) return "*Name has characters that cannot be read.";
  for (unsigned char c : pName)
    if (c < 0x20 || c == 0x7F) return "*Name cannot have control characters.";
  if (n < 3 || n > 25) return "*Name must have 3 to 25 characters.";
  if (pName.front() == ' ' || pName.back() == ' ') return "*Name cannot start or end with a blank.";
  return {};
}

// WEEKLY uses "PlayerScore", the same statistic PostScoreToLeaderboard writes to, so the two names
// have to change together. The last return covers a value outside the enum.
std::string PlayfabGameController::StatisticName(TournamentType pType) {
  switch (pType) {
    case TournamentType::DAILY: return "Daily";
    case TournamentType::WEEKLY: return "PlayerScore";
    case TournamentType::MONTHLY: return "Monthly";
  }
  return "PlayerScore";
}

void PlayfabGameController::awake() {
  // A controller arriving with a later scene load removes itself here. It returns before mbOwner
  // is set, so start, update and lateUpdate do nothing on it and its onDestroy leaves Instance
  // alone.
  if (Instance && Instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  Instance = this;
  mbOwner = true;
  gameObject().dontDestroyOnLoad();
  // The panels have to exist before the ShowPanel calls below, because those apply their wish at
  // once to the slots that BuildPanels fills.
  BuildPanels();
  RegisterActions();
  if (!OnlineSettings::current().enabled) {
    // Online play switched off: the menu stays as it is without the online layer.
    mWanted.clear();
    // BuildPanels has already asked for the header and the toasts. Those wishes were just cleared,
    // and the new revision makes ApplyPanels read them again and keep every panel hidden.
    ++mWantedRevision;
    return;
  }
  if (!EarnSatBool) {
    ShowPanel("EarnSatPanel", true);
    EarnSatBool = true;
  }
  engine::Prefs& prefs = world().prefs();
  // Counts the starts that showed the tutorial. From a stored 0 the card is asked for twice: 0 and
  // 1 pass and are stored as 1 and 2, and 2 no longer passes.
  int tutorial = prefs.getInt(PrefKeys::kelvetWalletTutorial);
  if (tutorial <= 1) {
    prefs.setInt(PrefKeys::kelvetWalletTutorial, tutorial + 1);
    ShowPanel("TutorialPanel", true);
  }
}

// Both tests are needed so that a duplicate being destroyed does not clear the pointer to the
// surviving controller.
void PlayfabGameController::onDestroy() {
  if (mbOwner && Instance.get() == this) Instance = nullptr;
}

void PlayfabGameController::BuildPanels() {
  engine::World& w = world();
  for (const std::string& name : OnlinePanelTemplateNames()) {
    engine::GameObject* panel = InstantiateOnlinePanel(w, name, &gameObject());
    // A template that cannot be read costs only its own panel. It gets no entry in mPanels, mOrder
    // or mSlots, so code further on has to expect a null panel.
    if (!panel) continue;
    mPanels[name] = panel;
    mOrder.push_back(name);
    PanelSlot slot;
    slot.name = name;
    slot.panel = panel;
    slot.dim = panel->findChild("Dim");
    slot.canvas = panel->getComponent<engine::Canvas>();
    slot.firstStartCard = IsFirstStartCard(name);
    slot.toasts = name == kToasts;
    slot.tournament = name == "TournamentPanel";
    mSlots.push_back(std::move(slot));
    // A revision number that mWantedRevision does not hold in practice, so the next ApplyPanels
    // fills in the wanted flag of the new slot.
    mSlotsWantedRevision = ~uint64_t{0};
  }
  // Gives null for a panel that was not built. FindIn accepts that null, so the lookups below need
  // no test of their own and simply leave their field unset.
  auto panel = [&](const char* n) -> engine::GameObject* {
    auto it = mPanels.find(n);
    return it == mPanels.end() ? nullptr : it->second.get();
  };
  loding_canva = panel("loding_canva");
  UserNamePanel = panel("UserNamePanel");
  ReferralPanel = panel("ReferralPanel");
  EarnSatPanel = panel("EarnSatPanel");
  TutorialPanel = panel("TutorialPanel");
  SharePanel = panel("SharePanel");
  ReferPanel = panel("SharePanel");  // the invite progress sits on the share panel
  FollowAndWinPanel = panel("FollowAndWinPanel");
  LeaderboardPanel = panel("LeaderboardPanel");
  TournamentPanel = panel("TournamentPanel");
  LuckyWheelPanel = panel("LuckyWheelPanel");
  AttachTournament(gameObject(), TournamentPanel.get(), panel(kHeader));
  FortuneWheel::AttachFortuneWheel(LuckyWheelPanel.get());
  if (engine::GameObject* o = FindIn(UserNamePanel.get(), "UserNameField")) UserNameField = o->getComponent<engine::InputField>();
  if (engine::GameObject* o = FindIn(UserNamePanel.get(), "UserNoticeText")) UserNoticeText = o->getComponent<engine::Text>();
  if (engine::GameObject* o = FindIn(panel(kHeader), "RedeemSatsTxt")) RedeemSatsTxt = o->getComponent<engine::Text>();
  if (engine::GameObject* o = FindIn(loding_canva.get(), "FillSlider")) {
    FillSlider = o->getComponent<engine::Slider>();
    auto* fill = o->addComponent<ImageFillController>();
    fill->fillSlider = FillSlider;
    fill->fillingTime = 1.5f;
  }
  if (engine::GameObject* o = FindIn(loding_canva.get(), "FillText")) FillText = o->getComponent<engine::Text>();
  if (engine::GameObject* o = FindIn(EarnSatPanel.get(), "EarnSatText")) o->addComponent<TextAnimation>();

  // The referral code entry sits on this object, as the login hands it its result.
  auto* referral = gameObject().addComponent<ReferralCodeDemo>();
  engine::GameObject* rp = ReferralPanel.get();
  if (engine::GameObject* o = FindIn(rp, "Redeem")) referral->redeem = o->getComponent<engine::Button>();
  if (engine::GameObject* o = FindIn(rp, "inputReferralCode")) referral->inputReferralCode = o->getComponent<engine::InputField>();
  if (engine::GameObject* o = FindIn(rp, "myReferralCode")) referral->myReferralCode = o->getComponent<engine::Text>();
  if (engine::GameObject* o = FindIn(rp, "errorMsg")) referral->errorMsg = o->getComponent<engine::Text>();
  referral->redeemGroup = FindIn(rp, "redeemGroup");
  referral->redeemedReferralPanel = panel("redeemedReferralPanel");

  // Share and visits.
  auto* share = gameObject().addComponent<ShareManager>();
  if (engine::GameObject* o = FindIn(SharePanel.get(), "TotalInvitedTxt")) share->TotalInvitedTxt = o->getComponent<engine::Text>();
  if (engine::GameObject* fw = FollowAndWinPanel.get()) {
    std::vector<engine::Button*> buttons;
    fw->getComponentsInChildren<engine::Button>(buttons, true);
    const auto& pages = OnlineSettings::current().followPages;
    size_t i = 0;
    for (engine::Button* b : buttons) {
      // Pages go to the buttons in the order the buttons are found, not by the number in their
      // names: the third match gets pages[2]. A button left over once the pages run out is given
      // no OpenUrl here, and the "VisitUrl" action does nothing on a button without one.
      if (b->gameObject().name().rfind("VisitUrl", 0) != 0 || i >= pages.size()) continue;
      auto* visit = b->gameObject().addComponent<OpenUrl>();
      visit->url = pages[i].url;
      visit->isRewarding = pages[i].rewarding;
      visit->checkImage = FindIn(&b->gameObject(), "CheckImage");
      visit->Refresh();
      ++i;
    }
  }

  // Server time and the realtime database.
  gameObject().addComponent<TimeManger>();
  gameObject().addComponent<FireBaseDatabaseController>();

  // Connectivity and toasts.
  auto* checking = gameObject().addComponent<InternetChecking>();
  // May be null when the template failed; ApplyPanels still decides the panel's visibility through
  // the wish that OnConnectivity records.
  checking->InternetConnectionPanel = panel(kOfflinePanel);
  engine::Ref<PlayfabGameController> self(this);
  checking->OnProbe = [self](bool ok) {
    if (PlayfabGameController* me = self.get()) me->OnConnectivity(ok);
  };
  if (engine::GameObject* toasts = panel(kToasts)) {
    auto* toast = toasts->addComponent<Toast>();
    auto* ctl = toasts->addComponent<ToastUIController>();
    toast->ToastUIController_ = ctl;
    if (engine::GameObject* v = FindIn(toasts, "toastUI")) {
      auto* ui = v->addComponent<ToastUI>();
      ui->showSeconds = 2.5f;
      if (engine::GameObject* t = FindIn(v, "ToastText")) ui->_infoMessage = t->getComponent<engine::Text>();
      // Both message views start hidden inside a canvas that itself stays on, so the canvas shows
      // nothing until one of them is switched on.
      v->setActive(false);
      ctl->toastUI = ui;
    }
    if (engine::GameObject* v = FindIn(toasts, "PopUpUI")) {
      auto* ui = v->addComponent<ToastUI>();
      if (engine::GameObject* t = FindIn(v, "PopUpText")) ui->_infoMessage = t->getComponent<engine::Text>();
      v->setActive(false);
      ctl->PopUpUI = ui;
    }
    // The wish is written directly, not through ShowPanel, so that ApplyPanels does not run in the
    // middle of building. The single revision step at the end covers this wish and the header's.
    mWanted[kToasts] = true;
  }
  mWanted[kHeader] = true;
  ++mWantedRevision;
}

void PlayfabGameController::RegisterActions() {
  // Wraps a method call so that Instance is looked up at click time. The action table outlives the
  // controller, and a click with no controller alive does nothing.
  auto me = [](auto fn) {
    return [fn](engine::GameObject&) {
      if (PlayfabGameController* c = Instance.get()) fn(*c);
    };
  };
  OnlineActions::Register("SetName", me([](PlayfabGameController& c) { c.SetName(); }));
  OnlineActions::Register("OpenSharePanel", me([](PlayfabGameController& c) { c.OpenSharePanel(); }));
  OnlineActions::Register("OpenLuckyWheelPanel", me([](PlayfabGameController& c) { c.OpenLuckyWheelPanel(); }));
  OnlineActions::Register("OpenLeaderboardPanel", me([](PlayfabGameController& c) { c.OpenLeaderboardPanel(); }));
  OnlineActions::Register("OpenWithdrawPanel", me([](PlayfabGameController& c) { c.OpenWithdrawPanel(); }));
  OnlineActions::Register("OpenFollowAndWinPanel", me([](PlayfabGameController& c) { c.OpenFollowAndWinPanel(); }));
  // Login returns by itself while a sign-in is under way, so pressing the button repeatedly does
  // not send a second one.
  OnlineActions::Register("RetryConnection", me([](PlayfabGameController& c) {
    if (InternetChecking* i = InternetChecking::Instance.get()) i->CheckNow();
    if (!c.LoggedIn()) c.Login();
  }));
  OnlineActions::Register("Redeem", [](engine::GameObject& b) {
    if (auto* r = Instance ? Instance->gameObject().getComponent<ReferralCodeDemo>() : nullptr) r->OnRedeemClicked();
    (void)b;
  });
  OnlineActions::Register("CopyToClipBoard", [](engine::GameObject&) {
    if (auto* r = Instance ? Instance->gameObject().getComponent<ReferralCodeDemo>() : nullptr) r->CopyToClipBoard();
  });
  OnlineActions::Register("ShareCode", [](engine::GameObject&) {
    if (auto* s = Instance ? Instance->gameObject().getComponent<ShareManager>() : nullptr) s->ShareCode();
  });
  OnlineActions::Register("ShareBtn", [](engine::GameObject&) {
    if (auto* s = Instance ? Instance->gameObject().getComponent<ShareManager>() : nullptr) s->ShareBtn();
  });
  OnlineActions::Register("VisitUrl", [](engine::GameObject& b) {
    if (auto* v = b.getComponent<OpenUrl>()) v->VisitUrl();
  });
  OnlineActions::Register("ClosePopUp", [](engine::GameObject& b) {
    // Climbs from the clicked button to the nearest object named "PopUpUI", so the button may sit
    // at any depth inside the pop-up.
    for (engine::GameObject* o = &b; o; o = o->parent())
      if (o->name() == "PopUpUI") {
        o->setActive(false);
        return;
      }
  });
  // "Close" + panel name hides that panel.
  for (const std::string& name : OnlinePanelTemplateNames())
    OnlineActions::Register("Close" + name, [name](engine::GameObject&) {
      if (PlayfabGameController* c = Instance.get()) c->ShowPanel(name, false);
    });
}

void PlayfabGameController::start() {
  if (!mbOwner) return;
  Login();
}

// ---- sign-in -------------------------------------------------------------------------------

void PlayfabGameController::Login() {
  // One sign-in at a time: start, the retry button and OnConnectivity can all arrive here. Both
  // login callbacks clear mbLoginInFlight, which lets the next attempt through.
  if (mbLoginInFlight || !OnlineSettings::current().enabled) return;
  BackendClient& client = BackendClient::shared();
  ++miLoginAttempts;
  // With no backend nothing is sent and mbLoginInFlight stays clear, so a later call can try
  // again. The attempt has already been counted.
  if (!client.hasBackend()) {
    engine::log::info("Backend: none could be started; playing offline");
    mLastError = "no backend";
    ShowPanel("loding_canva", false);
    ShowPanel(kOfflinePanel, true);
    return;
  }
  ShowPanel("loding_canva", true);
  if (ImageFillController* fill = FillSlider ? FillSlider->gameObject().getComponent<ImageFillController>() : nullptr)
    fill->ShowFill();
  // Set before the request goes out. A callback clears the flag, and setting it afterwards could
  // leave it standing after the answer had come.
  mbLoginInFlight = true;
  engine::Ref<PlayfabGameController> self(this);
  client.LoginWithCustomID(
      true,
      [self](const LoginResult& r) {
        if (PlayfabGameController* me = self.get()) me->OnLoginSuccess(r);
      },
      [self](const BackendError& e) {
        if (PlayfabGameController* me = self.get()) me->OnLoginFailure(e);
      });
}

void PlayfabGameController::OnLoginSuccess(const LoginResult& pResult) {
  mbLoginInFlight = false;
  mbLoggedIn = true;
  mLastError.clear();
  engine::log::info("Successfully logged in to PlayFab.");
  // A currency missing from the login reply counts as 0, so a new account starts with both
  // balances at 0 and not with what an earlier sign-in left.
  auto currency = [&](const char* code) {
    auto it = pResult.userVirtualCurrency.find(code);
    return it == pResult.userVirtualCurrency.end() ? 0 : static_cast<int>(it->second);
  };
  Totalsats = currency("PT");
  satsRedeemed = currency("SR");
  // A reply without a name leaves mDisplayName as it was; GetAccountInfo below asks again and
  // opens the name panel when the account has none.
  if (pResult.accountInfo && pResult.accountInfo->displayName) mDisplayName = *pResult.accountInfo->displayName;
  if (auto* referral = gameObject().getComponent<ReferralCodeDemo>()) referral->OnLoginCallback(pResult);
  // The reply is only logged. getKelvet is sent from inside this callback, so it follows
  // createUser, and it goes out even when the reply cannot be read. If createUser fails it is not
  // sent here.
  RunScript(
      "createUser", std::nullopt, true,
      [this](const ExecuteCloudScriptResult& r) {
        if (!r.functionResult.is_null()) {
          ResponseData d;
          std::string why;
          if (ReadRecord(r.functionResult, d, why))
            engine::log::infof("Kelvet User :{}, {}, {}", d.type, d.success ? "True" : "False", d.data);
          else
            engine::log::warningf("Kelvet User : unreadable reply ({})", why);
        }
        GetKelvet();
      },
      [](const BackendError& e) { engine::log::infof("Kelvet Failed :{}", e.GenerateErrorReport()); });
  GetAccountInfo();
  ShowPanel("loding_canva", false);
  ShowPanel(kOfflinePanel, false);
  CheckHasDayPassed();
  if (WannaUseLeaderboard) engine::log::info("Leaderboard: the tournament row is read by the leaderboard manager");
  engine::Ref<PlayfabGameController> self(this);
  // Three seconds later loginPelloxServer calls createUser and getKelvet once more, which also
  // gives the kelvet balance a second chance when the first round failed.
  invoke(3.0, [self] {
    if (PlayfabGameController* me = self.get()) me->loginPelloxServer();
  });
}

// Leaves the loading panel down and the offline panel up. Balances and name keep their last
// values; a new attempt comes from OnConnectivity or from the retry button.
void PlayfabGameController::OnLoginFailure(const BackendError& pError) {
  mbLoginInFlight = false;
  mbLoggedIn = false;
  mLastError = pError.error + ": " + pError.errorMessage;
  engine::log::warningf("Failed to log in to PlayFab. Error: {}", pError.GenerateErrorReport());
  ShowPanel("loding_canva", false);
  // The banner says why: no answer at all, a server that did not answer in time, or a refusal.
  std::string why = "Offline: online rewards paused";
  // Recognised by the wording of the client's message, so "did not answer" must stay in that text.
  // Any other network error keeps the default line, and an error that is not from the network is
  // shown as a refusal.
  if (pError.errorMessage.find("did not answer") != std::string::npos) why = "The server is not answering: retrying";
  else if (!pError.isNetwork()) why = "Sign-in refused: retrying later";
  // The count comes before the index because mPanels[...] would add an empty entry for a panel
  // that was not built.
  SetTextIn(mPanels.count(kOfflinePanel) ? mPanels[kOfflinePanel].get() : nullptr, "OfflineText", why);
  ShowPanel(kOfflinePanel, true);
}

void PlayfabGameController::OnConnectivity(bool pConnected) {
  if (!OnlineSettings::current().enabled) return;
  // The banner stays up after a good probe if an earlier sign-in failed and none is running. While
  // one is under way it is hidden, and OnLoginFailure brings it back if that attempt fails too.
  ShowPanel(kOfflinePanel, !pConnected || (!mbLoggedIn && !mbLoginInFlight && LoginAttempted()));
  // A failed probe does not clear mbLoggedIn, so a player who was signed in is not signed in again
  // when the connection returns.
  if (pConnected && !mbLoggedIn && !mbLoginInFlight && BackendClient::shared().hasBackend()) {
    engine::log::info("Backend: reachable again; signing in");
    Login();
  }
}

// The prober's word counts only once it has made a probe. Until then the client's own view of the
// backend is used.
bool PlayfabGameController::Connected() const {
  if (InternetChecking* i = InternetChecking::Instance.get(); i && i->ProbeCount() > 0) return i->IsConnected();
  return BackendClient::shared().reachable();
}

void PlayfabGameController::GetAccountInfo() {
  engine::Ref<PlayfabGameController> self(this);
  BackendClient::shared().GetAccountInfo(
      [self](const AccountInfo& info) {
        PlayfabGameController* me = self.get();
        if (!me) return;
        engine::log::infof("Player display name: {}", info.displayName.value_or(""));
        if (!info.displayName) {
          // Only a wish: UserNamePanel is a first-start card, so it waits until the cards may
          // show. A failed request asks for the same panel as an account without a name.
          me->ShowPanel("UserNamePanel", true);
        } else {
          me->mDisplayName = *info.displayName;
        }
      },
      [self](const BackendError& e) {
        PlayfabGameController* me = self.get();
        if (!me) return;
        me->ShowPanel("UserNamePanel", true);
        engine::log::infof("Failed to get player profile: {}", e.GenerateErrorReport());
      });
}

void PlayfabGameController::SetNotice(const std::string& pText) {
  if (engine::Text* t = UserNoticeText.get()) t->setText(pText);
}

void PlayfabGameController::SetName() {
  // A missing field gives an empty name, which CheckDisplayName turns down with the length notice,
  // so nothing is sent.
  std::string name = UserNameField ? UserNameField->text() : std::string();
  SetPlayerDisplayName(name);
}

void PlayfabGameController::SetPlayerDisplayName(const std::string& pDisplayName) {
  // The local rules come first, so a bad name gets its reason even when the player is offline, and
  // no request is spent on it.
  if (std::string why = CheckDisplayName(pDisplayName); !why.empty()) {
    SetNotice(why);
    engine::log::infof("Failed to set display name: {}", why);
    return;
  }
  if (!mbLoggedIn) {
    SetNotice("*No connection. Please try again.");
    engine::log::info("Failed to set display name: not signed in");
    return;
  }
  // A second press while the first is being answered is dropped without a new notice. Both
  // callbacks clear the flag.
  if (mbNameInFlight) return;
  mbNameInFlight = true;
  SetNotice("");
  engine::Ref<PlayfabGameController> self(this);
  BackendClient::shared().UpdateUserTitleDisplayName(
      pDisplayName,
      [self](const std::string& name) {
        PlayfabGameController* me = self.get();
        if (!me) return;
        me->mbNameInFlight = false;
        // Keeps the name the server answered with, not the one that was typed. Success then leads
        // on from the name card to the referral card.
        me->mDisplayName = name;
        engine::log::info("Display name updated successfully");
        me->ShowPanel("UserNamePanel", false);
        me->ShowPanel("ReferralPanel", true);
      },
      [self](const BackendError& e) {
        PlayfabGameController* me = self.get();
        if (!me) return;
        me->mbNameInFlight = false;
        // Goes from the most exact reason to the least: a taken name, no network, the server's own
        // text, and a general line when the server gave none.
        if (e.error == "NameNotAvailable") me->SetNotice("*Name is already exist.");
        else if (e.isNetwork()) me->SetNotice("*No connection. Please try again.");
        else if (!e.errorMessage.empty()) me->SetNotice("*" + e.errorMessage);
        else me->SetNotice("*Name could not be set. Please try again.");
        engine::log::infof("Failed to set display name: {}", e.GenerateErrorReport());
      });
}

// The answer is not used; the call is made for its effect on the server, and only a failure is
// logged.
void PlayfabGameController::CheckHasDayPassed() {
  RunScript("hasDayPassed", std::nullopt, false, nullptr, [](const BackendError& e) {
    engine::log::infof("Cloud Script execution failed: {}", e.GenerateErrorReport());
  });
}

// ---- server functions ------------------------------------------------------------------------

void PlayfabGameController::RunScript(const std::string& pName, std::optional<json> pParams, bool pEvent,
                                      std::function<void(const ExecuteCloudScriptResult&)> pDone,
                                      std::function<void(const BackendError&)> pFail) {
  // Many callers pass callbacks that capture a plain this. The Ref tested below keeps those from
  // running once the controller is gone, so they must not be handed to BackendClient directly. The
  // other side of this is that a caller waiting for a result hears nothing after the controller is
  // destroyed.
  engine::Ref<PlayfabGameController> self(this);
  BackendClient::shared().ExecuteCloudScript(
      pName, std::move(pParams), pEvent,
      [self, pDone](const ExecuteCloudScriptResult& r) {
        // Either callback may be null: CheckHasDayPassed passes no pDone and GetKelvet no pFail.
        if (self && pDone) pDone(r);
      },
      [self, pFail](const BackendError& e) {
        if (self && pFail) pFail(e);
      });
}

// Shared by GetPoint and GetsatRedeemed. The type field of the reply, not the call that was made,
// decides which balance is written, so the two answers may arrive in either order.
void PlayfabGameController::ReadPoints(const ExecuteCloudScriptResult& pResult) {
  engine::log::info("Successfully executed cloud script.");
  ResponseData d;
  std::string why;
  if (!ReadRecord(pResult.functionResult, d, why)) {
    engine::log::warningf("Failed to execute cloud script. Error: {}", why);
    return;
  }
  int value = 0;
  if (d.type == "getPoints" || d.type == "getsatRedeemed") {
    // An unsuccessful, unreadable or negative answer leaves the old balance standing; a value of 0
    // is accepted.
    if (!d.success || !ParseIntData(d.data, value) || value < 0) {
      engine::log::warningf("Failed to execute cloud script. Error: {} answered \"{}\"", d.type, d.data);
      return;
    }
    if (d.type == "getPoints") Totalsats = value;
    else satsRedeemed = value;
  }
  engine::log::infof("type {} Success: {} Data: {}", d.type, d.success ? "True" : "False", d.data);
}

void PlayfabGameController::GetPoint() {
  RunScript("getPoints", std::nullopt, true, [this](const ExecuteCloudScriptResult& r) { ReadPoints(r); },
            [](const BackendError& e) {
              engine::log::warningf("Failed to execute cloud script. Error: {}", e.GenerateErrorReport());
            });
}

void PlayfabGameController::GetsatRedeemed() {
  RunScript("getsatRedeemed", std::nullopt, true, [this](const ExecuteCloudScriptResult& r) { ReadPoints(r); },
            [](const BackendError& e) {
              engine::log::warningf("Failed to execute cloud script. Error: {}", e.GenerateErrorReport());
            });
}

// pResult, when given, hears true only after the server has accepted the amount, and false on a
// refusal, a failed call or an amount that is not positive. The amount test keeps a negative value
// from being sent as an addition.
void PlayfabGameController::AddPoint(int pAmount, std::function<void(bool)> pResult) {
  if (pAmount <= 0) {
    engine::log::warningf("addPoint: {} is not a positive amount; nothing sent", pAmount);
    if (pResult) pResult(false);
    return;
  }
  RunScript(
      "addPoint", json{{"amount", pAmount}}, false,
      [this, pAmount, pResult](const ExecuteCloudScriptResult& r) {
        ResponseData d;
        std::string why;
        const bool read = ReadRecord(r.functionResult, d, why);
        if (!read || !d.success) {
          engine::log::warningf("addPoint refused: {}", read ? d.data : why);
          // Only the server's own words go to the player; a reply that could not be parsed is
          // logged and shows no toast.
          if (read && !d.data.empty()) ShowToast(d.data, 0);
          if (pResult) pResult(false);
          return;
        }
        engine::log::info("work");
        // The mirror moves at once so that the label follows without waiting, then GetPoint
        // overwrites it with the server's figure: 40 plus 5 shows 45 until that answer sets the
        // real total.
        Totalsats += pAmount;
        GetPoint();
        if (pResult) pResult(true);
      },
      [pResult](const BackendError& e) {
        engine::log::warningf("addPoint failed: {}", e.GenerateErrorReport());
        if (e.isNetwork()) ShowToast("No connection. Please try again.", 0);
        else if (e.error == "TooManyRequests") ShowToast("Too many requests. Please try again later.", 0);
        if (pResult) pResult(false);
      });
}

// Totalsats is not compared with pAmount here; the server decides, and the mirror drops only after
// it has agreed. Unlike AddPoint it shows no toast, so a caller that wants to tell the player has
// to use pResult.
void PlayfabGameController::SubtractPoint(int pAmount, std::function<void(bool)> pResult) {
  if (pAmount <= 0) {
    engine::log::warningf("subtractPoint: {} is not a positive amount; nothing sent", pAmount);
    if (pResult) pResult(false);
    return;
  }
  RunScript(
      "subtractPoint", json{{"amount", pAmount}}, false,
      [this, pAmount, pResult](const ExecuteCloudScriptResult& r) {
        ResponseData d;
        std::string why;
        if (!ReadRecord(r.functionResult, d, why) || !d.success) {
          engine::log::warningf("subtractPoint refused: {}", why.empty() ? d.data : why);
          if (pResult) pResult(false);
          return;
        }
        engine::log::info("Points Subtracted");
        Totalsats -= pAmount;
        GetPoint();
        if (pResult) pResult(true);
      },
      [pResult](const BackendError& e) {
        engine::log::warningf("subtractPoint failed: {}", e.GenerateErrorReport());
        if (pResult) pResult(false);
      });
}

void PlayfabGameController::AddCoinsToGame(int pCoins) {
  // Also keeps PerUnit from being a zero divisor further down.
  if (pCoins <= 0 || PerUnit <= 0) return;
  engine::Prefs& prefs = world().prefs();
  // Added in 64 bits and then capped at INT32_MAX, since the stored total is a 32-bit int and the
  // plain sum could overflow.
  const int64_t total = static_cast<int64_t>(prefs.getInt(PrefKeys::TotalCoins)) + pCoins;
  prefs.setInt(PrefKeys::TotalCoins, static_cast<int>(std::min<int64_t>(total, INT32_MAX)));
  // Only the points of coins not converted before; a failed call leaves them for the next time.
  const int points = prefs.getInt(PrefKeys::TotalCoins) / PerUnit;
  // With PerUnit 100, a total going from 250 to 330 makes 3 points; if 2 were converted before, 1
  // is sent. If the total has fallen below what was converted, the amount is negative and nothing
  // is sent.
  const int converted = prefs.getInt(kConvertedPointsKey);
  const int amount = points - converted;
  if (amount <= 0) return;
  engine::Ref<PlayfabGameController> self(this);
  AddPoint(amount, [self, amount](bool ok) {
    if (!ok || !self) return;
    engine::Prefs& p = self->world().prefs();
    p.setInt(kConvertedPointsKey, p.getInt(kConvertedPointsKey) + amount);
  });
}

void PlayfabGameController::CheckHighScore(int pScore) {
  if (pScore < 0) return;
  RunScript(
      "UpdateHighScore", json{{"amount", pScore}}, false,
      [this, pScore](const ExecuteCloudScriptResult& r) {
        ResponseData d;
        std::string why;
        if (!ReadRecord(r.functionResult, d, why) || !d.success) {
          engine::log::warningf("UpdateHighScore refused: {}", why.empty() ? d.data : why);
          return;
        }
        engine::log::info("Updated");
        // The leaderboard is written only after UpdateHighScore has accepted the score, so a
        // refused score does not reach it by this path.
        PostScoreToLeaderboard(pScore);
      },
      [](const BackendError& e) { engine::log::warningf("UpdateHighScore failed: {}", e.GenerateErrorReport()); });
}

// Its callbacks only log and capture nothing, which is why this call can go to BackendClient
// without a Ref.
void PlayfabGameController::PostScoreToLeaderboard(int pScore) {
  BackendClient::shared().UpdatePlayerStatistics(
      {{"PlayerScore", pScore}},
      [](const std::vector<StatisticValue>&) { engine::log::info("Score posted to leaderboard: PlayerScore"); },
      [](const BackendError& e) {
        engine::log::infof("Failed to post score to leaderboard: {}", e.GenerateErrorReport());
      });
}

void PlayfabGameController::loginPelloxServer() {
  engine::log::info("loginPelloxServer");
  RunScript("createUser", std::nullopt, false, [this](const ExecuteCloudScriptResult&) { GetKelvet(); },
            [](const BackendError& e) { engine::log::errorf("createUser failed: {}", e.GenerateErrorReport()); });
}

void PlayfabGameController::GetKelvet() {
  RunScript(
      "getKelvet", std::nullopt, false,
      [this](const ExecuteCloudScriptResult& r) {
        ResponseGetKelvet k;
        std::string why;
        // A refused, unreadable or negative answer leaves both the stored and the mirrored balance
        // unchanged.
        if (!ReadRecord(r.functionResult, k, why) || !k.success || k.data < 0) {
          engine::log::warningf("getKelvet: unreadable reply ({})", why.empty() ? "refused" : why);
          return;
        }
        // The balance goes to the preferences as well as to TotalKelvet, so it can be read without
        // this controller and is still there when the server cannot be reached.
        world().prefs().setFloat(PrefKeys::kelvet, k.data);
        GetPoint();
        TotalKelvet = k.data;
      },
      nullptr);
}

// Nothing is added locally. Whatever the reply says, GetKelvet then fetches the balance, so
// TotalKelvet changes only through that one path.
void PlayfabGameController::AddKelvet(int pScore, const std::string& pType, bool pIsTournament) {
  const int64_t timestamp = static_cast<int64_t>(world().clock().nowSeconds());
  RunScript(
      "addKelvet",
      json{{"score", pScore}, {"type", pType}, {"timestamp", timestamp}, {"isTournamentFee", pIsTournament}}, false,
      [this](const ExecuteCloudScriptResult& r) {
        engine::log::infof("Kelvet Added{}", r.functionResult.dump());
        GetKelvet();
      },
      [](const BackendError& e) { engine::log::errorf("Error calling cloud script: {}", e.errorMessage); });
}

// ---- panels --------------------------------------------------------------------------------

void PlayfabGameController::OpenSharePanel() {
  if (auto* s = gameObject().getComponent<ShareManager>()) s->RefreshInvites();
  // Written on every opening, because the code arrives with the login and may not have been there
  // the last time. An empty code means there is none yet.
  if (auto* r = gameObject().getComponent<ReferralCodeDemo>())
    SetTextIn(SharePanel.get(), "ShareCodeText", r->referralCode.empty() ? "Sign in to get your code" : r->referralCode);
  ShowPanel("SharePanel", true);
}
void PlayfabGameController::OpenFollowAndWinPanel() { ShowPanel("FollowAndWinPanel", true); }
void PlayfabGameController::OpenLuckyWheelPanel() {
  // Null when the wheel's template could not be built; the player then gets a toast instead of a
  // button that does nothing.
  if (!LuckyWheelPanel) {
    ShowToast("The lucky wheel is coming soon.", 0);
    return;
  }
  ShowPanel("LuckyWheelPanel", true);
}
void PlayfabGameController::OpenLeaderboardPanel() {
  ShowPanel("LeaderboardPanel", true);
  engine::GameObject* panel = LeaderboardPanel.get();
  if (!panel) return;
  // The manager is added and bound on the first opening and reused afterwards, so Bind runs once
  // per manager added here. The contents are requested again each time.
  auto* board = panel->getComponent<LeaderboardManager>();
  if (!board) {
    board = panel->addComponent<LeaderboardManager>();
    board->Bind();
  }
  if (mbLoggedIn) board->GetTopPlayers();
  else board->ShowOffline();
}
engine::GameObject* PlayfabGameController::Panel(const std::string& pName) const {
  auto it = mPanels.find(pName);
  return it == mPanels.end() ? nullptr : it->second.get();
}

void PlayfabGameController::OpenWithdrawPanel() {
  OnStartReset();
  if (!WithdrawPanel) ShowToast("Cash-out is coming soon.", 0);
}
// Puts the withdraw view back to its first page, so that a message or install page left open the
// last time is not what the player sees. References that are not set are skipped.
void PlayfabGameController::OnStartReset() {
  if (engine::GameObject* o = parentPanel.get()) o->setActive(true);
  if (engine::GameObject* o = withdrawPanel.get()) o->setActive(true);
  if (engine::GameObject* o = messagePanel.get()) o->setActive(false);
  if (engine::GameObject* o = installPanel.get()) o->setActive(false);
}

// The wish lasts until it is changed. A panel asked for while the menu is away therefore appears
// when the menu returns, and a name without a panel is remembered with no effect.
void PlayfabGameController::ShowPanel(const std::string& pName, bool pShown) {
  mWanted[pName] = pShown;
  ++mWantedRevision;
  // At once, so the panel's buttons can be pressed in the same frame.
  if (mbOwner && !mPanels.empty()) ApplyPanels();
}

bool PlayfabGameController::PanelWanted(const std::string& pName) const {
  auto it = mWanted.find(pName);
  return it != mWanted.end() && it->second;
}

std::vector<std::string> PlayfabGameController::ShownPanels() const {
  std::vector<std::string> out;
  for (const std::string& n : mOrder) {
    // The header and the toasts are standing parts of the layer, not something the player opened,
    // so they are not reported.
    if (n == kHeader || n == kToasts) continue;
    auto it = mPanels.find(n);
    if (it != mPanels.end() && it->second && it->second->activeInHierarchy()) out.push_back(n);
  }
  return out;
}

// FrontCard takes the first wanted name in this list, while ApplyPanels picks the veil by canvas
// sortingOrder. The two orders have to agree, or the card reported as front is not the one that
// darkens the menu.
const std::vector<std::string>& PlayfabGameController::FirstStartCards() {
  // Top-most first, as their canvases are sorted.
  static const std::vector<std::string> cards = {"UserNamePanel", "ReferralPanel", "TutorialPanel", "EarnSatPanel",
                                                 "leaderboardTutorial"};
  return cards;
}

bool PlayfabGameController::IsFirstStartCard(const std::string& pName) {
  const auto& cards = FirstStartCards();
  return std::find(cards.begin(), cards.end(), pName) != cards.end();
}

// Any screen loaded in the pop-up or sub manager counts as a cover. Without a GUIHandler there is
// nothing to cover the menu, so the answer is false.
bool PlayfabGameController::MenuCovered() const {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (!hub) return false;
  for (eScreenManager m : {eScreenManager::Popup, eScreenManager::Sub})
    if (ScreenManager* manager = hub->Manager(m); manager && !manager->LoadedScreenNames().empty()) return true;
  return false;
}

bool PlayfabGameController::CardsMayShow() const { return CardsMayShowOver(MenuShown()); }

// Takes the menu's state as an argument so that ApplyPanels, which has just worked it out, does
// not search for the menu a second time.
bool PlayfabGameController::CardsMayShowOver(bool pMenuShown) const {
  if (!pMenuShown || MenuCovered()) return false;
  // The cards step aside while the player has another online panel open.
  for (const std::string& n : mOrder) {
    if (n == kHeader || n == kToasts || n == kOfflinePanel || n == "loding_canva" || IsFirstStartCard(n)) continue;
    // With the SharePanel wanted, no card shows until it is closed. A wanted panel that was never
    // built does not count, or it would hold the cards back for good.
    if (PanelWanted(n) && mPanels.count(n)) return false;
  }
  return true;
}

std::string PlayfabGameController::FrontCard() const {
  if (!CardsMayShow()) return {};
  for (const std::string& n : FirstStartCards())
    if (PanelWanted(n) && mPanels.count(n)) return n;
  return {};
}

// While the cards may not show, FrontCard is empty and so every wanted card is waiting. With
// UserNamePanel and TutorialPanel wanted over a free menu, the first is front and only the second
// waits. Away from the menu the list is empty.
std::vector<std::string> PlayfabGameController::WaitingCards() const {
  std::vector<std::string> out;
  if (!MenuShown()) return out;
  const std::string front = FrontCard();
  for (const std::string& n : FirstStartCards())
    if (n != front && PanelWanted(n) && mPanels.count(n)) out.push_back(n);
  return out;
}

// ApplyPanels switches on all wanted cards together, so a card waiting behind the front one can
// already be in ShownPanels. The second test keeps it from being listed twice.
std::vector<std::string> PlayfabGameController::OpenPanels() const {
  std::vector<std::string> out = ShownPanels();
  const std::vector<std::string> waiting = WaitingCards();
  for (const std::string& n : mOrder)
    if (std::find(waiting.begin(), waiting.end(), n) != waiting.end() &&
        std::find(out.begin(), out.end(), n) == out.end())
      out.push_back(n);
  return out;
}

bool PlayfabGameController::MenuShown() const {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  if (!hub) return false;
  ScreenManager* main = hub->Manager(eScreenManager::Main);
  GUIItemsManager* menu = main ? main->GetGUIItemManagerWithName(kMenuScreen) : nullptr;
  // A menu that has begun to leave for play no longer carries the online panels.
  auto* screen = dynamic_cast<HoopScreen*>(menu);
  return menu && !(screen && screen->IsLeaving());
}

void PlayfabGameController::RefreshHeader() {
  engine::GameObject* header = mPanels.count(kHeader) ? mPanels[kHeader].get() : nullptr;
  // A hidden header is not written to. lateUpdate calls ApplyPanels first, so the active state
  // seen here is this frame's.
  if (!header || !header->activeInHierarchy()) return;
  // The balances are the header's player card's (MainMenuLeaderboard); the name is the account's,
  // else the one stored on this device, which the card shows too.
  const std::string stored = world().prefs().getString(PrefKeys::DisplayName);
  if (mbLoggedIn && !mDisplayName.empty()) SetTextIn(header, "HeaderName", HeaderNameText(mDisplayName));
  else if (!stored.empty()) SetTextIn(header, "HeaderName", HeaderNameText(stored));
  else if (mbLoggedIn) SetTextIn(header, "HeaderName", "New player");
  else SetTextIn(header, "HeaderName", mbLoginInFlight ? "Signing in..." : "Offline");
}

void PlayfabGameController::update() {
  if (!mbOwner) return;
  // Every frame the sats label shows the mirror.
  if (engine::Text* t = RedeemSatsTxt.get()) t->setText(std::to_string(Totalsats) + " sats");
  WatchGameOver();
}

void PlayfabGameController::WatchGameOver() {
  GUIHandler* hub = GUIHandler::_sinstance.get();
  ScreenManager* main = hub ? hub->Manager(eScreenManager::Main) : nullptr;
  const bool gameover = main && main->GetGUIItemManagerWithName("Gameover");
  // Acts only on the frame the screen appears. mbSawGameover holds last frame's answer, so the
  // score goes out once per game over and not on every frame the screen stays up.
  if (gameover && !mbSawGameover) {
    // The game-over screen stores the best score when it starts; read it a moment later.
    const int mode = BBGameManager::_siGameState;
    engine::Ref<PlayfabGameController> self(this);
    // The mode is captured now, since the game state may have changed by the time this runs.
    invoke(0.1, [self, mode] {
      PlayfabGameController* me = self.get();
      // Being signed in is tested when the delay ends; without a login the score is not sent for
      // this game over.
      if (!me || !me->mbLoggedIn) return;
      // Mode 2 reads the BestScoreTimeAttack key, every other value the BestScoreArcade key. What
      // is sent is the stored best, which may be older than the game just finished.
      const char* key = mode == 2 ? PrefKeys::BestScoreTimeAttack : PrefKeys::BestScoreArcade;
      me->CheckHighScore(me->world().prefs().getInt(key));
    });
  }
  mbSawGameover = gameover;
}

void PlayfabGameController::lateUpdate() {
  if (!mbOwner) return;
  ApplyPanels();
  RefreshHeader();
}

// A panel is active when it is wanted and its place allows it: over the menu, or anywhere for the
// toasts, or over the game-over screen for the tournament board. Cards must also pass
// cardsMayShow. The first loop settles the panels and finds the front veil, the second sets the
// veils.
void PlayfabGameController::ApplyPanels() {
  const bool menu = MenuShown();
  GUIHandler* hub = GUIHandler::_sinstance.get();
  ScreenManager* mainManager = hub ? hub->Manager(eScreenManager::Main) : nullptr;
  const bool gameover = mainManager && mainManager->GetGUIItemManagerWithName("Gameover");
  // The first-start cards take turns: one at a time, and none over a pop-up of the menu.
  const bool cardsMayShow = CardsMayShowOver(menu);
  // Only the front-most card darkens the menu: stacked veils would black it out.
  engine::GameObject* frontDim = nullptr;
  // Starts below 0 so that a canvas with sorting order 0 can still win. On equal orders the panel
  // met first keeps the veil.
  int frontOrder = -1;
  for (const PanelSlot& slot : mSlots) {
    engine::GameObject* panel = slot.panel.get();
    if (!panel) continue;
    // (A panel switched on below may show or hide another at once: read the wishes again then.)
    if (mSlotsWantedRevision != mWantedRevision) {
      for (PanelSlot& s : mSlots) s.wanted = PanelWanted(s.name);
      mSlotsWantedRevision = mWantedRevision;
    }
    // The tournament board also opens over the game-over screen (its trophy button); the
    // tournaments card belongs to the menu and waits for it.
    bool show = slot.wanted && (menu || slot.toasts || (slot.tournament && gameover));
    // Open cards stack in their sorting order (the front one's veil hides the rest), so each
    // can still be closed by name; all of them step aside for a pop-up or another panel.
    if (slot.firstStartCard) show = show && cardsMayShow;
    // Touched only on a change. Switching a panel can run code that calls ShowPanel, which enters
    // ApplyPanels again before this loop has ended.
    if (panel->activeSelf() != show) panel->setActive(show);
    // A veil can be the front one only on a panel with its own canvas.
    const auto* canvas = static_cast<const engine::Canvas*>(slot.canvas.get());
    // With shown panels at sorting orders 10 and 20, frontDim ends as the second one's veil,
    // whichever comes first in mSlots.
    if (show && slot.dim && canvas && canvas->sortingOrder > frontOrder) {
      frontOrder = canvas->sortingOrder;
      frontDim = slot.dim.get();
    }
  }
  // Each shown veil set once, to what it must be (not off and on again every frame).
  for (const PanelSlot& slot : mSlots) {
    engine::GameObject* dim = slot.dim.get();
    // Veils of hidden panels are left as they are; they get their proper state in the pass that
    // shows the panel.
    if (!dim || !slot.panel || !slot.panel->activeSelf()) continue;
    const bool on = dim == frontDim;
    if (dim->activeSelf() != on) dim->setActive(on);
  }
}

// A snapshot of the mirrored state for reports. The fields further down appear only when their
// component or panel exists, so a reader has to allow for missing keys.
json PlayfabGameController::Mirror() const {
  const BackendClient& c = BackendClient::shared();
  json out{{"logged_in", mbLoggedIn},
           {"player_id", c.playerId()},
           {"display_name", mDisplayName},
           {"points", Totalsats},
           {"sats_redeemed", satsRedeemed},
           {"kelvet", TotalKelvet},
           {"connected", Connected()},
           {"backend", c.baseUrl()},
           {"login_count", c.loginCount()},
           {"in_flight", c.pending()},
           {"last_error", mLastError},
           {"last_share", mLastShare}};
  // The first-start cards: the one drawn and those waiting for their turn.
  out["cards"] = json{{"front", FrontCard()}, {"waiting", WaitingCards()}};
  if (auto* r = gameObject().getComponent<ReferralCodeDemo>()) {
    out["referral_code"] = r->referralCode;
    out["referral_badge"] = r->wasReferralBageFound;
    out["redeem_interactable"] = r->redeem ? r->redeem->interactable() : false;
  }
  if (engine::Text* t = UserNoticeText.get()) out["name_notice"] = t->text();
  if (auto* t = gameObject().getComponent<MyLeaderboardManager>()) out["tournament"] = t->Report();
  // The count has to come first, because at() throws for a key the map does not hold.
  if (mPanels.count(kHeader) && mPanels.at(kHeader))
    if (auto* h = mPanels.at(kHeader)->getComponent<MainMenuLeaderboard>()) out["header"] = h->Report();
  if (engine::GameObject* w = LuckyWheelPanel.get())
    if (auto* g = w->getComponent<FortuneWheel::GameController>()) out["wheel"] = g->Report();
  return out;
}
