// Binds the HUD's calls (HudCalls) to the game manager, the game modes, the flick control, the
// and the object registry of the scene, through their static instances, so that
// each call reaches the live component of the scene in play.
#pragma once

void LinkHudCallsToGame();
