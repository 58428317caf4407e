// The rewarded video a shop page offers for a ball or shooter the player does not own. The ads
// glue answers it (the ball and player purposes); until it is connected no offer is shown. An
// earned reward comes back through BallSelection::OnWatchVideoBallSuccess or
// PlayerSelection::OnWatchVideoSuccessForPlayer.
#pragma once

class ShopVideoOffer {
 public:
  enum class Purpose { Ball, Player };
  virtual ~ShopVideoOffer() = default;
  // Asks for a video for the purpose; false when none can be shown.
  virtual bool ShowRewardVideo(Purpose pPurpose) = 0;

  // The installed offer (not owned); null uninstalls.
  static void Install(ShopVideoOffer* pOffer);
  static ShopVideoOffer* Installed();
};
