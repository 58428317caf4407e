// Everything of the action framework in one include.
#pragma once

#include "actions/action.h"
#include "actions/action_set.h"
#include "actions/composite.h"
#include "actions/ease.h"
#include "actions/image_color.h"
#include "actions/item_color.h"
#include "actions/material.h"
#include "actions/move.h"
#include "actions/rect_actions.h"
#include "actions/rotate_scale.h"
#include "actions/timing.h"
#include "actions/vertex_color.h"
