// Reading a screen class's own template fields ("screen": {"class": ..., "_TeScore": "Top/Score"}):
// each field names an element below the screen root whose component (a text, an image, a curve
// animation) or object the class keeps, or holds a list of strings. Unknown fields, bad paths
// and wrong value types fail the template load naming the field.
#pragma once

#include "gui/gui_items_manager.h"
#include "gui/gui_template_kinds.h"

#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <functional>
#include <string>
#include <vector>

struct ScreenField {
  std::string name;
  // Element fields: called with the element (never null) when an instance is built.
  std::function<void(GUIItemsManager&, engine::GameObject&)> setElement;
  // String-list fields.
  std::function<void(GUIItemsManager&, const std::vector<std::string>&)> setStrings;
};

ScreenFieldsParser MakeScreenFieldsParser(std::vector<ScreenField> pFields);
void LogMissingComponent(GUIItemsManager& pScreen, const std::string& pField, engine::GameObject& pElement);
// A field holding the component C of the named element (logged when the element lacks it).
template <typename S, typename C>
ScreenField ComponentField(const char* pName, engine::Ref<C> S::*pMember) {
  std::string name = pName;
  return ScreenField{name,
                     [pMember, name](GUIItemsManager& screen, engine::GameObject& element) {
                       auto* s = dynamic_cast<S*>(&screen);
                       if (!s) return;
                       C* c = element.getComponent<C>();
                       if (!c) LogMissingComponent(screen, name, element);
                       s->*pMember = c;
                     },
                     nullptr};
}

template <typename S>
ScreenField ObjectField(const char* pName, engine::ObjectRef S::*pMember) {
  return ScreenField{pName,
                     [pMember](GUIItemsManager& screen, engine::GameObject& element) {
                       if (auto* s = dynamic_cast<S*>(&screen)) s->*pMember = &element;
                     },
                     nullptr};
}

template <typename S>
ScreenField StringsField(const char* pName, std::vector<std::string> S::*pMember) {
  return ScreenField{pName, nullptr, [pMember](GUIItemsManager& screen, const std::vector<std::string>& v) {
                       if (auto* s = dynamic_cast<S*>(&screen)) s->*pMember = v;
                     }};
}

