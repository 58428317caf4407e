// Enumerations and callback types shared by the GUI framework: item kinds, animation state
// names, screen orientation.
#pragma once

#include <functional>
#include <string_view>

// A completion action without arguments.
using Action = std::function<void()>;

enum class eGUI_ITEM_TYPE : int {
  Panel = 0,
  Button = 1,
  Text = 2,
  Image = 3,
  RawImage = 4,
  Slider = 5,
  ScrollBar = 6,
  Toggle = 7,
  InputField = 8,
  ScrollView = 9,
};

// Named looks of an element; PT = portrait, LS = landscape.
enum class eAnimatedStateType : int {
  None = 0,
  PTPreEnter = 1,
  PTPostEnter = 2,
  PTPostExit = 3,
  LSPreEnter = 4,
  LSPostEnter = 5,
  LSPostExit = 6,
  ExtraState1 = 7,
  ExtraState2 = 8,
  ExtraState3 = 9,
  ExtraState4 = 10,
  ExtraState5 = 11,
  ExtraState6 = 12,
};

enum class eGUIOrientation : int { Portrait = 0, LandScape = 1 };

// The enumeration name of a state ("PTPostEnter"); "Unknown" outside the range.
std::string_view EnumName(eAnimatedStateType pType);
// The state of that name; false when there is none.
bool ParseAnimatedStateType(std::string_view pName, eAnimatedStateType& pOut);
std::string_view EnumName(eGUI_ITEM_TYPE pType);
