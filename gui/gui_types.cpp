/*
 * Converts the GUI enumerations to their names and back through two tables indexed by enumerator
 * value. An entry's position is its value, so both tables must keep the order of the enums in
 * gui_types.h.
 */
#include "gui/gui_types.h"

namespace {
constexpr std::string_view kStateNames[] = {
    "None",        "PTPreEnter",  "PTPostEnter", "PTPostExit",  "LSPreEnter",  "LSPostEnter", "LSPostExit",
    "ExtraState1", "ExtraState2", "ExtraState3", "ExtraState4", "ExtraState5", "ExtraState6",
};
constexpr std::string_view kItemNames[] = {
    "Panel", "Button", "Text", "Image", "RawImage", "Slider", "ScrollBar", "Toggle", "InputField", "ScrollView",
};
}  // namespace

std::string_view EnumName(eAnimatedStateType pType) {
  // A negative value becomes a huge index here, so one comparison covers both ends of the range.
  auto i = static_cast<size_t>(pType);
  return i < std::size(kStateNames) ? kStateNames[i] : std::string_view("Unknown");
}

bool ParseAnimatedStateType(std::string_view pName, eAnimatedStateType& pOut) {
  for (size_t i = 0; i < std::size(kStateNames); ++i)
    if (kStateNames[i] == pName) {
      pOut = static_cast<eAnimatedStateType>(i);
      return true;
    }
  // pOut is left untouched when no name matches.
  return false;
}

std::string_view EnumName(eGUI_ITEM_TYPE pType) {
  auto i = static_cast<size_t>(pType);
  return i < std::size(kItemNames) ? kItemNames[i] : std::string_view("Unknown");
}
