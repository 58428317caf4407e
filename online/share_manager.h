// Sharing the game: the referral text (with the player's code, also put on the clipboard) and
// the store link, through the platform's share sheet; and the visit reward of a promoted page,
// granted once per installation when the player comes back from the browser.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

class ShareManager : public engine::Component {
 public:
  std::vector<engine::ObjectRef> Locks;
  std::vector<int> RewardSats;
  engine::Ref<engine::Text> TotalInvitedTxt;

  void ShareCode();
  void ShareBtn();
  void ShareTextAndURL(const std::string& pText);
  void ShareTextAndURL(const std::string& pText, const std::string& pUrl);
  // Shows the stored invite count.
  void RefreshInvites();

 private:
  int currentTarget = 0;
};

class OpenUrl : public engine::Component {
 public:
  std::string url;
  bool isRewarding = false;
  engine::ObjectRef checkImage;

  void awake() override;
  void VisitUrl();
  void onApplicationFocus(bool pFocused) override;
  // Shows the check mark exactly when the reward was granted.
  void Refresh();
  bool IsVisiting() const { return isVisiting; }

 private:
  bool isVisiting = false;
  bool mbGrantInFlight = false;
};
