/*
 * Moves the quick-shot bar towards a target, then drains it to zero and removes its own object.
 * Time spent outside GamePlay or in a pause does not count, so the player loses none of the
 * window. The fill left on the image is what ScoreBasedOnCombo tests for the bonus.
 */
#include "gameplay/modes/quick_shot_fill.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "gameplay/data_handler.h"
#include "gameplay/modes/game_mode_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"

void QuickShotFill::CFillProgressAmountTo(engine::Image* image, float targetValue, float speed) {
  mProgressImage = image;
  mTargetValue = targetValue;
  mSpeed = speed;
  mCurrentValue = image ? image->fillAmount() : 0.0f;
}

void QuickShotFill::update() {
  BBGameManager* gm = BBGameManager::sInstance.get();
  GameModeHandler* mode = GameModeHandler::_instance.get();
  if (!gm || gm->_eGameState != eGameState::GamePlay || (mode && mode->IsInPause)) return;
  engine::Image* image = mProgressImage.get();
  if (!image) {
    world().destroy(&gameObject());
    return;
  }
  mCurrentValue = engine::moveTowards(mCurrentValue, mTargetValue, mSpeed * world().time().deltaTime());
  image->setFillAmount(mCurrentValue);
  if (!engine::approximately(mCurrentValue, mTargetValue)) return;
  mCurrentValue = mTargetValue;
  image->setFillAmount(mCurrentValue);
  if (image->fillAmount() != 0) {
    const DataHandler* data = DataHandler::_instance.get();
    const float window = data ? data->_fFillBarReduceTime : 0.6f;
    mTargetValue = 0;
    // The speed that empties the bar in exactly the window: a full bar and 0.5 seconds give 2 per
    // second. A window of zero or less would divide badly, so the bar then takes one second.
    mSpeed = window > 0 ? image->fillAmount() / window : image->fillAmount();
    return;
  }
  if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Get()) screen->SetQuickBar(false);
  world().destroy(&gameObject());
}
