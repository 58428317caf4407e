#include "gameplay/cosmetics/scene_effects.h"

#include "engine/core/object.h"
#include "gameplay/cosmetics/particle_handler.h"
#include "gameplay/data_handler.h"
#include "gameplay/modes/game_mode_handler.h"

namespace {
// Switching an effect object off and on replays its look from the start.
void Replay(const engine::ObjectRef& effect) {
  if (!effect) return;
  effect->setActive(false);
  effect->setActive(true);
}
}  // namespace

void SceneEffects::update() {
  ParticleHandler* particles = ParticleHandler::_instance.get();
  GameModeHandler* mode = GameModeHandler::_instance.get();
  DataHandler* data = DataHandler::_instance.get();
  if (!particles || !mode || !data) return;

  const bool onFire = mode->miRefCombo > 3;
  if (onFire && !mbFireLit) particles->AddFireParticle();
  mbFireLit = onFire;  // the streak's reset puts the fire out itself

  const int goals = data->_GoalsMadeText();
  if (goals > miLastGoals) {
    Replay(particles->_GoRingflamePArticle);  // the ball handler puts it out 0.4 s later
    if (data->_iComboRef >= 2) Replay(particles->_GoGoalBlastOnCombo);
  }
  miLastGoals = goals;

  if (mode->miBonusRef > miLastBonus) Replay(particles->_GoBonusParticle);
  miLastBonus = mode->miBonusRef;
}
