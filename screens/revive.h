// Revive: the offer on the popup manager when balls or time run out: continue for coins (the
// price doubles with every paid revive of a game), once per game for a rewarded video, or
// decline and go to game over. The offer shows the price the next revive costs.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class Revive : public HoopScreen {
 public:
  engine::Ref<engine::Button> _BuWatchVideo;
  engine::Ref<engine::Image> _WatchVideoImg;
  engine::Ref<engine::Text> _TeWatchVideo;
  engine::Ref<engine::Text> _TeArcadeLeftText;   // what a revive gives in Arcade
  engine::Ref<engine::Text> _TeArcadeRightText;  // the same beside the video offer
  engine::Ref<engine::Text> _TeTimeLeftText;     // what a revive gives in Time Attack
  engine::Ref<engine::Text> _TeTimeRightText;
  engine::Ref<engine::Text> _TeCoins;     // the price of this revive
  engine::Ref<engine::Text> _TeBuyCoins;  // the buy button's caption
  // Greys out the video offer once it has been used.
  engine::Color mColor{0.5f, 0.5f, 0.5f, 0.6f};

  static constexpr float kTimeAdded = 10;
  static constexpr int kBallsAdded = 2;

  static const ScreenFields<Revive>& Fields();

  void awake() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  void Buy();
  void Watch();
  void DoRevive();
  void Decline();
  void GreyOutVideoOffer();
};
