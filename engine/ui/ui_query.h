// Queries over what the player sees, for scripted play and tools: find the UI item of a given
// object name that a player could click right now, and click it.
//
// Clickable means: the object is active, carries an enabled click handler (button, toggle,
// input field, pointer events), sits under an enabled canvas with every canvas group above it
// interactable, blocking raycasts and not fully transparent, its own control (if any) is
// interactable, at least one graphic on it or below it is drawn, and its rect overlaps the
// screen. Of several such objects the topmost (drawn last) wins.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class World;

GameObject* findClickableByName(World& world, std::string_view name, std::string* whyNot = nullptr);
// Clicks it through the event system (selection, press, release, click); false with a one-line
// reason when there is no such item.
bool clickByName(World& world, std::string_view name, std::string& error);

}  // namespace engine
