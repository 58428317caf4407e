// ReferralCodeDemo: the player's own referral code (their backend player id) and the one-time
// entry of a friend's code. The server's "RedeemReferral" judges the code; the entry stays
// hidden for good once the backend inventory holds the badge item "referralBadge".
#pragma once

#include "online/backend_records.h"

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class InputField;
class Text;
}  // namespace engine

class ReferralCodeDemo : public engine::Component {
 public:
  engine::Ref<engine::Button> redeem;
  engine::ObjectRef redeemedReferralPanel;
  engine::Ref<engine::InputField> inputReferralCode;
  engine::Ref<engine::Text> myReferralCode;
  engine::ObjectRef redeemGroup;
  engine::Ref<engine::Text> errorMsg;

  std::string referralCode;
  std::string badgeName = "referralBadge";
  std::vector<ItemInstance> inventory;
  bool wasReferralBageFound = false;

  void start() override;
  void OnLoginCallback(const LoginResult& pResult);
  void OnRedeemClicked();
  void GetInventory();
  void SearchForReferralBadge();
  void UnlockUI();
  void LockUI();
  void ShowRedeemGroup();
  void HideRedeemGroup();
  void ShowError(const std::string& pMessage);
  void CopyToClipBoard();

 private:
  engine::Routine ClearErrorAfter(uint64_t pShown);
  uint64_t miErrorShown = 0;
  bool mbRedeemInFlight = false;
};

// A referral code as the game sends it: 16 hexadecimal characters.
bool IsReferralCodeFormat(const std::string& pCode);
// The invitation text of a share and of the clipboard copy.
std::string InvitationText(const std::string& pCode);
