// The GUI framework's part of the screen-template format (content/ui/FORMAT.md): the element keys
// "item", "animator", "animations" and "behaviours", the top-level "screen" naming the screen
// class, methods templates can bind to, and the registry of screen classes.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/ui_template.h"

#include <functional>
#include <string>

class GUIItemsManager;

// Adds the keys and methods to the template registry (once; later calls do nothing).
void RegisterGuiTemplateKinds();

// Attaches a screen class to a screen's root.
using ScreenClassFactory = std::function<GUIItemsManager*(engine::GameObject& pRoot)>;
// Reads a class's own template fields (every member of "screen" besides "class" and the
// GUIItemsManager fields); throws through ctx.fields on bad input; returns what to apply to each
// instance once the tree is built.
using ScreenFieldsParser = std::function<std::function<void(GUIItemsManager&, engine::UiInstanceContext&)>(
    const nlohmann::json& pFields, const std::string& pField, engine::UiLoadContext& ctx)>;

// Registers a screen class by name. Templates naming a class must be loaded after it is registered.
void RegisterScreenClass(const std::string& pName, ScreenClassFactory pFactory, ScreenFieldsParser pFields = nullptr);
bool HasScreenClass(const std::string& pName);

template <typename T>
void RegisterScreenClass(const std::string& pName, ScreenFieldsParser pFields = nullptr) {
  RegisterScreenClass(pName, [](engine::GameObject& root) -> GUIItemsManager* { return root.addComponent<T>(); },
                      std::move(pFields));
}
