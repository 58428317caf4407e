// BallSelection: the ball shop "BallsSelection" (sub manager). One carousel page per ball; the
// ball shown spins and casts its shadow, the others rest. Every ball is owned from the first
// start on, so its choose button ("Buy") selects the ball shown: the ball's texture changes in
// the menu and in play at once. A ball the store says is not owned (its mark set to 0) is
// bought with its price in coins (refused with too few), or unlocked by a rewarded video when the
// ads glue offers one. What the page does beyond its balls is ShopSelection's (shop_common.h).
#pragma once

#include "screens/shop_common.h"

#include "engine/ui/text.h"

#include <string>
#include <vector>

class BallsRotationScript;

class BallSelection : public ShopSelection {
 public:
  static engine::Ref<BallSelection> _instance;
  BallSelection();

  std::vector<BallBuyInfo> _BallInfo;
  std::vector<engine::ObjectRef> _GoShadow;
  std::vector<engine::Ref<BallsRotationScript>> _BallsRotation;
  engine::Ref<engine::Text> _TeBallDetails;
  engine::Ref<engine::Text> _TeBallValue;
  engine::ObjectRef _ImgWatch, _ImgWatchSymb, _TeOr, _TeWatch;
  std::string mBallStr, mballuseString;

  static const ScreenFields<BallSelection>& Fields();

  // The balls on offer: the pages, as many as the scene's ball count when it gives one.
  int BallCount() const;
  int ChoosableCount() const override { return BallCount(); }
  int SelectedBall() const;

  // Fills the page of ball pValue (called by the carousel after it set _iPlayerIndex).
  void AlreadyBuy(int pValue);
  // The ads glue: the video for the ball shown was watched; the ball is unlocked and chosen.
  void OnWatchVideoBallSuccess() { OnVideoReward(_iPlayerIndex); }
  // The same for ball pBall, the one shown when the video was asked for.
  void OnWatchVideoBallSuccess(int pBall) { OnVideoReward(pBall); }

 protected:
  const char* LogName() const override { return "BallSelection"; }
  const char* ItemWord() const override { return "ball"; }
  std::string OwnedKey(int pItem) const override;
  int SelectedItem() const override { return SelectedBall(); }
  const std::vector<ShopItemInfo>& Items() const override { return _BallInfo; }
  engine::Text* StatusText() const override { return _TeBallValue.get(); }
  shop::VideoOffer Offer() const override;
  ShopVideoOffer::Purpose VideoPurpose() const override { return ShopVideoOffer::Purpose::Ball; }
  engine::Ref<engine::Component>* CollectionSlot() const override;
  void Choose(int pItem) override;
  void ShowPage(int pItem) override { AlreadyBuy(pItem); }
  void OnInUseShown() override;
  void StartPage() override;
};
