/*
 * Signing in stores the player id as the referral code and fetches the inventory; that reply
 * decides whether the entry group shows and then enables the redeem button, which start() leaves
 * disabled. A redeem click is checked locally for format and sign-in, then goes to the server as a
 * cloud-script call, whose reply either closes the entry and switches panels or shows the server's
 * text. Replies come later, so the callbacks hold an engine::Ref and return when the component is
 * gone.
 */
#include "online/referral_code_demo.h"

#include "online/backend_client.h"
#include "online/online_settings.h"
#include "online/online_panels.h"
#include "online/playfab_game_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <cctype>

using json = nlohmann::json;

// The loop variable is unsigned char because std::isxdigit is undefined for negative values, which
// a plain char can hold for non-ASCII input. Both letter cases pass, so "0123456789abcdeF" is
// accepted, while 15 characters or a trailing space are not.
bool IsReferralCodeFormat(const std::string& pCode) {
  if (pCode.size() != 16) return false;
  for (unsigned char c : pCode)
    if (!std::isxdigit(c)) return false;
  return true;
}

std::string InvitationText(const std::string& pCode) {
  return "Install Hoopvane now and earn 50 sats! Use my referral code on sign up and claim reward.\nReferral code: " +
         pCode + "\nAvailable now on Android: " + OnlineSettings::current().storeLink() + " \nComing Soon on iOS";
}

void ReferralCodeDemo::start() {
  HideRedeemGroup();
  LockUI();
}

// referralCode stays empty until this runs, which CopyToClipBoard() takes as not signed in.
void ReferralCodeDemo::OnLoginCallback(const LoginResult& pResult) {
  engine::log::infof("Login Successful. Welcome Player:{}!", pResult.playerId);
  referralCode = pResult.playerId;
  if (engine::Text* t = myReferralCode.get()) t->setText(referralCode);
  engine::log::infof("Your friend referral code is: {}", referralCode);
  GetInventory();
}

void ReferralCodeDemo::GetInventory() {
  engine::log::info("Getting the player inventory...");
  engine::Ref<ReferralCodeDemo> self(this);
  BackendClient::shared().GetUserInventory(
      [self](const InventoryResult& r) {
        ReferralCodeDemo* me = self.get();
        if (!me) return;
        auto pt = r.virtualCurrency.find("PT");
        engine::log::infof("Inventory retrieved. You have {} items.", r.inventory.size());
        engine::log::infof("You have {} Points.", pt == r.virtualCurrency.end() ? 0 : pt->second);
        // Stored before UnlockUI(), which searches it for the badge. After a failed request
        // neither step runs and the button keeps its state.
        me->inventory = r.inventory;
        me->UnlockUI();
      },
      [](const BackendError& e) { engine::log::error(e.GenerateErrorReport()); });
}

// Sets the flag but never clears it, so a redemption confirmed by the server still counts when the
// stored inventory was fetched earlier and lacks the badge.
void ReferralCodeDemo::SearchForReferralBadge() {
  for (const ItemInstance& i : inventory)
    if (i.itemId == badgeName) wasReferralBageFound = true;
}

void ReferralCodeDemo::UnlockUI() {
  SearchForReferralBadge();
  if (wasReferralBageFound) HideRedeemGroup();
  else ShowRedeemGroup();
  if (engine::Button* b = redeem.get()) b->setInteractable(true);
}

void ReferralCodeDemo::LockUI() {
  if (engine::Button* b = redeem.get()) b->setInteractable(false);
}

void ReferralCodeDemo::ShowRedeemGroup() {
  if (engine::GameObject* g = redeemGroup.get()) g->setActive(true);
}

void ReferralCodeDemo::HideRedeemGroup() {
  if (engine::GameObject* g = redeemGroup.get()) g->setActive(false);
}

// The routine gets the number of its message and clears the text only while that number is the
// latest. With messages at 0 s and 2 s, the first routine wakes at 3 s, finds 1 instead of 2 and
// leaves the text; the second clears it at 5 s.
void ReferralCodeDemo::ShowError(const std::string& pMessage) {
  if (engine::Text* t = errorMsg.get()) t->setText(pMessage);
  startRoutine(ClearErrorAfter(++miErrorShown));
}

engine::Routine ReferralCodeDemo::ClearErrorAfter(uint64_t pShown) {
  co_await engine::waitRealSeconds(3);
  // A newer message replaces an older one and keeps its own 3 s.
  if (pShown == miErrorShown)
    if (engine::Text* t = errorMsg.get()) t->setText("");
}

void ReferralCodeDemo::OnRedeemClicked() {
  std::string code = inputReferralCode ? inputReferralCode->text() : std::string();
  if (!IsReferralCodeFormat(code)) {
    ShowError("*A referral code has 16 characters: digits and letters A to F.");
    engine::log::infof("Referral code refused before sending: \"{}\" is not 16 hexadecimal characters", code.substr(0, 40));
    return;
  }
  if (!BackendClient::shared().loggedIn()) {
    ShowError("*No connection. Please try again.");
    return;
  }
  // Ignores further clicks while a request is pending. Both callbacks reset the flag, so a refused
  // or failed attempt can be repeated.
  if (mbRedeemInFlight) return;
  mbRedeemInFlight = true;
  engine::log::info("REDEEMING...");
  engine::Ref<ReferralCodeDemo> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "RedeemReferral", json{{"referralCode", code}}, true,
      [self](const ExecuteCloudScriptResult& r) {
        ReferralCodeDemo* me = self.get();
        if (!me) return;
        me->mbRedeemInFlight = false;
        ActionResponse action;
        std::string why;
        // The same reply is read twice: as an ActionResponse for its message, which may be absent,
        // and as ResponseData for the verdict, without which the handler stops.
        const bool hasAction = ReadRecord(r.functionResult, action, why);
        if (hasAction) me->ShowError(action.response);
        ResponseData d;
        if (!ReadRecord(r.functionResult, d, why)) {
          engine::log::errorf("RedeemReferral: unreadable reply ({})", why);
          me->ShowError("*The server's answer could not be read. Please try again.");
          return;
        }
        engine::log::infof("{}", d.success ? "True" : "False");
        if (d.success) {
          engine::log::info("SUCCESS!...\nYou Just Recieved:");
          me->SearchForReferralBadge();
          // Set directly, because the stored inventory dates from before the redemption and the
          // search above may not find the badge.
          me->wasReferralBageFound = true;
          me->HideRedeemGroup();
          if (PlayfabGameController* c = PlayfabGameController::Instance.get()) {
            c->GetPoint();
            c->ShowPanel("ReferralPanel", false);
            c->ShowPanel("redeemedReferralPanel", true);
            if (hasAction) SetTextIn(me->redeemedReferralPanel.get(), "RedeemedText", action.response);
          }
          for (const LogStatement& l : r.logs) engine::log::info(l.message);
        } else {
          // Replaces a message shown from the ActionResponse above, since the later ShowError()
          // call wins.
          me->ShowError(d.data);
        }
      },
      [self](const BackendError& e) {
        ReferralCodeDemo* me = self.get();
        if (!me) return;
        me->mbRedeemInFlight = false;
        engine::log::error(e.GenerateErrorReport());
      });
}

void ReferralCodeDemo::CopyToClipBoard() {
  if (referralCode.empty()) {
    engine::log::info("CopyToClipBoard: no referral code before signing in");
    return;
  }
  engine::platform::copyToClipboard(InvitationText(referralCode));
}
