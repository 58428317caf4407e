/*
 * Enters the credits page and returns to the main menu by button or back key.
 */
#include "screens/credits_page.h"

#include "screens/screen_hooks.h"

void CreditsPage::start() { BeginEntry(nullptr); }

void CreditsPage::OnItem(const std::string& pName) {
  if (pName == "Back") BackToMenu();
}

// The key is ignored while the buttons are not interactable.
void CreditsPage::OnBack() {
  if (_IsButtonInteractable) BackToMenu();
}

void CreditsPage::BackToMenu() { Leave("MainMenu_Android", Hooks().MainScreenManager(), 0, true); }
