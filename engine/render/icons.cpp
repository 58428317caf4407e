/*
 * Turns an icon name into a shape and a rotation through one constant table. Several names may
 * share a shape, and the four arrow directions are one shape stored with different quarter-turns.
 * iconShape scans the table from the top and compares whole strings, so lookup is case-sensitive
 * and needs no setup.
 */
#include "engine/render/icons.h"

namespace engine::render {
namespace {

struct Entry {
  std::string_view name;
  IconShape shape;
};

// An entry that gives just a shape keeps IconShape's defaults of no turn and no mirroring. The
// arrow points right at 0 turns, so counter-clockwise steps give 1 for up, 2 for left and 3 for
// down.
constexpr Entry kIcons[] = {
    {"circle", {UiShape::Ellipse}},
    {"disc", {UiShape::Ellipse}},
    {"dot", {UiShape::Ellipse}},
    {"ring", {UiShape::Ring}},
    {"triangle", {UiShape::Triangle}},
    {"check", {UiShape::Check}},
    {"tick", {UiShape::Check}},
    {"ok", {UiShape::Check}},
    {"cross", {UiShape::Cross}},
    {"close", {UiShape::Cross}},
    {"x", {UiShape::Cross}},
    {"plus", {UiShape::Plus}},
    {"add", {UiShape::Plus}},
    {"star", {UiShape::Star}},
    {"heart", {UiShape::Heart}},
    {"life", {UiShape::Heart}},
    {"pause", {UiShape::Pause}},
    {"play", {UiShape::Play}},
    {"resume", {UiShape::Play}},
    {"gear", {UiShape::Gear}},
    {"settings", {UiShape::Gear}},
    {"arrow", {UiShape::Arrow}},
    {"arrow_right", {UiShape::Arrow}},
    {"next", {UiShape::Arrow}},
    {"forward", {UiShape::Arrow}},
    {"back", {UiShape::Arrow, 2}},
    {"arrow_left", {UiShape::Arrow, 2}},
    {"previous", {UiShape::Arrow, 2}},
    {"arrow_up", {UiShape::Arrow, 1}},
    {"up", {UiShape::Arrow, 1}},
    {"arrow_down", {UiShape::Arrow, 3}},
    {"down", {UiShape::Arrow, 3}},
    {"coin", {UiShape::Coin}},
    {"coins", {UiShape::Coin}},
    {"sats", {UiShape::Coin}},
    {"lock", {UiShape::Lock}},
    {"locked", {UiShape::Lock}},
    {"home", {UiShape::Home}},
    {"menu", {UiShape::Home}},
    {"sound", {UiShape::Sound}},
    {"music", {UiShape::Sound}},
    {"volume", {UiShape::Sound}},
    {"trophy", {UiShape::Trophy}},
    {"leaderboard", {UiShape::Trophy}},
    {"cup", {UiShape::Trophy}},
    {"gift", {UiShape::Gift}},
    {"reward", {UiShape::Gift}},
    {"bonus", {UiShape::Gift}},
};

}  // namespace

bool iconShape(std::string_view name, IconShape& out) {
  for (const Entry& e : kIcons)
    if (e.name == name) {
      out = e.shape;
      return true;
    }
  // Written on a miss too, so a caller that reuses one variable does not keep the previous icon.
  out = IconShape{};
  return false;
}

}  // namespace engine::render
