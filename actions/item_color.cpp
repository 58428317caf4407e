/*
 * Fades an item's colour through the type-erased calls in ColorItemTarget. Running reads the start
 * colour afresh, and setCompletion() blends from it to the end colour. Once the item is destroyed,
 * mCurColor is still computed but nothing is written.
 */
#include "actions/item_color.h"

namespace QMFramework::CAction {

void CUIChageColorTo::actionWith(ColorItemTarget pItem, engine::Color pEndColor, float pDuration) {
  _TargetItem = pItem;
  mEndColor = pEndColor;
  _Duration = pDuration;
}

void CUIChageColorTo::capture() {
  // GetColor() would answer white for a missing item, so the stored start is kept instead.
  if (_TargetItem.present()) mStartColor = _TargetItem.GetColor();
  mColorDiff = mEndColor - mStartColor;
  mbCaptured = true;
}

void CUIChageColorTo::runAction() {
  capture();
  startOrSkip();
}

void CUIChageColorTo::skipAction() {
  if (!mbCaptured) capture();  // skipped before ever running: still end on the end colour
  setCompletion(1);
  OnActionComplete();
}

void CUIChageColorTo::setCompletion(float p) {
  mCurColor = p == 1 ? mEndColor : mStartColor + mColorDiff * p;
  _TargetItem.SetColor(mCurColor);
}

}  // namespace QMFramework::CAction
