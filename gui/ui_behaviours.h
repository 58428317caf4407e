// Small components screen templates attach to single elements: the quick-shot bar's fill and
// drain (FillProgressAmountTo), a list item that swells while a scroll passes over it
// (CustomScrollItem), a drag-and-auto vertical scroller (ScrollHorizontal), an alpha pulser
// (Fadeinfadeout), page-indicator toggles (PagingDelegate), and DisableScript, CAfterDelay and
// GUIScrollSnapRect.
#pragma once

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class FillProgressAmountTo : public engine::Component {
 public:
  engine::Ref<engine::Image> mProgressImage;
  float mTargetValue = 0;
  float mCurrentValue = 0;
  float mSpeed = 0;  // fill units per second

  // The current value starts at the image's present fill amount.
  void CFillProgressAmountTo(engine::Image* pImage, float pTargetValue, float pSpeed);
  // Runs only while play runs (GUIGameHooks).
  void update() override;
};

class CustomScrollItem : public engine::Component {
 public:
  int _NumItems = 1;
  int _ItemsIndex = 0;  // this item's place, from 0
  engine::Curve _Curve;  // built at start: 1 outside the item's range, 1.5 at its centre

  // A scroll position on the 0..1 scale the item ranges are laid out on.
  void OnScrollValue(float tValue);
  engine::Vec2 Range() const { return mRange; }

  void start() override;

 private:
  engine::Vec3 mStartScale{1, 1, 1};
  engine::Vec2 mRange{0, 0};
  bool mbActive = false;
};

// Scrolls its object along y (by drag, then automatically up to the maximum) in physics steps.
class ScrollHorizontal : public engine::Component {
 public:
  engine::ObjectRef _ObjToScroll;  // typically a camera
  bool AutoMove = false;            // start auto scrolling 1 s after the start
  float _MinCamY = 0;
  float _MaxCamY = 110;
  float _fSpeed = 1;                // auto-scroll units per second
  bool mbtouchDown = false;
  bool mb_AutoMove = false;

  // The template's pointer-down binding.
  void OnTouchDown();
  void MouseDownFunction();
  void MouseUpFunction();
  void SaveCurrentCamPos() {}

  void awake() override;
  void start() override;
  void fixedUpdate() override;

 private:
  engine::Vec3 Local() const;
  void SetLocal(engine::Vec3 p);
  engine::Vec2 mLastTouch{0, 0};
  engine::Vec3 mStartPosition{0, 0, 0};
  engine::Vec3 mTargetPosition{0, 0, 0};
  float mOffset = 1;  // screen width / 5
};

class Fadeinfadeout : public engine::Component {
 public:
  enum class ElementType : int { _GuiTexture = 0, _GuiText = 1, _TextMesh = 2, SpriteTexture = 3, _UiText = 4 };

  ElementType _ElementType = ElementType::_UiText;
  engine::Ref<engine::MeshRenderer> _ReFadeOutObject;  // _TextMesh, SpriteTexture
  float _FadeSpeed = 1;
  float _MinFade = 0;
  float _MaxFade = 0.5f;
  bool _IsTimeDependent = true;

  float Alpha() const { return mfAlpha; }

  void start() override;
  void update() override;

 private:
  engine::Routine FadeAfterPhysicsStep();
  void Turn();
  void WriteAlpha(float a);
  engine::Ref<engine::Text> mText;
  engine::Ref<engine::Image> mImage;
  float mfAlpha = 1;
  int miDirection = 0;
};

class PagingDelegate : public engine::Component {
 public:
  // Switches on the toggle of the child at pPage and off every other child's toggle.
  void SetPageIndex(int pPage);
};

class DisableScript : public engine::Component {
 public:
  void start() override { gameObject().setActive(false); }
};

class CAfterDelay : public engine::Component {
 public:
  // After `delay` seconds tells the HUD hub ReceivedCallBackToStopAnimation(obj) and destroys its
  // own object.
  void StartNewDelay(engine::GameObject* obj, float delay);

 private:
  engine::ObjectRef mObject;
};

class GUIScrollSnapRect : public engine::Component {};
