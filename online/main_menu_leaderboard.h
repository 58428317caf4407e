// The menu header's player card: the player's name (once one is stored on the device) and the two
// balances, refreshed once a second while the header is shown. Once the name is known it also
// brings up the tournament chip that fetchBalance keeps counting down.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {
class Text;
}

class MainMenuLeaderboard : public engine::Component {
 public:
  engine::Ref<engine::Text> userProfileName, txt_kelvet, txt_sats;
  engine::Ref<engine::Text> _menudaysText, _menuHoursText, _menuMinutesText, _menuSecondsText;

  void onEnable() override;
  void onDisable() override;

  void UpdateSatsKelvet();
  void OpenTournament();
  // A web address given by the button.
  void OpenURL(const std::string& pUrl);
  // Kept for the buttons of older headers; they do nothing.
  void OpenConversion() {}
  void OpenWithdrawal() {}
  void OpenShareEarn() {}
  void OpenInviteEarn() {}
  void OpenWheel() {}

  // The stored name has been found and shown (the tournament chip may show from then on).
  bool NameShown() const { return mbNameShown; }
  nlohmann::json Report() const;

 private:
  void CheckDisplayName();
  void ShowTournamentChip(bool pShown);

  engine::TimerId mNameCheck = 0;
  engine::TimerId mBalances = 0;
  bool mbNameShown = false;
};

// The token balance as the header shows it: the shortest form that reads back as the same float
// ("12.5", "0", "1234.56"), never in exponent form.
std::string KelvetDefaultText(float pValue);
