/*
 * Runs the prize wheel, where the server draws the piece and pays, and the client shows the
 * result. LoadWheel fetches the piece table; TurnWheel then asks for a draw, StartSpin picks a
 * final angle for the drawn piece, and fixedUpdate turns the wheel there. Finish reads the piece
 * back from the angle, ShowPopup presents it and ClaimReward closes the turn. One turn passes
 * through three flags, mbSpinInFlight, isStarted and mbAwaitingClaim, and a new turn is refused
 * while one of them is set. The button does not poll them, so code that changes a flag has to end
 * in RefreshTurnButton.
 */
#include "online/fortune_wheel.h"

#include "online/backend_client.h"
#include "online/online_panels.h"
#include "online/playfab_game_controller.h"
#include "online/toast.h"

#include "screens/hoop_screen.h"
#include "bridge/ads_iap_bridge.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

using json = nlohmann::json;

namespace FortuneWheel {

engine::Ref<GameController> GameController::instance;

// The match is exact and case-sensitive. A name not in the list gives None, so a piece with an
// unknown category still keeps its place on the wheel.
RewardEnum RewardFromName(const std::string& pName) {
  static const std::pair<const char*, RewardEnum> names[] = {
      {"None", RewardEnum::None}, {"Gold", RewardEnum::Gold}, {"Life", RewardEnum::Life},
      {"Energy", RewardEnum::Energy}, {"Gem1", RewardEnum::Gem1}, {"Gem2", RewardEnum::Gem2},
      {"Gem3", RewardEnum::Gem3}, {"Gem4", RewardEnum::Gem4}, {"Money", RewardEnum::Money}};
  for (const auto& [n, v] : names)
    if (pName == n) return v;
  return RewardEnum::None;
}

const char* RewardName(RewardEnum pCategory) {
  switch (pCategory) {
    case RewardEnum::Gold: return "Gold";
    case RewardEnum::Life: return "Life";
    case RewardEnum::Energy: return "Energy";
    case RewardEnum::Gem1: return "Gem1";
    case RewardEnum::Gem2: return "Gem2";
    case RewardEnum::Gem3: return "Gem3";
    case RewardEnum::Gem4: return "Gem4";
    case RewardEnum::Money: return "Money";
    case RewardEnum::None: break;
  }
  return "None";
}

const char* RewardIconName(RewardEnum pCategory) {
  switch (pCategory) {
    case RewardEnum::Money: return "sats";
    case RewardEnum::Gold: return "coin";
    case RewardEnum::Life: return "heart";
    case RewardEnum::Energy: return "star";
    case RewardEnum::Gem1:
    case RewardEnum::Gem2:
    case RewardEnum::Gem3:
    case RewardEnum::Gem4: return "gift";
    case RewardEnum::None: break;
  }
  return "close";
}

// Maps a resting angle to a piece: piece 0 lies at -90 and each further piece 45 degrees lower, so
// piece 6 lands on -360, the same as 0, and piece 7 on -405, which is -45. The cast drops the
// fraction, so -135.4 still gives piece 1, while -100 gives none.
std::optional<int> PieceForAngle(float pAngle) {
  switch (static_cast<int>(pAngle)) {
    case -90: return 0;
    case -135: return 1;
    case -180: return 2;
    case -225: return 3;
    case -270: return 4;
    case -315: return 5;
    case -360:
    case 0: return 6;
    case -45: return 7;
    default: return std::nullopt;
  }
}

float SpinEase(float a, int pChoice) {
  float e = pChoice == 0 ? 1 - (1 - a) * (1 - a) : a * a * a * (a * (6 * a - 15) + 10);
  return e < 0 ? 0 : (e > 1 ? 1 : e);
}

// ---- pieces and pointer ---------------------------------------------------------------------

void PieceObject::SetValues(int pIndex, const PieceFeatures& pPiece) {
  index = pIndex;
  rewardCategory = pPiece.rewardCategory;
  if (engine::Text* t = rewardAmount.get()) t->setText(std::to_string(pPiece.rewardAmount));
  if (engine::Image* i = rewardIcon.get()) i->icon = RewardIconName(pPiece.rewardCategory);
}

void Stopper::update() {
  GameController* w = wheel.get();
  // The half-sector offset puts the borders at 22.5, 67.5 and so on: 20 degrees is sector 0 and 30
  // degrees is sector 1. floor is needed for negative angles, because a plain cast would merge the
  // sectors on both sides of zero.
  if (!w) return;
  // A peg sits between two pieces, every 45 degrees.
  const int sector = static_cast<int>(std::floor((w->WheelAngle() + 22.5f) / 45.0f));
  if (sector != mLastSector) {
    mLastSector = sector;
    mKick = 1;
  }
  // Read before the decay, so the frame that crosses a peg reports true even if it was a long one.
  // The kick falls from 1 to 0 in an eighth of a second, and the pointer's tilt shrinks with it
  // from 18 degrees.
  isPlay = mKick > 0.5f;
  mKick = std::max(0.0f, mKick - world().time().unscaledDeltaTime * 8);
  gameObject().transform().setLocalEulerAngles({0, 0, 18 * mKick});
}

// ---- the wheel -------------------------------------------------------------------------------

void GameController::awake() {
  // The first wheel to wake keeps the slot; onDestroy empties it only if it still points to the
  // object being destroyed.
  if (!instance) instance = this;
  if (engine::Text* t = turnCostText.get()) t->setText(turnCost > 0 ? std::to_string(turnCost) : "FREE");
}

void GameController::onDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void GameController::onEnable() {
  if (engine::GameObject* p = popupPanel.get()) p->setActive(false);
  // The table and the spins left are fetched again each time the component is enabled, so limits
  // from an earlier opening are replaced once the reply arrives.
  LoadWheel();
}

float GameController::WheelAngle() const {
  engine::GameObject* w = wheelParent.get();
  return w ? w->transform().localEulerAngles().z : 0;
}

void GameController::SetStatus(const std::string& pText) {
  mStatus = pText;
  if (engine::Text* t = statusText.get()) t->setText(pText);
}

void GameController::RefreshTurnButton() {
  engine::Button* b = turnButton.get();
  if (!b) return;
  // All conditions must hold together: a loaded table, no turn at any stage and at least one spin
  // left. Before the table is loaded the count means nothing, which is why the label below stays
  // "SPIN" then instead of "COME BACK".
  const bool on = mbTableLoaded && !isStarted && !mbSpinInFlight && !mbAwaitingClaim && miSpinsLeft > 0;
  b->setInteractable(on);
  if (engine::GameObject* label = FindIn(&b->gameObject(), "SpinLabel")) {
    if (auto* t = label->getComponent<engine::Text>())
      t->setText(isStarted || mbSpinInFlight ? "..." : miSpinsLeft > 0 || !mbTableLoaded ? "SPIN" : "COME BACK");
  }
  if (WheelPanel) SetTextIn(WheelPanel.get(), "SpinsLeftTxt",
                            mbTableLoaded ? fmt::format("Spins left today: {} of {}", miSpinsLeft, miSpinsPerDay) : "");
}

// Takes over the limits found in a reply. A field that is absent or of the wrong type keeps its
// last value, so a refusal carrying just spinsLeft 0 leaves the spins per day as they were.
// nextSpin differs: if present but not a string, such as null, it clears the stored time.
void GameController::ReadLimits(const json& pData) {
  if (!pData.is_object()) return;
  if (pData.contains("spinsLeft") && pData["spinsLeft"].is_number_integer()) miSpinsLeft = pData["spinsLeft"].get<int>();
  if (pData.contains("spinsPerDay") && pData["spinsPerDay"].is_number_integer())
    miSpinsPerDay = pData["spinsPerDay"].get<int>();
  if (pData.contains("cooldownSeconds") && pData["cooldownSeconds"].is_number_integer())
    miCooldown = pData["cooldownSeconds"].get<int>();
  if (pData.contains("nextSpin")) mNextSpin = pData["nextSpin"].is_string() ? pData["nextSpin"].get<std::string>() : "";
}

void GameController::LoadWheel() {
  PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (!c || !c->LoggedIn()) {
    mbTableLoaded = false;
    SetStatus("Offline. Sign in to spin the wheel.");
    RefreshTurnButton();
    return;
  }
  SetStatus("Loading the wheel...");
  // The reply can come after the wheel is destroyed, so the callbacks hold a Ref and check it
  // before they touch a member.
  engine::Ref<GameController> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "getWheel", std::nullopt, false,
      [self](const ExecuteCloudScriptResult& r) {
        GameController* me = self.get();
        if (!me) return;
        const json& f = r.functionResult;
        const json* data = f.is_object() && f.contains("data") ? &f["data"] : nullptr;
        // The number of pieces must equal the number of sector angles, because the same index
        // later selects from both lists.
        if (!data || !data->is_object() || !data->contains("pieces") || !(*data)["pieces"].is_array() ||
            (*data)["pieces"].size() != me->sectorsAngles.size()) {
          me->SetStatus("The wheel could not be read. Try again later.");
          me->mbTableLoaded = false;
          me->RefreshTurnButton();
          return;
        }
        me->PiecesOfWheel.clear();
        for (const json& p : (*data)["pieces"]) {
          // A malformed entry is stored with its default values rather than skipped; dropping it
          // would shift the pieces after it to the wrong index.
          PieceFeatures piece;
          if (p.is_object()) {
            if (p.contains("category") && p["category"].is_string())
              piece.rewardCategory = RewardFromName(p["category"].get<std::string>());
            if (p.contains("amount") && p["amount"].is_number_integer()) piece.rewardAmount = p["amount"].get<int>();
            if (p.contains("chance") && p["chance"].is_number()) piece.rewardChance = p["chance"].get<double>();
          }
          me->PiecesOfWheel.push_back(piece);
        }
        me->ReadLimits(*data);
        me->mbTableLoaded = true;
        // The pieces are drawn from PiecesOfWheel, so this has to follow the loop that fills it.
        me->CreateWheel();
        me->SetStatus(me->miSpinsLeft > 0 ? "" : "No spins left today. Come back tomorrow!");
        me->RefreshTurnButton();
      },
      [self](const BackendError& e) {
        GameController* me = self.get();
        if (!me) return;
        me->mbTableLoaded = false;
        me->SetStatus(e.isNetwork() ? "No connection. Please try again." : "The wheel could not be read.");
        me->RefreshTurnButton();
      });
}

void GameController::CreateWheel() {
  engine::GameObject* parent = wheelParent.get();
  if (!parent) return;
  // Scene objects are numbered from 1 and the table from 0: entry 2 goes to "Piece 3", turned by
  // 90 degrees. A missing object is passed over without moving the others.
  for (size_t i = 0; i < PiecesOfWheel.size(); ++i) {
    engine::GameObject* o = FindIn(parent, fmt::format("Piece {}", i + 1));
    if (!o) continue;
    o->transform().setLocalEulerAngles({0, 0, 45.0f * static_cast<float>(i)});
    auto* piece = o->getComponent<PieceObject>();
    // The component and its child references are set up on the first load; later loads reuse them
    // and just write new values.
    if (!piece) {
      piece = o->addComponent<PieceObject>();
      if (engine::GameObject* b = FindIn(o, "Background")) piece->backgroundImage = b->getComponent<engine::Image>();
      if (engine::GameObject* ic = FindIn(o, "RewardIcon")) piece->rewardIcon = ic->getComponent<engine::Image>();
      if (engine::GameObject* t = FindIn(o, "RewardAmount")) piece->rewardAmount = t->getComponent<engine::Text>();
    }
    piece->SetValues(static_cast<int>(i), PiecesOfWheel[i]);
  }
}

void GameController::TurnWheel() {
  if (isStarted || mbSpinInFlight || mbAwaitingClaim) return;
  // Without a table this call retries the load and does not spin; the player has to ask again once
  // it has arrived.
  if (!mbTableLoaded) {
    LoadWheel();
    return;
  }
  if (engine::Button* b = turnButton.get()) b->setInteractable(false);
  // Set before the request goes out, so a second call made while the server is drawing returns at
  // the top and cannot use up another spin. Both callbacks clear it first.
  mbSpinInFlight = true;
  SetStatus("");
  RefreshTurnButton();
  engine::Ref<GameController> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "spinWheel", std::nullopt, false,
      [self](const ExecuteCloudScriptResult& r) {
        GameController* me = self.get();
        if (!me) return;
        me->mbSpinInFlight = false;
        const json& f = r.functionResult;
        const bool ok = f.is_object() && f.contains("success") && f["success"].is_boolean() && f["success"].get<bool>();
        const json* data = f.is_object() && f.contains("data") ? &f["data"] : nullptr;
        // On a refusal data may be a string with the reason, and the limits come beside it under
        // their own key; on success data is an object that holds the limits itself.
        if (!ok || !data || !data->is_object()) {
          // Refused (no spins left, too soon): the server's reason, and its limits.
          std::string why = data && data->is_string() ? data->get<std::string>() : "The wheel cannot turn now.";
          if (f.is_object() && f.contains("limits")) me->ReadLimits(f["limits"]);
          me->SetStatus(why);
          ShowToast(why, 0);
          me->RefreshTurnButton();
          return;
        }
        const json& d = *data;
        // A missing or non-integer index becomes -1 and fails the range check below, before it can
        // select a sector angle.
        const int index = d.contains("index") && d["index"].is_number_integer() ? d["index"].get<int>() : -1;
        if (index < 0 || index >= static_cast<int>(me->sectorsAngles.size())) {
          me->SetStatus("The wheel answered a piece it does not have.");
          me->RefreshTurnButton();
          return;
        }
        me->miServerIndex = index;
        me->miPaid = d.contains("paid") && d["paid"].is_number_integer() ? d["paid"].get<int>() : 0;
        me->mLastSpinId = d.contains("spinId") && d["spinId"].is_string() ? d["spinId"].get<std::string>() : "";
        // The draw has already used a spin on the server, so the count is taken from the reply and
        // not reduced here.
        me->ReadLimits(d);
        if (d.contains("points") && d["points"].is_number_integer())
          if (PlayfabGameController* pc = PlayfabGameController::Instance.get())
            pc->Totalsats = d["points"].get<int>();  // what the server's balance is after its payment
        ++me->miSpins;
        me->StartSpin(index);
      },
      [self](const BackendError& e) {
        GameController* me = self.get();
        if (!me) return;
        me->mbSpinInFlight = false;
        me->SetStatus(e.isNetwork() ? "No connection. Please try again." : "The wheel cannot turn now.");
        me->RefreshTurnButton();
      });
}

// Starts the animation towards a piece the server has drawn; pIndex must be a valid index into
// sectorsAngles, which TurnWheel has checked.
void GameController::StartSpin(int pIndex) {
  engine::Random& rnd = engine::random();
  randomChange = rnd.range(0, 3);
  currentLerpRotationTime = 0;
  if (firstSpin) {
    // The header shows the wheel's top prize (piece 7) from the first spin on.
    if (PiecesOfWheel.size() > 6) {
      if (engine::Image* i = rewardImageHeader.get()) {
        i->icon = RewardIconName(PiecesOfWheel[6].rewardCategory);
        i->gameObject().setActive(true);
      }
      if (engine::Text* t = rewardTextHeader.get()) {
        t->setText(std::to_string(PiecesOfWheel[6].rewardAmount));
        t->gameObject().setActive(true);
      }
    }
    firstSpin = false;
  }
  const int turns = rnd.range(5, 8);
  // Whole turns are added backwards and vanish again when the angle is reduced at the end. For a
  // sector angle of -90 and 5 turns the target is -90 - 1800 = -1890, and the remainder after 360
  // is -90 again, which is piece 0.
  finalAngle = sectorsAngles[static_cast<size_t>(pIndex)] - 360.0f * static_cast<float>(turns);
  // Must be set before the fixedUpdate call below, which does nothing while it is false.
  isStarted = true;
  RefreshTurnButton();
  fixedUpdate();  // the first step at once
}

void GameController::fixedUpdate() {
  if (!isStarted) return;
  const float a = currentLerpRotationTime / maxLerpRotationTime;
  const float e = SpinEase(a, randomChange);
  // The angle uses the time before this step is added, so the first call draws the wheel exactly
  // at startAngle.
  const float angle = startAngle + (finalAngle - startAngle) * e;
  if (engine::GameObject* w = wheelParent.get()) w->transform().setLocalEulerAngles({0, 0, angle});
  currentLerpRotationTime += world().time().deltaTime();
  if (currentLerpRotationTime > maxLerpRotationTime) {
    currentLerpRotationTime = maxLerpRotationTime;
    // The last eased angle can fall short of the target, so the wheel is put on it exactly;
    // PieceForAngle depends on that.
    if (engine::GameObject* w = wheelParent.get()) w->transform().setLocalEulerAngles({0, 0, finalAngle});
    isStarted = false;
    // fmod keeps the sign, so -1890 becomes -90. The next spin starts from the same visible
    // position, and the angle does not grow from turn to turn.
    startAngle = std::fmod(finalAngle, 360.0f);
    Finish();
  }
}

void GameController::Finish() {
  const std::optional<int> piece = PieceForAngle(startAngle);
  if (!piece) {
    engine::log::warning("There is no reward for this angle, please check angles");
    // The turn is over: the player may spin again.
    mbAwaitingClaim = false;
    RefreshTurnButton();
    return;
  }
  rewardIndex = *piece;
  // A mismatch is logged but does not stop the turn: the pop-up shows the piece under the pointer,
  // while a money amount still comes from the server's miPaid.
  if (rewardIndex != miServerIndex)
    engine::log::warningf("Wheel: stopped on piece {} while the server drew {}", rewardIndex, miServerIndex);
  // Set before the delay, not in ShowPopup, so that no new turn can start during the 0.1 seconds
  // the wheel rests before the pop-up.
  mbAwaitingClaim = true;
  engine::Ref<GameController> self(this);
  invoke(0.1, [self] {
    if (GameController* me = self.get()) me->ShowPopup();
  });
}

void GameController::ShowPopup() {
  engine::log::infof("Wheel piece {}", rewardIndex);
  const PieceFeatures piece =
      rewardIndex < static_cast<int>(PiecesOfWheel.size()) ? PiecesOfWheel[static_cast<size_t>(rewardIndex)] : PieceFeatures{};
  if (engine::Image* i = rewardImagePopup.get()) i->icon = RewardIconName(piece.rewardCategory);
  // What the server paid, not what the client thinks the piece is worth.
  const int shown = piece.rewardCategory == RewardEnum::Money ? miPaid : piece.rewardAmount;
  if (engine::Text* t = rewardTextPopup.get())
    t->setText(piece.rewardCategory == RewardEnum::Money ? fmt::format("+{} sats", shown)
                                                         : fmt::format("{} x{}", RewardName(piece.rewardCategory), shown));
  // With nothing to show there is no pop-up and so no claim button; the flag has to drop here, or
  // the Spin button would stay off.
  if (piece.rewardAmount <= 0 || shown <= 0) {
    rewardMultiplier = 1;
    mbAwaitingClaim = false;
    RefreshTurnButton();
    return;
  }
  if (engine::GameObject* p = popupPanel.get()) p->setActive(true);
}

void GameController::PlayConfetti() {
  engine::GameObject* root = confetiEffect.get();
  if (!root) return;
  root->setActive(true);
  // The two lists are parallel, one velocity for each bit at the same index, so they are cleared
  // and filled together. A second call during a burst starts it afresh.
  mConfetti.clear();
  mConfettiVel.clear();
  engine::Random& rnd = engine::random();
  for (int i = 0;; ++i) {
    engine::GameObject* bit = FindIn(root, fmt::format("Bit{}", i));
    // Bits are looked up as "Bit0", "Bit1" and so on until one is missing, so a gap in the
    // numbering leaves out those after it.
    if (!bit) break;
    if (auto* rt = bit->getComponent<engine::RectTransform>())
      rt->setAnchoredPosition({rnd.range(-60.0f, 60.0f), rnd.range(-20.0f, 40.0f)});
    mConfetti.push_back(bit);
    mConfettiVel.push_back({rnd.range(-420.0f, 420.0f), rnd.range(380.0f, 900.0f)});
  }
  // Zero starts the animation in update; a negative time means that none is running.
  mConfettiTime = 0;
}

void GameController::update() {
  if (mConfettiTime < 0) return;
  const float dt = world().time().unscaledDeltaTime;
  mConfettiTime += dt;
  for (size_t i = 0; i < mConfetti.size(); ++i) {
    engine::GameObject* bit = mConfetti[i].get();
    if (!bit) continue;
    // Gravity is applied before the move. A bit launched upwards at 700 units per second slows by
    // 1400 each second, so it peaks after about half a second and roughly 175 units up.
    mConfettiVel[i].y -= 1400 * dt;
    if (auto* rt = bit->getComponent<engine::RectTransform>()) {
      engine::Vec2 p = rt->anchoredPosition();
      p.x += mConfettiVel[i].x * dt;
      p.y += mConfettiVel[i].y * dt;
      rt->setAnchoredPosition(p);
    }
    // Each bit turns once a second; odd and even ones go opposite ways, and the 20-degree steps
    // keep them from starting aligned.
    bit->transform().setLocalEulerAngles({0, 0, mConfettiTime * 360.0f * (i % 2 ? 1.0f : -1.0f) + 20.0f * i});
  }
  if (mConfettiTime > 1.6f) {
    mConfettiTime = -1;
    if (engine::GameObject* root = confetiEffect.get()) root->setActive(false);
  }
}

void GameController::ClaimReward() {
  if (!mbAwaitingClaim) return;  // one claim per spin
  // Cleared before anything else happens, so a repeated click or a late advert callback finds no
  // open claim and returns.
  mbAwaitingClaim = false;
  ++miClaims;
  PlayConfetti();
  if (engine::GameObject* p = popupPanel.get()) p->setActive(false);
  const RewardEnum category = rewardIndex < static_cast<int>(PiecesOfWheel.size())
                                  ? PiecesOfWheel[static_cast<size_t>(rewardIndex)].rewardCategory
                                  : RewardEnum::None;
  if (category == RewardEnum::Money) {
    // Paid by the server with the draw; read the balance it now holds.
    if (PlayfabGameController* c = PlayfabGameController::Instance.get()) c->GetPoint();
  } else if (category == RewardEnum::None) {
    engine::log::warning("There is no reward for this angle, please check angles");
  }
  rewardMultiplier = 1;
  RefreshTurnButton();
}

void GameController::CallRewardedAd() {
  if (!mbAwaitingClaim) return;
  engine::Ref<GameController> self(this);
  // The claim follows the ad network's rewarded video, once, on its reward; a video closed
  // early or one that cannot be shown leaves the pop-up as it was.
  AdsIAPBridge::RequestRewardVideoFor([self] {
    GameController* me = self.get();
    // Checked again because the prize may have been claimed by another button, or the wheel
    // destroyed, while the video was playing.
    if (!me || !me->mbAwaitingClaim) return;
    engine::log::infof("Rewards multiplier setted as {}", me->rewardMultiplier);
    me->ClaimReward();
  });
}

void GameController::ClosePanel() {
  // If the claim stayed open, its flag would keep the Spin button off when the panel is opened
  // again.
  if (mbAwaitingClaim) ClaimReward();  // the server has paid already: closing claims it
  rewardMultiplier = 1;
  if (PlayfabGameController* c = PlayfabGameController::Instance.get()) c->ShowPanel("LuckyWheelPanel", false);
  RefreshTurnButton();
}

// A snapshot of the wheel's state as JSON. "spinning" covers both the wait for the server and the
// animation, and "next_spin" is null when no time is known. server_index and reward_index can be
// compared once the wheel has stopped.
json GameController::Report() const {
  json pieces = json::array();
  for (const PieceFeatures& p : PiecesOfWheel)
    pieces.push_back({{"category", RewardName(p.rewardCategory)}, {"amount", p.rewardAmount}, {"chance", p.rewardChance}});
  return {{"loaded", mbTableLoaded},
          {"spinning", isStarted || mbSpinInFlight},
          {"awaiting_claim", mbAwaitingClaim},
          {"popup", popupPanel && popupPanel->activeSelf()},
          {"spin_interactable", turnButton && turnButton->interactable()},
          {"spins_left", miSpinsLeft},
          {"spins_per_day", miSpinsPerDay},
          {"next_spin", mNextSpin.empty() ? json(nullptr) : json(mNextSpin)},
          {"server_index", miServerIndex},
          {"reward_index", rewardIndex},
          {"angle", WheelAngle()},
          {"paid", miPaid},
          {"spins", miSpins},
          {"claims", miClaims},
          {"status", mStatus},
          {"pieces", pieces}};
}

}  // namespace FortuneWheel

namespace FortuneWheel {

// Builds the wheel on an existing panel, finding its parts by name. A part that is missing leaves
// its reference empty, and the methods that use it test for that, so the wheel still works
// without, say, a header image.
void AttachFortuneWheel(engine::GameObject* pPanel) {
  if (!pPanel) return;
  auto* w = pPanel->addComponent<GameController>();
  w->WheelPanel = pPanel;
  w->wheelParent = FindIn(pPanel, "wheelParent");
  w->popupPanel = FindIn(pPanel, "popupPanel");
  w->confetiEffect = FindIn(pPanel, "confetiEffect");
  if (engine::GameObject* o = FindIn(pPanel, "Spin")) w->turnButton = o->getComponent<engine::Button>();
  auto text = [&](const char* n) -> engine::Text* {
    engine::GameObject* o = FindIn(pPanel, n);
    return o ? o->getComponent<engine::Text>() : nullptr;
  };
  auto image = [&](const char* n) -> engine::Image* {
    engine::GameObject* o = FindIn(pPanel, n);
    return o ? o->getComponent<engine::Image>() : nullptr;
  };
  w->rewardTextHeader = text("rewardTextHeader");
  w->rewardImageHeader = image("rewardImageHeader");
  w->rewardTextPopup = text("rewardTextPopup");
  w->rewardImagePopup = image("rewardImagePopup");
  w->turnCostText = text("turnCostText");
  w->statusText = text("WheelStatus");
  if (engine::GameObject* o = FindIn(pPanel, "confetiEffect")) o->setActive(false);
  if (engine::GameObject* o = FindIn(pPanel, "popupPanel")) o->setActive(false);
  if (engine::GameObject* o = FindIn(pPanel, "Stopper")) o->addComponent<Stopper>()->wheel = w;

  // Wraps a wheel method as a button action. The wheel is looked up when the action runs, not when
  // it is registered, so an action fired after the wheel is gone does nothing.
  auto wheel = [](auto fn) {
    return [fn](engine::GameObject&) {
      if (GameController* g = GameController::ins()) fn(*g);
    };
  };
  // Two action names lead to the same method; its checks at the top keep them from starting two
  // turns.
  OnlineActions::Register("Spin", wheel([](GameController& g) { g.TurnWheel(); }));
  OnlineActions::Register("TurnWheel", wheel([](GameController& g) { g.TurnWheel(); }));
  OnlineActions::Register("ClaimReward", wheel([](GameController& g) { g.ClaimReward(); }));
  OnlineActions::Register("CallRewardedAd", wheel([](GameController& g) { g.CallRewardedAd(); }));
  OnlineActions::Register("ClosePanel", wheel([](GameController& g) { g.ClosePanel(); }));
}

}  // namespace FortuneWheel
