// Components the scene places without behaviour of their own: the screen-touch effect's
// anchor and the score object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class ScreenTouchEffect : public engine::Component {
 public:
  engine::ObjectRef _GoToTranform;
};

class BBScoreHandler : public engine::Component {};
