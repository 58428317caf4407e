/*
 * Keeps the header's name and balances current by polling on two repeating timers while the
 * component is enabled. The name timer looks for a stored display name, and on finding one it
 * shows the name, stops itself and brings up the tournament chip. The balance timer runs on until
 * onDisable, which cancels both and hides the chip, so the next onEnable starts the search afresh.
 */
#include "online/main_menu_leaderboard.h"

#include "online/playfab_game_controller.h"
#include "online/tournament.h"

#include "gameplay/pref_keys.h"

#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/platform/services.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <cmath>

using json = nlohmann::json;

// Infinity, NaN and both zeros give "0". 12.5 prints as "12.5" at once, while a value that prints
// as "1e-07" goes on to FormatKelvet.
std::string KelvetDefaultText(float pValue) {
  if (!std::isfinite(pValue) || pValue == 0) return "0";
  std::string s = fmt::format("{}", pValue);
  if (s.find_first_of("eE") == std::string::npos) return s;
  // Very small or very large: the same digits written out, trailing zeros dropped.
  s = FormatKelvet(pValue, 6);
  return s == "-0" ? "0" : s;
}

void MainMenuLeaderboard::onEnable() {
  world().prefs().setInt(PrefKeys::isTournamentClicked, 0);
  mbNameShown = false;
  engine::Ref<MainMenuLeaderboard> self(this);
  // First look after half a second, then ten times a second until CheckDisplayName cancels it.
  mNameCheck = invokeRepeating(0.5, 0.1, [self] {
    if (MainMenuLeaderboard* me = self.get()) me->CheckDisplayName();
  });
  mBalances = invokeRepeating(0.25, 1.0, [self] {
    if (MainMenuLeaderboard* me = self.get()) me->UpdateSatsKelvet();
  });
}

void MainMenuLeaderboard::onDisable() {
  // Shown again, it starts over; nothing of this showing keeps running while hidden.
  cancelInvoke(mNameCheck);
  cancelInvoke(mBalances);
  mNameCheck = mBalances = 0;
  ShowTournamentChip(false);
}

// The chip belongs to fetchBalance, so without that instance or its button this does nothing.
void MainMenuLeaderboard::ShowTournamentChip(bool pShown) {
  if (fetchBalance* f = fetchBalance::instance.get())
    if (engine::GameObject* btn = f->LeaderboardTimerBtn.get()) btn->setActive(pShown);
}

void MainMenuLeaderboard::CheckDisplayName() {
  const std::string name = world().prefs().getString(PrefKeys::DisplayName);
  if (name.empty()) return;
  if (engine::Text* t = userProfileName.get()) t->setText(HeaderNameText(name));
  cancelInvoke(mNameCheck);
  mNameCheck = 0;
  mbNameShown = true;
  ShowTournamentChip(true);
}

void MainMenuLeaderboard::UpdateSatsKelvet() {
  const float kelvet = world().prefs().getFloat(PrefKeys::kelvet);
  if (engine::Text* t = txt_kelvet.get()) t->setText(KelvetDefaultText(kelvet) + " kelvet");
  // Kelvet comes from the stored prefs but sats from the live controller, so without a controller
  // the header reads "0 sats".
  const PlayfabGameController* c = PlayfabGameController::Instance.get();
  if (engine::Text* t = txt_sats.get()) t->setText(std::to_string(c ? c->Totalsats : 0) + " sats");
}

void MainMenuLeaderboard::OpenTournament() {
  if (MyLeaderboardManager* m = MyLeaderboardManager::instance.get()) m->OpenTournament();
}

void MainMenuLeaderboard::OpenURL(const std::string& pUrl) {
  if (!pUrl.empty()) engine::platform::openInBrowser(pUrl);
}

json MainMenuLeaderboard::Report() const {
  auto text = [](const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string(); };
  bool chip = false, animating = false;
  if (fetchBalance* f = fetchBalance::instance.get()) {
    // Counts the chip as shown only if its parents are active too.
    if (engine::GameObject* btn = f->LeaderboardTimerBtn.get()) chip = btn->activeInHierarchy();
    if (engine::Component* a = f->anim.get()) animating = a->isActiveAndEnabled();
  }
  return json{{"name", text(userProfileName)},
              {"kelvet", text(txt_kelvet)},
              {"sats", text(txt_sats)},
              {"name_found", mbNameShown},
              {"tournament_chip", chip},
              {"kelvet_animating", animating}};
}
