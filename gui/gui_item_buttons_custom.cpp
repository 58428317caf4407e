/*
 * Each awake runs the button's own set-up first, then finds, creates or checks the effect that
 * selecting switches on and deselecting switches off. The shadow and outline are added when the
 * element has none, while the particle system and the child image must already be supplied. A
 * missing effect is logged, and the handlers test for it at each event, so the button still works
 * without one.
 */
#include "gui/gui_item_buttons_custom.h"

#include "engine/core/log.h"

namespace {
template <typename Effect>
Effect* existingOrNew(engine::GameObject& obj, engine::Color color, engine::Vec2 distance) {
  if (auto* e = obj.getComponent<Effect>()) return e;  // an effect of the element's own keeps its settings
  auto* e = obj.addComponent<Effect>();
  e->effectColor = color;
  e->effectDistance = distance;
  return e;
}
}  // namespace

void GUIItemButtonCustom1::awake() {
  GUIItemButton::awake();
  mShadow = existingOrNew<engine::Shadow>(gameObject(), _EffectColor, _EffectDistance);
}
void GUIItemButtonCustom1::OnSelect() {
  if (mShadow) mShadow->setEnabled(true);
}
void GUIItemButtonCustom1::OnDeselect() {
  if (mShadow) mShadow->setEnabled(false);
}

void GUIItemButtonCustom2::awake() {
  GUIItemButton::awake();
  mOutline = existingOrNew<engine::Outline>(gameObject(), _EffectColor, _EffectDistance);
}
void GUIItemButtonCustom2::OnSelect() {
  if (mOutline) mOutline->setEnabled(true);
}
void GUIItemButtonCustom2::OnDeselect() {
  if (mOutline) mOutline->setEnabled(false);
}

void GUIItemButtonCustom3::awake() {
  GUIItemButton::awake();
  // This only logs; a particle system assigned to _Effect later is still played and stopped.
  if (!_Effect) engine::log::info("No ParticleSystem Assigned");
}
void GUIItemButtonCustom3::OnSelect() {
  if (engine::ParticleSystem* p = _Effect.get()) p->play();
}
void GUIItemButtonCustom3::OnDeselect() {
  if (engine::ParticleSystem* p = _Effect.get()) p->stop();
}

void GUIItemButtonCustom4::awake() {
  GUIItemButton::awake();
  // Only the first child is examined, so reordering the element's children changes which image, if
  // any, follows the selection.
  const auto& kids = gameObject().children();
  if (!kids.empty()) mChildImage = kids.front()->getComponent<engine::Image>();
  if (!mChildImage) engine::log::info("Either No Child Attached or First Child didnt have a Image Component");
}
void GUIItemButtonCustom4::OnSelect() {
  if (engine::Image* img = mChildImage.get()) img->setEnabled(true);
}
void GUIItemButtonCustom4::OnDeselect() {
  if (engine::Image* img = mChildImage.get()) img->setEnabled(false);
}
