// Buttons whose selection (keyboard, gamepad, or the screen's first selection) shows an effect:
// a drop shadow (Custom1), an outline (Custom2), particles (Custom3) or the image of the first
// child (Custom4). Clicks report like GUIItemButton's.
#pragma once

#include "gui/gui_items.h"

#include "engine/scene3d/particle_system.h"
#include "engine/ui/effects.h"
#include "engine/ui/ui_handlers.h"

class GUIItemButtonCustom : public GUIItemButton, public engine::SelectHandler {
 public:
  void onSelect() override { OnSelect(); }
  void onDeselect() override { OnDeselect(); }
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

class GUIItemButtonCustom1 : public GUIItemButtonCustom {
 public:
  engine::Color _EffectColor{0, 0, 0, 0.5f};
  engine::Vec2 _EffectDistance{1, -1};

  void awake() override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  engine::Ref<engine::Shadow> mShadow;
};

class GUIItemButtonCustom2 : public GUIItemButtonCustom {
 public:
  engine::Color _EffectColor{0, 0, 0, 0.5f};
  engine::Vec2 _EffectDistance{1, -1};

  void awake() override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  engine::Ref<engine::Outline> mOutline;
};

class GUIItemButtonCustom3 : public GUIItemButtonCustom {
 public:
  engine::Ref<engine::ParticleSystem> _Effect;

  void awake() override;
  void OnSelect() override;
  void OnDeselect() override;
};

class GUIItemButtonCustom4 : public GUIItemButtonCustom {
 public:
  void awake() override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  engine::Ref<engine::Image> mChildImage;
};
