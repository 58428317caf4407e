// What the GUI framework asks of the game (GUIGameHooks), answered by the HUD: play runs while
// the game state is GamePlay and the modes are not paused; the quick-shot bar drains over the
// data store's window and hides through the gameplay screen.
#pragma once

// Installs the HUD's answers (once; later calls keep the same hooks installed).
void InstallHudGuiHooks();
