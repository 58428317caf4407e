/*
 * Builds the share texts and hands them to the platform, and pays a one-time reward for visiting a
 * page. Each share ends in the one-argument ShareTextAndURL(), which logs the text and notes it
 * with the controller before the share sheet opens. OpenUrl marks a visit in VisitUrl(), asks for
 * the points on a later focus event and records the grant in the preferences, with the url itself
 * as the key.
 */
#include "online/share_manager.h"

#include "online/online_settings.h"
#include "online/playfab_game_controller.h"
#include "online/referral_code_demo.h"
#include "online/toast.h"

#include "gameplay/pref_keys.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/ui/text.h"

void ShareManager::ShareCode() {
  const ReferralCodeDemo* referral = gameObject().getComponent<ReferralCodeDemo>();
  // A missing component and an empty code end the same way: a toast, with the clipboard untouched.
  const std::string code = referral ? referral->referralCode : std::string();
  if (code.empty()) {
    ShowToast("Sign in first to share your referral code.", 0);
    return;
  }
  engine::platform::copyToClipboard(code);
  ShareTextAndURL(InvitationText(code));
}

void ShareManager::ShareBtn() {
  const OnlineSettings& s = OnlineSettings::current();
  ShareTextAndURL("Hello, This is " + s.productName, s.storeLink());
}

void ShareManager::ShareTextAndURL(const std::string& pText, const std::string& pUrl) {
  ShareTextAndURL(pText + "\n\n" + pUrl);
}

void ShareManager::ShareTextAndURL(const std::string& pText) {
  engine::log::info(pText);
  if (PlayfabGameController* c = PlayfabGameController::Instance.get()) c->NoteShare(pText);
  // The system's share sheet where the platform has one; the game gets nothing back.
  engine::platform::shareText(pText, "Share via");
}

void ShareManager::RefreshInvites() {
  const int invited = world().prefs().getInt(PrefKeys::TotalInvited);
  if (engine::Text* t = TotalInvitedTxt.get()) t->setText(std::to_string(invited));
  // Lock i opens at i + 1 invites: with 2 invited and three rewards, locks 0 and 1 hide and lock 2
  // stays. Locks past the end of RewardSats stay shown whatever the count.
  for (size_t i = 0; i < Locks.size(); ++i)
    if (engine::GameObject* lock = Locks[i].get())
      lock->setActive(i >= RewardSats.size() || invited < static_cast<int>(i + 1));
}

void OpenUrl::awake() { Refresh(); }

void OpenUrl::Refresh() {
  if (engine::GameObject* c = checkImage.get()) c->setActive(!url.empty() && world().prefs().getInt(url) != 0);
}

void OpenUrl::VisitUrl() {
  if (isRewarding) isVisiting = true;
  engine::platform::openInBrowser(url);
}

void OpenUrl::onApplicationFocus(bool) {
  // isVisiting stays set after a rewarding visit, so a later focus event tries again when a grant
  // was refused or the player was not signed in.
  if (!isVisiting || url.empty()) return;
  engine::Prefs& prefs = world().prefs();
  if (prefs.getInt(url) == 1) {
    if (engine::GameObject* c = checkImage.get()) c->setActive(true);
    engine::log::info("Share Reward: Already Granted");
    return;
  }
  // Focus events can repeat before the server answers; without this test each would ask for the
  // points again, as the preference is written only on success.
  if (mbGrantInFlight) return;
  PlayfabGameController* controller = PlayfabGameController::Instance.get();
  if (!controller || !controller->LoggedIn()) {
    engine::log::info("Share Reward: not signed in; the reward waits for the next visit");
    return;
  }
  if (engine::GameObject* c = checkImage.get()) c->setActive(false);
  mbGrantInFlight = true;
  engine::Ref<OpenUrl> self(this);
  // The grant is kept only once the server has paid it: a refused or lost call pays next time.
  controller->AddPoint(10, [self](bool ok) {
    OpenUrl* me = self.get();
    if (!me) return;
    me->mbGrantInFlight = false;
    if (!ok) {
      engine::log::info("Share Reward: not granted this time");
      return;
    }
    me->world().prefs().setInt(me->url, 1);
    engine::log::info("Share Reward: Granted");
    me->Refresh();
  });
}
