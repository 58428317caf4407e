// ScreenFields<T>: the table of a screen class's own template fields ("screen": {"_TeScore":
// "Panel/Score", ...}). Element paths become references to a component of the element (or to
// the element itself); colours, texts and sprite sets are plain values. Unknown fields and
// paths to no element fail the load with one line naming file and field; a path whose element
// lacks the expected component is noted on the screen (HoopScreen::UnresolvedFields) and logged.
#pragma once

#include "screens/hoop_screen.h"

#include "gui/gui_template_kinds.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/model_view.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_color.h"
#include "engine/ui/ui_template.h"

#include <functional>
#include <string>
#include <vector>

// Each builder method adds one Entry whose Parse runs while the template loads: it checks the JSON
// and returns an Apply. The Apply runs later on a screen instance and only writes the member and
// notes the field. Everything an Apply needs is captured by value, so it depends neither on the
// JSON nor on this table still being there. The methods return the table itself, so calls can be
// chained.
template <typename T>
class ScreenFields {
 public:
  using Apply = std::function<void(T&, engine::UiInstanceContext&)>;
  using Parse = std::function<Apply(const nlohmann::json&, const std::string&, engine::UiLoadContext&)>;

  // A component C on the element at the path.
  template <typename C>
  ScreenFields& ref(const char* name, engine::Ref<C> T::*member) {
    // Copied into a string because the lambdas run long after this call and must not depend on the
    // caller's pointer.
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      // The path is read at load, where a failure can name the field; the element is looked up
      // only in the Apply, since it belongs to one instance of the template.
      std::string path = ctx.path(v, field);
      return Apply([key, member, path](T& screen, engine::UiInstanceContext& ictx) {
        engine::GameObject* o = ictx.resolve(path);
        // An unresolved element and an element without a C both end as null here, and take the
        // same route below.
        C* c = o ? o->getComponent<C>() : nullptr;
        // Written even when null, so code that uses the member must test the reference; a missing
        // component does not stop the other fields from being applied.
        screen.*member = c;
        if (!c) engine::log::errorf("{}: field {}: the element at \"{}\" lacks the component it needs", screen.ScreenName(), key, path);
        screen.NoteField(key, c != nullptr);
      });
    });
  }

  // The element at the path itself.
  ScreenFields& object(const char* name, engine::ObjectRef T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      std::string path = ctx.path(v, field);
      return Apply([key, member, path](T& screen, engine::UiInstanceContext& ictx) {
        // No component is looked up here, so the note below depends only on whether the path
        // resolved in this instance.
        engine::GameObject* o = ictx.resolve(path);
        screen.*member = o;
        screen.NoteField(key, o != nullptr);
      });
    });
  }

  ScreenFields& color(const char* name, engine::Color T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      // The colour is parsed once; each Apply copies the finished value and needs nothing from the
      // instance, which is why it can note the field as found without a test.
      engine::Color c = ctx.fields.color(v, field);
      return Apply([key, member, c](T& screen, engine::UiInstanceContext&) {
        screen.*member = c;
        screen.NoteField(key, true);
      });
    });
  }

  ScreenFields& text(const char* name, std::string T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      // Read at load like the colours: the Apply holds its own copy of the string.
      std::string s = ctx.fields.text(v, field);
      return Apply([key, member, s](T& screen, engine::UiInstanceContext&) {
        screen.*member = s;
        screen.NoteField(key, true);
      });
    });
  }

  // A list of element paths: the component C of each element, in order.
  template <typename C>
  ScreenFields& refs(const char* name, std::vector<engine::Ref<C>> T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      const nlohmann::json& list = ctx.fields.array(v, field);
      std::vector<std::string> paths;
      // Each entry gets its own indexed field name, so a failure points at the entry and not just
      // at the list.
      for (size_t i = 0; i < list.size(); ++i) paths.push_back(ctx.path(list[i], engine::UiFields::index(field, i)));
      return Apply([key, member, paths](T& screen, engine::UiInstanceContext& ictx) {
        // Built aside and moved in at the end, so a second Apply replaces the old list instead of
        // adding to it.
        std::vector<engine::Ref<C>> found;
        bool all = true;
        for (const std::string& path : paths) {
          engine::GameObject* o = ictx.resolve(path);
          C* c = o ? o->getComponent<C>() : nullptr;
          // One missing component marks the whole field as unresolved, but the loop goes on so
          // that each bad path gets its own log line.
          if (!c) {
            all = false;
            engine::log::errorf("{}: field {}: the element at \"{}\" lacks the component it needs", screen.ScreenName(),
                                key, path);
          }
          // The null is added too, which keeps positions equal to the template's: paths A, B, C
          // with no component on B give A, null, C. Code that indexes the list in step with other
          // data relies on this.
          found.emplace_back(c);
        }
        screen.*member = std::move(found);
        screen.NoteField(key, all);
      });
    });
  }
  // A list of whole numbers.
  ScreenFields& integers(const char* name, std::vector<int> T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      const nlohmann::json& list = ctx.fields.array(v, field);
      std::vector<int> values;
      // Every entry is checked as an integer at load, so the Apply only copies the finished list.
      for (size_t i = 0; i < list.size(); ++i) values.push_back(ctx.fields.integer(list[i], engine::UiFields::index(field, i)));
      return Apply([key, member, values](T& screen, engine::UiInstanceContext&) {
        screen.*member = values;
        screen.NoteField(key, true);
      });
    });
  }
  ScreenFields& number(const char* name, float T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      float n = ctx.fields.number(v, field);
      return Apply([key, member, n](T& screen, engine::UiInstanceContext&) {
        screen.*member = n;
        screen.NoteField(key, true);
      });
    });
  }
  // {"highlighted": "sprite", "pressed": ..., "selected": ..., "disabled": ...}
  ScreenFields& sprites(const char* name, engine::SpriteState T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      const engine::UiFields& f = ctx.fields;
      // Checked before the reads below because those fall back to a default: a misspelled key
      // would otherwise look just like a state that was left out.
      f.allowOnly(v, field, {"highlighted", "pressed", "selected", "disabled"});
      engine::SpriteState s;
      // A state the template leaves out gets an empty sprite name; all four members are set either
      // way, and the Apply replaces the whole SpriteState.
      s.highlightedSprite = f.text(v, field, "highlighted", "");
      s.pressedSprite = f.text(v, field, "pressed", "");
      s.selectedSprite = f.text(v, field, "selected", "");
      s.disabledSprite = f.text(v, field, "disabled", "");
      return Apply([key, member, s](T& screen, engine::UiInstanceContext&) {
        screen.*member = s;
        screen.NoteField(key, true);
      });
    });
  }

  // Any JSON value the class reads itself (records of the template); `read` may fail the load
  // through ctx.fields.
  using Read = std::function<void(T&, const nlohmann::json&)>;
  // The work is split by time: check runs at load and has the context to fail with, while read
  // runs for each screen and gets only the screen and the JSON. Whatever read takes for granted
  // about the value must therefore be verified in check. The check may be empty; read is called
  // without a test and must be set.
  ScreenFields& value(const char* name, std::function<void(const nlohmann::json&, const std::string&, engine::UiLoadContext&)> check,
                      Read read) {
    std::string key = name;
    return add(name, [key, check, read](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      if (check) check(v, field, ctx);
      // Captures a copy of the JSON value, because read runs after the template's document may be
      // gone.
      return Apply([key, read, v](T& screen, engine::UiInstanceContext&) {
        read(screen, v);
        screen.NoteField(key, true);
      });
    });
  }

  // A list of objects shown by model views: each entry "path:name" names the element with the
  // model view and an object of its models ("path" alone: the view's stage root). An entry
  // that finds nothing stays an empty reference (noted and logged).
  ScreenFields& models(const char* name, std::vector<engine::ObjectRef> T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      // Split and checked once at load; the models themselves can be looked up only when the
      // instance and its views exist.
      auto entries = ModelEntries(v, field, ctx);
      return Apply([key, member, entries](T& screen, engine::UiInstanceContext& ictx) {
        (screen.*member).clear();
        bool all = true;
        for (const auto& [path, object] : entries) {
          // May make the view build its stage, so applying this field can create objects and not
          // just find them.
          engine::GameObject* o = FindModel(ictx, path, object);
          if (!o) {
            all = false;
            engine::log::errorf("{}: field {}: no model object \"{}\" in the view at \"{}\"", screen.ScreenName(), key, object, path);
          }
          (screen.*member).emplace_back(o);
        }
        screen.NoteField(key, all);
      });
    });
  }

  // The same, each entry's component C.
  template <typename C>
  ScreenFields& models(const char* name, std::vector<engine::Ref<C>> T::*member) {
    std::string key = name;
    return add(name, [key, member](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
      auto entries = ModelEntries(v, field, ctx);
      // Works like the overload above, but an entry also counts as missing when the object is
      // found and has no C. Empty references keep their place in the list here too.
      return Apply([key, member, entries](T& screen, engine::UiInstanceContext& ictx) {
        (screen.*member).clear();
        bool all = true;
        for (const auto& [path, object] : entries) {
          engine::GameObject* o = FindModel(ictx, path, object);
          C* c = o ? o->getComponent<C>() : nullptr;
          if (!c) {
            all = false;
            engine::log::errorf("{}: field {}: no model \"{}\" with the component it needs in the view at \"{}\"", screen.ScreenName(), key, object, path);
          }
          (screen.*member).emplace_back(c);
        }
        screen.NoteField(key, all);
      });
    });
  }

  // Every field name of the table, in the order added.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(e.name);
    return out;
  }

  // Turns the table into the function that reads a screen's own fields. It works in two steps: the
  // outer function parses every key at load, the inner one applies the results to an instance.
  ScreenFieldsParser Parser() const {
    // The returned function owns this copy, so fields added to the table afterwards are not seen
    // by it.
    std::vector<Entry> entries = entries_;
    return [entries](const nlohmann::json& own, const std::string& field, engine::UiLoadContext& ctx) {
      std::vector<Apply> applies;
      for (auto it = own.begin(); it != own.end(); ++it) {
        const Entry* e = nullptr;
        // The search does not stop at the first match, so if a name were added twice the later
        // entry would be used.
        for (const Entry& candidate : entries)
          if (candidate.name == it.key()) e = &candidate;
        std::string f = engine::UiFields::join(field, it.key());
        // The next line dereferences e, so this relies on fail not returning.
        if (!e) ctx.fields.fail(f, "unknown field");
        applies.push_back(e->parse(*it, f, ctx));
      }
      // The applies run in the order the JSON object is iterated, which for nlohmann::json is
      // sorted by key and not the order of the table. A field's Apply must not count on another
      // field having been set before it.
      return std::function<void(GUIItemsManager&, engine::UiInstanceContext&)>(
          [applies](GUIItemsManager& m, engine::UiInstanceContext& ictx) {
            // A manager of another class is left untouched, without a log line or a note.
            T* screen = dynamic_cast<T*>(&m);
            if (!screen) return;
            for (const Apply& a : applies) a(*screen, ictx);
          });
    };
  }

 private:
  // Splits each entry at its first colon into an element path and an object name. The result keeps
  // the order of the list, which both models overloads pass on to the member.
  static std::vector<std::pair<std::string, std::string>> ModelEntries(const nlohmann::json& v, const std::string& field,
                                                                       engine::UiLoadContext& ctx) {
    const nlohmann::json& list = ctx.fields.array(v, field);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string f = engine::UiFields::index(field, i);
      const std::string entry = ctx.fields.text(list[i], f);
      const size_t colon = entry.find(':');
      // "Panel/View:Ball" gives the path "Panel/View" and the object "Ball". Without a colon, find
      // returns npos and substr takes the whole entry as the path, leaving the object empty.
      // "A:B:C" gives "A" and "B:C", so an object name may hold a colon but a path may not.
      std::string path = entry.substr(0, colon);
      std::string object = colon == std::string::npos ? "" : entry.substr(colon + 1);
      // Wrapped as JSON again so the path part passes through the same ctx.path reading as the
      // plain path fields.
      out.emplace_back(ctx.path(nlohmann::json(path), f), object);
    }
    return out;
  }
  static engine::GameObject* FindModel(engine::UiInstanceContext& ictx, const std::string& path, const std::string& object) {
    engine::GameObject* element = ictx.resolve(path);
    // A path that does not resolve and an element without a model view both return null, which the
    // callers log and keep as an empty reference.
    auto* view = element ? element->getComponent<engine::ModelView>() : nullptr;
    if (!view) return nullptr;
    // An empty name stands for the stage root, which ensureStage supplies; a name is searched for
    // inside the view.
    return object.empty() ? view->ensureStage() : view->find(object);
  }

  struct Entry {
    std::string name;
    Parse parse;
  };
  // Appends without looking for duplicates; Names and Parser both work from this order.
  ScreenFields& add(const char* name, Parse p) {
    entries_.push_back(Entry{name, std::move(p)});
    return *this;
  }
  std::vector<Entry> entries_;
};
