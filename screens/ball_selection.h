// BallSelection: the ball shop "BallsSelection" (sub manager). One carousel page per ball; the
// ball shown spins and casts its shadow, the others rest. Every ball is owned from the first
// start on, so its choose button ("Buy") selects the ball shown: the ball's texture changes in
// the menu and in play at once. A ball the store says is not owned (its mark set to 0) is
// bought with its price in coins (refused with too few), or unlocked by a rewarded video when the
// ads glue offers one.
#pragma once

#include "screens/hoop_screen.h"
#include "screens/screen_fields.h"
#include "screens/shop_common.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class BallsRotationScript;
class HorizontalScrollSnap;

class BallSelection : public HoopScreen {
 public:
  static engine::Ref<BallSelection> _instance;
  BallSelection();

  int _iPlayerIndex = 0;  // the page shown; set by the carousel
  std::vector<BallBuyInfo> _BallInfo;
  std::vector<engine::ObjectRef> _GoShadow;
  std::vector<engine::Ref<BallsRotationScript>> _BallsRotation;
  engine::Ref<engine::Text> _TeCoins;
  engine::Ref<engine::Text> _TeBallDetails;
  engine::Ref<engine::Text> _TeBuyTextChange;
  engine::Ref<engine::Text> _TeBallValue;
  engine::Ref<engine::Button> _BBuyButton;
  engine::Ref<engine::Button> _BuWatchVideo;
  engine::ObjectRef _ImgWatch, _ImgWatchSymb, _TeOr, _TeWatch;
  engine::Ref<HorizontalScrollSnap> _ScrollSnap;
  engine::ObjectRef _GoSelectedMark;  // a tick on the choose button while it shows the item in use
  std::string mBallStr, mballuseString;

  static const ScreenFields<BallSelection>& Fields();

  // The balls on offer: the pages, as many as the scene's ball count when it gives one.
  int BallCount() const;
  bool IsOwned(int pBall) const;
  int SelectedBall() const;

  // Fills the page of ball pValue (called by the carousel after it set _iPlayerIndex).
  void AlreadyBuy(int pValue);
  // The choose button: selects the ball shown (buying it first when it is not owned).
  void BuyOrSelect();
  // The ads glue: the video for the ball shown was watched; the ball is unlocked and chosen.
  void OnWatchVideoBallSuccess();
  // The same for ball pBall, the one shown when the video was asked for.
  void OnWatchVideoBallSuccess(int pBall);

  void start() override;

 protected:
  void OnItem(const std::string& pName) override;
  void OnBack() override;
  void onDestroy() override;

 private:
  void ChooseBall(int pBall);
  void ShowSelectedState();
  void ShowStatus(int pBall);
  shop::VideoOffer Offer() const;
  void LeaveBallShop();
};
