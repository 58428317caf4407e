/*
 * Holds the game at the tap screen until play is requested. The button, the back key and outside
 * callers all end in LoadGameplay, whose flag lets one request through.
 */
#include "gameplay/hud/tap_to_play.h"

#include "gameplay/hud/hud_calls.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/gui_item.h"

#include "engine/core/world.h"

engine::Ref<TapToPlay> TapToPlay::instance;

TapToPlay::TapToPlay() { instance = this; }

void TapToPlay::start() {
  BeginEntry(nullptr);
  BeginEntry([] {});
  if (SoundHandler* s = SoundHandler::instance.get()) s->PlayBackGroundMusic(ePlayBackground::Gameplay);
  HudCalls::EnablePlayerWalking();
}

void TapToPlay::update() {
  GuiItemsManagerExtended::update();
  // The back key starts play as the button does, whether or not the entry still runs.
  if (world().input().backPressed()) LoadGameplay();
}

void TapToPlay::OnSelectedEvent(GUIItem* pItem) {
  // Taps during an animation are dropped; the back key in update has no such check.
  if (!pItem || IsAnimating()) return;
  if (pItem->gameObject().name() == "Tap To Play") LoadGameplay();
}

void TapToPlay::LoadGameplay() {
  if (mbGameplayRequested) return;
  mbGameplayRequested = true;
  HudCalls::LoadLevelOnTapToPlay();
}
