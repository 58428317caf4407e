/*
 * Builds the online panels from JSON templates, ties button clicks to actions by name and swaps
 * element rects when the screen turns. InstantiateOnlinePanel takes a template from a process-wide
 * cache, loading it on first use, and puts an OnlinePanel on the new root, which wires the buttons
 * below it. A click looks its action up in one shared table at that moment, so actions may be
 * registered before or after the panels are built. The "landscape" key adds an OrientationRect to
 * its element, which compares the screen's shape with the applied one in lateUpdate.
 */
#include "online/online_panels.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_template.h"

#include <map>
#include <memory>

using json = nlohmann::json;

namespace OnlineActions {
namespace {
std::map<std::string, Action>& Table() {
  static std::map<std::string, Action> t;
  return t;
}
}  // namespace

// Assigning through the map replaces an earlier action of the same name, so registering the whole
// set again still leaves one action per name.
void Register(const std::string& name, Action action) { Table()[name] = std::move(action); }

bool Has(const std::string& name) { return Table().count(name) != 0; }

bool Run(const std::string& name, engine::GameObject& button) {
  // The full name is tried first, so an action registered as "VisitUrl2" would win over
  // "VisitUrl". For "VisitUrl12" both digits are dropped before the second lookup.
  auto it = Table().find(name);
  if (it == Table().end()) {
    // "VisitUrl2" runs "VisitUrl": a trailing number tells buttons of one operation apart.
    std::string base = name;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    if (base != name) it = Table().find(base);
  }
  if (it == Table().end()) {
    engine::log::warningf("Online: no action for the button \"{}\"", name);
    return false;
  }
  it->second(button);
  return true;
}
}  // namespace OnlineActions

namespace {

bool Landscape(engine::World& w) { return w.input().screenWidth() > w.input().screenHeight(); }

}  // namespace

// Has to run before the first Apply, which would otherwise write unset portrait values over the
// template's rect. Only the x scale is kept, so the portrait scale is taken to be the same in x
// and y.
void OrientationRect::awake() {
  if (auto* rt = gameObject().getComponent<engine::RectTransform>()) {
    ptAnchorMin_ = rt->anchorMin();
    ptAnchorMax_ = rt->anchorMax();
    ptPivot_ = rt->pivot();
    ptSize_ = rt->sizeDelta();
    ptPosition_ = rt->anchoredPosition3D();
    ptScale_ = gameObject().transform().localScale().x;
  }
}

// Without force it returns unless the orientation changed, so the rect is not rewritten every
// frame. A square screen counts as portrait: 1080 by 1080 is not wider than high, so want is 0.
void OrientationRect::Apply(bool force) {
  const int want = Landscape(world()) ? 1 : 0;
  if (!force && want == applied_) return;
  applied_ = want;
  auto* rt = gameObject().getComponent<engine::RectTransform>();
  if (!rt) return;
  if (want == 1) {
    rt->setAnchors(lsAnchorMin, lsAnchorMax);
    rt->setPivot(lsPivot);
    rt->setSizeDelta(lsSize);
    rt->setAnchoredPosition3D(lsPosition);
    gameObject().transform().setLocalScale({lsScale, lsScale, 1});
  } else {
    rt->setAnchors(ptAnchorMin_, ptAnchorMax_);
    rt->setPivot(ptPivot_);
    rt->setSizeDelta(ptSize_);
    rt->setAnchoredPosition3D(ptPosition_);
    gameObject().transform().setLocalScale({ptScale_, ptScale_, 1});
  }
}

void OnlinePanel::awake() { WireButtons(); }

// May be called again after rows were added: buttons already in wired_ are skipped, since a second
// onClick handler would run the action twice per click.
void OnlinePanel::WireButtons() {
  std::vector<engine::Button*> buttons;
  gameObject().getComponentsInChildren<engine::Button>(buttons, true);
  for (engine::Button* b : buttons) {
    bool seen = false;
    for (auto& w : wired_)
      if (w.get() == b) seen = true;
    if (seen) continue;
    wired_.emplace_back(b);
    if (engine::Transform* up = b->gameObject().transform().parent())
      if (auto* outer = up->gameObject().getComponent<engine::Button>()) {
        aliases_.emplace_back(engine::Ref<engine::Component>(b), engine::Ref<engine::Component>(outer));
        b->setInteractable(outer->interactable());
      }
    // The handler holds a Ref and reads the object's name at click time, so a destroyed button
    // does nothing and a renamed one runs the action of its new name.
    engine::Ref<engine::GameObject> obj(&b->gameObject());
    b->onClick.add([obj] {
      if (engine::GameObject* o = obj.get()) OnlineActions::Run(o->name(), *o);
    });
  }
}

void OnlinePanel::update() {
  for (auto& [inner, outer] : aliases_)
    if (auto* i = static_cast<engine::Button*>(inner.get()))
      if (auto* o = static_cast<engine::Button*>(outer.get()))
        if (i->interactable() != o->interactable()) i->setInteractable(o->interactable());
}

void RegisterOnlineTemplateKeys() {
  static bool done = false;
  if (done) return;
  done = true;
  // The outer function reads the JSON and copies the values into proto; the spawner it returns
  // carries that copy and needs no JSON when an instance is built.
  engine::UiTemplateRegistry::instance().registerElementKey(
      "landscape", 140, [](const json& v, const std::string& field, engine::UiLoadContext& ctx) -> engine::UiSpawner {
        if (!v.is_object()) ctx.fields.fail(field, "expected a rect object");
        auto vec2 = [&](const char* k, engine::Vec2 def) {
          return v.contains(k) ? ctx.fields.vec2(v[k], field + "." + k) : def;
        };
        struct Proto {
          engine::Vec2 lsAnchorMin, lsAnchorMax, lsPivot, lsSize;
          engine::Vec3 lsPosition{0, 0, 0};
          float lsScale = 1;
        } proto;
        proto.lsAnchorMin = vec2("anchorMin", {0.5f, 0.5f});
        proto.lsAnchorMax = vec2("anchorMax", {0.5f, 0.5f});
        proto.lsPivot = vec2("pivot", {0.5f, 0.5f});
        proto.lsSize = vec2("size", {100, 100});
        if (v.contains("position")) proto.lsPosition = ctx.fields.vec3(v["position"], field + ".position");
        if (v.contains("scale")) proto.lsScale = ctx.fields.vec3(v["scale"], field + ".scale").x;
        // A misspelled key is reported here; otherwise its default, such as a size of 100 by 100,
        // would quietly stay in place.
        for (auto it = v.begin(); it != v.end(); ++it) {
          static const char* known[] = {"anchorMin", "anchorMax", "pivot", "position", "size", "scale", "rotation"};
          bool ok = false;
          for (const char* k : known) ok = ok || it.key() == k;
          if (!ok) ctx.fields.fail(field + "." + it.key(), "unknown field");
        }
        return [proto](engine::GameObject& obj, engine::UiInstanceContext&) {
          auto* c = obj.addComponent<OrientationRect>();
          c->lsAnchorMin = proto.lsAnchorMin;
          c->lsAnchorMax = proto.lsAnchorMax;
          c->lsPivot = proto.lsPivot;
          c->lsSize = proto.lsSize;
          c->lsPosition = proto.lsPosition;
          c->lsScale = proto.lsScale;
        };
      });
}

const std::vector<std::string>& OnlinePanelTemplateNames() {
  static const std::vector<std::string> names = {
      "OnlineHeader",   "loding_canva",         "UserNamePanel",   "ReferralPanel", "redeemedReferralPanel",
      "EarnSatPanel",   "TutorialPanel",        "SharePanel",      "FollowAndWinPanel",
      "LeaderboardPanel", "TournamentPanel",     "leaderboardTutorial", "LuckyWheelPanel",
      "InternetConnectionPanel", "WithdrawPanel", "MainScriptKelvetWallet", "ToastCanvas"};
  return names;
}

namespace {
std::map<std::string, std::shared_ptr<const engine::UiTemplate>>& Cache() {
  static std::map<std::string, std::shared_ptr<const engine::UiTemplate>> c;
  return c;
}

std::shared_ptr<const engine::UiTemplate> Load(const std::string& name, std::string& error) {
  auto it = Cache().find(name);
  if (it != Cache().end()) return it->second;
  // The key has to be known before loadFile meets a template that uses it. A failed load is not
  // cached, so the next call reads the file again.
  RegisterOnlineTemplateKeys();
  auto t = engine::UiTemplate::loadFile("ui/online/" + name + ".json", error);
  if (t) Cache()[name] = t;
  return t;
}
}  // namespace

std::string CheckOnlinePanelTemplates() {
  for (const std::string& n : OnlinePanelTemplateNames()) {
    std::string error;
    if (!Load(n, error)) return error;
  }
  return {};
}

engine::GameObject* InstantiateOnlinePanel(engine::World& world, const std::string& name, engine::GameObject* parent) {
  std::string error;
  auto t = Load(name, error);
  if (!t) {
    engine::log::errorf("Online: {}", error);
    return nullptr;
  }
  engine::GameObject* root = t->instantiate(world, parent);
  if (!root) return nullptr;
  root->addComponent<OnlinePanel>();
  root->setActive(false);
  return root;
}

// A null root gives null, so callers can pass a panel that could not be built without testing it
// first.
engine::GameObject* FindIn(engine::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  return root->findDescendant(name);
}

void SetTextIn(engine::GameObject* root, const std::string& name, const std::string& text) {
  if (engine::GameObject* o = FindIn(root, name))
    if (auto* t = o->getComponent<engine::Text>()) t->setText(text);
}
