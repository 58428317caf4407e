// The fortune wheel: eight pieces on their own panel. The server owns the table of pieces and
// chances and the spin limits ("getWheel"), draws the piece and pays it ("spinWheel"); the wheel
// here shows the table, turns for five seconds with an easing onto the piece the server chose,
// and shows in a pop-up what the server paid. Claiming plays the confetti.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/scene3d/color.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace FortuneWheel {

class GameController;

enum class RewardEnum { None = 0, Gold = 1, Life = 2, Energy = 3, Gem1 = 4, Gem2 = 5, Gem3 = 6, Gem4 = 7, Money = 8 };
RewardEnum RewardFromName(const std::string& pName);
const char* RewardName(RewardEnum pCategory);
const char* RewardIconName(RewardEnum pCategory);

struct PieceFeatures {
  RewardEnum rewardCategory = RewardEnum::None;
  engine::Color backgroundColor = engine::Color::white();
  std::string rewardIcon;
  int rewardAmount = 0;
  double rewardChance = 0;  // the server's weight
};

// The piece index under the pointer for a wheel angle (degrees), or none for an angle no piece
// stops at.
std::optional<int> PieceForAngle(float pAngle);
// The eased share of the spin at `a` (0..1) for the easing choice (0: ease-out, else smoother).
float SpinEase(float a, int pChoice);

class PieceObject : public engine::Component {
 public:
  engine::Ref<engine::Image> backgroundImage, rewardIcon;
  engine::Ref<engine::Text> rewardAmount;
  RewardEnum rewardCategory = RewardEnum::None;
  int index = 0;

  void SetValues(int pIndex, const PieceFeatures& pPiece);
};

// The pointer: it kicks each time a peg of the turning wheel passes it.
class Stopper : public engine::Component {
 public:
  engine::Ref<GameController> wheel;
  bool isPlay = false;
  void update() override;

 private:
  int mLastSector = 0;
  float mKick = 0;
};

class GameController : public engine::Component {
 public:
  static engine::Ref<GameController> instance;
  static GameController* ins() { return instance.get(); }

  std::vector<PieceFeatures> PiecesOfWheel;
  engine::ObjectRef wheelParent, popupPanel, WheelPanel, confetiEffect;
  engine::Ref<engine::Button> turnButton;
  engine::Ref<engine::Image> rewardImageHeader, rewardImagePopup;
  engine::Ref<engine::Text> rewardTextHeader, rewardTextPopup, turnCostText, statusText;
  int turnCost = 0;
  std::array<float, 8> sectorsAngles{-90, -135, -180, -225, -270, -315, -360, -45};
  float startAngle = 0;
  float finalAngle = 0;
  float currentLerpRotationTime = 0;
  float maxLerpRotationTime = 5;
  int randomChange = 0;
  int rewardIndex = 0;
  int rewardMultiplier = 1;
  bool isStarted = false;
  bool firstSpin = true;

  // Buttons.
  void TurnWheel();
  void ClaimReward();
  void CallRewardedAd();
  void ClosePanel();
  // Reads the server's table and limits (on every opening of the panel).
  void LoadWheel();
  void CreateWheel();
  float WheelAngle() const;
  nlohmann::json Report() const;

  void awake() override;
  void onEnable() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

 private:
  void StartSpin(int pIndex);
  void Finish();
  void ShowPopup();
  void SetStatus(const std::string& pText);
  void RefreshTurnButton();
  void ReadLimits(const nlohmann::json& pData);
  void PlayConfetti();

  bool mbTableLoaded = false;
  bool mbSpinInFlight = false;
  bool mbAwaitingClaim = false;
  int miSpinsLeft = 0;
  int miSpinsPerDay = 0;
  int miCooldown = 0;
  std::string mNextSpin;
  std::string mStatus;
  int miPaid = 0;
  int miServerIndex = -1;
  int miSpins = 0;
  int miClaims = 0;
  std::string mLastSpinId;
  float mConfettiTime = -1;
  std::vector<engine::ObjectRef> mConfetti;
  std::vector<engine::Vec2> mConfettiVel;
};

}  // namespace FortuneWheel

namespace FortuneWheel {
// Puts the wheel on its panel and registers the wheel's buttons.
void AttachFortuneWheel(engine::GameObject* pPanel);
}  // namespace FortuneWheel
