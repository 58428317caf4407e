// CUIChageColorTo: fades the colour of a GUI item (anything with GetColor() / SetColor(Color)
// that is a component) to an end colour, through the item's own colour operations.
#pragma once

#include "actions/action.h"

#include "engine/core/ref.h"
#include "engine/scene3d/color.h"

namespace QMFramework::CAction {

// A weak hold on an item's colour operations, whatever the item's class; reads as absent once
// the item is destroyed. The action framework does not depend on the GUI classes.
class ColorItemTarget {
 public:
  ColorItemTarget() = default;
  template <typename Item>
  explicit ColorItemTarget(Item* pItem)
      : mLife(pItem), mItem(pItem), mGet(&getOf<Item>), mSet(&setOf<Item>) {}

  bool present() const { return mItem && mLife; }
  engine::Color GetColor() const { return present() ? mGet(mItem) : engine::Color::white(); }
  void SetColor(const engine::Color& c) const {
    if (present()) mSet(mItem, c);
  }

 private:
  template <typename Item>
  static engine::Color getOf(void* p) {
    return static_cast<Item*>(p)->GetColor();
  }
  template <typename Item>
  static void setOf(void* p, const engine::Color& c) {
    static_cast<Item*>(p)->SetColor(c);
  }

  engine::Ref<engine::Referable> mLife;
  void* mItem = nullptr;
  engine::Color (*mGet)(void*) = nullptr;
  void (*mSet)(void*, const engine::Color&) = nullptr;
};

class CUIChageColorTo : public CAction {
 public:
  template <typename Item>
  static std::shared_ptr<CUIChageColorTo> ChangeColorTo(Item* pItem, engine::Color pEndColor, float pDuration) {
    std::shared_ptr<CUIChageColorTo> a(new CUIChageColorTo());
    a->actionWith(ColorItemTarget(pItem), pEndColor, pDuration);
    return a;
  }

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;

 protected:
  CUIChageColorTo() = default;
  void actionWith(ColorItemTarget pItem, engine::Color pEndColor, float pDuration);
  void capture();

  ColorItemTarget _TargetItem;
  engine::Color mStartColor{0, 0, 0, 0};
  engine::Color mEndColor{0, 0, 0, 0};
  engine::Color mCurColor{0, 0, 0, 0};
  engine::Color mColorDiff{0, 0, 0, 0};
  bool mbCaptured = false;
};

}  // namespace QMFramework::CAction
