// The rewarded video a shop page offers for a ball or shooter the player does not own. The ads
// glue answers it (AdsIAPBridge, purposes "ball" and "player"): ConnectToAds installs that offer
// and the glue's reward receivers once, when the screen classes are registered. The item is
// the one on show when "WatchVideo" was pressed; an earned reward unlocks and chooses it
// (BallSelection::OnWatchVideoBallSuccess, PlayerSelection::OnWatchVideoSuccessForPlayer). A
// video closed or failed pays nothing. If the page is gone when the reward comes, the item is
// still unlocked (nothing earned is lost) and can be chosen in the shop later.
#pragma once

class ShopVideoOffer {
 public:
  enum class Purpose { Ball, Player };
  virtual ~ShopVideoOffer() = default;
  // A video can be asked for now (the offer is shown only then).
  virtual bool CanShow() const = 0;
  // Asks for a video for item pItem of the purpose; false when none can be shown.
  virtual bool ShowRewardVideo(Purpose pPurpose, int pItem) = 0;

  // The installed offer (not owned); null uninstalls.
  static void Install(ShopVideoOffer* pOffer);
  static ShopVideoOffer* Installed();
  // The installed offer can show a video now.
  static bool Available();
  // Installs the offer of the ads glue and its reward receivers (once).
  static void ConnectToAds();
};
