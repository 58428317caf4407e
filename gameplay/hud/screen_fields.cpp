/*
 * Reads a screen's own fields in two stages. Parsing checks every key and value against the table
 * and sorts them into element paths and string lists; the function it returns then applies them to
 * each screen instance that is built, resolving the paths within that instance.
 */
#include "gameplay/hud/screen_fields.h"

#include "engine/core/log.h"
#include "engine/ui/ui_fields.h"

#include <map>
#include <memory>

using json = nlohmann::json;
using F = engine::UiFields;

void LogMissingComponent(GUIItemsManager& pScreen, const std::string& pField, engine::GameObject& pElement) {
  engine::log::errorf("screen {}: field {}: element \"{}\" lacks the component the field needs",
                      pScreen.gameObject().name(), pField, pElement.name());
}

ScreenFieldsParser MakeScreenFieldsParser(std::vector<ScreenField> pFields) {
  // Shared because the parsed entries point into this vector: it must neither be copied nor die
  // while a parser or a loaded template still uses it.
  auto table = std::make_shared<std::vector<ScreenField>>(std::move(pFields));
  return [table](const json& pOwn, const std::string& pField, engine::UiLoadContext& ctx) {
    const F& f = ctx.fields;
    struct Element {
      const ScreenField* field;
      std::string path;
    };
    struct Strings {
      const ScreenField* field;
      std::vector<std::string> values;
    };
    std::vector<Element> elements;
    std::vector<Strings> strings;
    for (auto it = pOwn.begin(); it != pOwn.end(); ++it) {
      std::string name = F::join(pField, it.key());
      const ScreenField* field = nullptr;
      for (const ScreenField& candidate : *table)
        if (candidate.name == it.key()) field = &candidate;
      // fail has to leave this function, since field is dereferenced right after.
      if (!field) f.fail(name, "unknown field");
      if (field->setElement) {
        elements.push_back({field, ctx.path(*it, name)});
        continue;
      }
      const json& arr = f.array(*it, name);
      Strings s{field, {}};
      for (size_t i = 0; i < arr.size(); ++i) s.values.push_back(f.text(arr[i], F::index(name, i)));
      strings.push_back(std::move(s));
    }
    // Capturing table looks unused but keeps the field pointers valid after the parser itself is
    // gone.
    return [elements, strings, table](GUIItemsManager& screen, engine::UiInstanceContext& ictx) {
      for (const Element& e : elements)
        if (engine::GameObject* obj = ictx.resolve(e.path)) e.field->setElement(screen, *obj);
      for (const Strings& s : strings) s.field->setStrings(screen, s.values);
    };
  };
}
