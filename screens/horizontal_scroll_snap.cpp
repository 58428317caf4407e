/*
 * Pages through the children of a content object by sliding it sideways. mfPosition is the shared
 * state: 0 is the first page and 1 the last, whatever the page width. Drags write it directly,
 * while the buttons and the end of a drag set mfTarget and let update() ease towards it.
 * ApplyPosition() turns it into coordinates, and Notify() tells the page bullets and the player or
 * ball selection which page was chosen. Layout happens lazily, on the first update, button call or
 * press.
 */
#include "screens/horizontal_scroll_snap.h"

#include "screens/ball_selection.h"
#include "screens/player_selection.h"

#include "gameplay/shot/object_collection.h"
#include "gui/ui_behaviours.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_template.h"

#include <algorithm>
#include <cmath>

namespace {

engine::RectTransform* RectOf(const engine::GameObject* o) {
  return o ? o->getComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// Inactive children count as well, which matters because ApplyPosition() switches off the pages
// that are out of view.
int HorizontalScrollSnap::PageCount() const {
  const engine::GameObject* content = _Content.get();
  return content ? static_cast<int>(content->children().size()) : 0;
}

float HorizontalScrollSnap::PageWidth() const {
  // Pages sit one screen width apart (at least the carousel's own width), so only the page shown
  // is on screen in either orientation.
  const engine::RectTransform* own = RectOf(&gameObject());
  if (!own) return 0.0f;
  // Climbs to the outermost rect, which stands for the whole screen. If the carousel is 400 units
  // wide and covers 800 of 1200 pixels, a page is 1200 * 400 / 800 = 600 units wide.
  const engine::RectTransform* top = own;
  while (const engine::RectTransform* up = top->parentRect()) top = up;
  // The screen's width in the carousel's own units (it may be scaled).
  const float ownWidth = own->rect().size.x;
  const auto oc = own->screenCorners();
  const auto tc = top->screenCorners();
  const float ownPixels = glm::length(oc[3] - oc[0]);
  const float screenPixels = glm::length(tc[3] - tc[0]);
  // Guards the division below while the carousel has no size yet.
  if (ownWidth <= 0 || ownPixels <= 0) return ownWidth;
  return std::max(ownWidth, screenPixels * ownWidth / ownPixels);
}

// The distance from first to last page: five pages of 600 units span 2400. It counts at least one
// gap, so a single page does not give 0.
float HorizontalScrollSnap::Span() const { return PageWidth() * static_cast<float>(std::max(PageCount() - 1, 1)); }

// Page 2 of five, counted from 0, sits at 2 / 4 = 0.5. A lone page sits at 0, which also avoids
// dividing by zero.
float HorizontalScrollSnap::PagePosition(int pPage) const {
  const int n = PageCount();
  return n > 1 ? static_cast<float>(std::clamp(pPage, 0, n - 1)) / static_cast<float>(n - 1) : 0.0f;
}

void HorizontalScrollSnap::LayOut() {
  // Set before anything can fail, so missing content is warned about once instead of on every
  // update.
  mbLaidOut = true;
  engine::GameObject* content = _Content.get();
  if (!content) {
    engine::log::warning("HorizontalScrollSnap: no content to page through");
    return;
  }
  int start = 0;
  if (!_PlayerPrefString.empty()) {
    engine::Prefs& prefs = world().prefs();
    if (!prefs.hasKey(_PlayerPrefString)) prefs.setInt(_PlayerPrefString, 0);
    start = prefs.getInt(_PlayerPrefString);
    // The stored number may not fit the current pages, so it is checked before it is used as an
    // index.
    if (start < 0 || start >= PageCount()) {
      engine::log::warningf("HorizontalScrollSnap: \"{}\" holds {}, past the {} pages; starting at the first",
                            _PlayerPrefString, start, PageCount());
      start = 0;
    }
  }
  GoToScreen(start);
}

// Runs on every update, so it writes a position or an active state only when it differs. With five
// pages, position 0.55 means 2.2 pages: pages 2 and 3 are active and the others are off.
void HorizontalScrollSnap::ApplyPosition() {
  engine::GameObject* content = _Content.get();
  engine::RectTransform* r = RectOf(content);
  if (!r) return;
  // The pages follow the screen's width (it changes when the screen turns).
  const float w = PageWidth();
  // Where the content is, in pages; a page a whole page or more away is off screen and stays
  // inactive (its models rest, nothing of it is drawn).
  const float at = mfPosition * static_cast<float>(std::max(PageCount() - 1, 0));
  int i = 0;
  for (engine::GameObject* page : content->children()) {
    if (engine::RectTransform* pr = RectOf(page)) {
      const engine::Vec3 pp = pr->anchoredPosition3D();
      if (pp.x != static_cast<float>(i) * w) pr->setAnchoredPosition3D({static_cast<float>(i) * w, pp.y, pp.z});
    }
    // Just under 1, so a rounding error at rest does not wake the neighbouring page.
    const bool near = std::fabs(static_cast<float>(i) - at) < 0.999f;
    if (page->activeSelf() != near) page->setActive(near);
    ++i;
  }
  engine::Vec3 p = r->anchoredPosition3D();
  // Content moves against the page order: at position 0.5 and a span of 2400 it goes to -1200,
  // which brings page 2, placed at 1200, to the origin.
  const float x = -mfPosition * Span();
  if (p.x != x) r->setAnchoredPosition3D({x, p.y, p.z});
}

// Called as soon as a page is chosen, before the slide has finished. The selections come from the
// ObjectCollection when there is one, otherwise from their own instances; a script of another type
// casts to null and is skipped.
void HorizontalScrollSnap::Notify(int pPage) {
  mCurrentPage = pPage;
  if (PagingDelegate* bullets = _PagingDelegate.get()) bullets->SetPageIndex(pPage);
  ObjectCollection* oc = ObjectCollection::instance.get();
  PlayerSelection* players = oc ? dynamic_cast<PlayerSelection*>(oc->_PlayerSelectionScript.get())
                                : PlayerSelection::_instance.get();
  BallSelection* balls = oc ? dynamic_cast<BallSelection*>(oc->_BallSelectionScript.get()) : BallSelection::_instance.get();
  if (players) {
    players->_iPlayerIndex = pPage;
    players->ChangePlayerAnimation(pPage);
  }
  if (balls) {
    balls->_iPlayerIndex = pPage;
    balls->AlreadyBuy(pPage);
  }
}

// Jumps without easing: position and target are set together, so nothing is left for update() to
// settle. Out-of-range pages are clamped, and Notify() gets the clamped page.
void HorizontalScrollSnap::GoToScreen(int pPage) {
  const int n = PageCount();
  if (n == 0) return;
  const int page = std::clamp(pPage, 0, n - 1);
  mfPosition = mfTarget = PagePosition(page);
  mbSettling = false;
  ApplyPosition();
  Notify(page);
}

// Counts from the chosen page, not from where the content is at the moment, so two quick calls
// advance two pages. It stops at the last page and does not wrap.
void HorizontalScrollSnap::NextScreen() {
  if (!mbLaidOut) LayOut();
  if (mCurrentPage + 1 >= PageCount()) return;
  mfTarget = PagePosition(mCurrentPage + 1);
  mbSettling = true;
  Notify(mCurrentPage + 1);
}

void HorizontalScrollSnap::PreviousScreen() {
  if (!mbLaidOut) LayOut();
  if (mCurrentPage <= 0) return;
  mfTarget = PagePosition(mCurrentPage - 1);
  mbSettling = true;
  Notify(mCurrentPage - 1);
}

void HorizontalScrollSnap::onPointerDown(const engine::PointerEventData& e) {
  if (!mbLaidOut) LayOut();
  const engine::RectTransform* own = RectOf(&gameObject());
  if (!own || PageCount() < 2) return;
  mbDragging = true;
  // Stops a running slide, so the content stays where the finger caught it.
  mbSettling = false;
  mfDragStartPosition = mfPosition;
  mfDragStartX = own->screenToLocal(e.position).x;
}

void HorizontalScrollSnap::onDrag(const engine::PointerEventData& e) {
  const engine::RectTransform* own = RectOf(&gameObject());
  if (!mbDragging || !own) return;
  const float span = Span();
  if (span <= 0) return;
  const float moved = own->screenToLocal(e.position).x - mfDragStartX;
  // A little past either end, so the finger feels the edge.
  const float slack = 0.25f / static_cast<float>(std::max(PageCount() - 1, 1));
  // Moving the finger left raises the position: -600 units over a span of 2400 adds 0.25, one page
  // of five. The slack there is 0.0625, a quarter of a page.
  mfPosition = std::clamp(mfDragStartPosition - moved / span, -slack, 1.0f + slack);
  ApplyPosition();
}

void HorizontalScrollSnap::onPointerUp(const engine::PointerEventData& e) {
  if (!mbDragging) return;
  // Takes in the release point first, since it may differ from the last drag event.
  onDrag(e);
  mbDragging = false;
  const int n = PageCount();
  // Rounds to the closest page: with five pages, 0.6 * 4 = 2.4 settles on page 2.
  const int nearest = std::clamp(static_cast<int>(std::lround(mfPosition * static_cast<float>(n - 1))), 0, n - 1);
  mfTarget = PagePosition(nearest);
  mbSettling = true;
  Notify(nearest);
}

void HorizontalScrollSnap::update() {
  if (!mbLaidOut) LayOut();
  // The position is applied even at rest, because the page width can change without any input.
  if (!mbSettling || mbDragging) {
    ApplyPosition();
    return;
  }
  // Covers a share of the remaining distance per frame. The cap of 1 makes a long frame land on
  // the target instead of overshooting it.
  const float step = std::min(kSettleRate * world().time().deltaTime(), 1.0f);
  mfPosition += (mfTarget - mfPosition) * step;
  // Easing by shares only ever gets closer, so the last bit is closed by hand and settling ends.
  if (std::fabs(mfTarget - mfPosition) < kSettledDistance) {
    mfPosition = mfTarget;
    mbSettling = false;
  }
  ApplyPosition();
}

// Adds the "scrollSnap" element key and the two button methods to the template registry; repeated
// calls do nothing.
void RegisterScrollSnapKey() {
  static bool done = false;
  if (done) return;
  done = true;
  using F = engine::UiFields;
  engine::UiTemplateRegistry::instance().registerElementKey(
      "scrollSnap", 140, [](const nlohmann::json& v, const std::string& field, engine::UiLoadContext& ctx) {
        ctx.fields.allowOnly(v, field, {"content", "bullets", "_PlayerPrefString"});
        const std::string content = ctx.path(ctx.fields.member(v, field, "content"), F::join(field, "content"));
        const std::string bullets = F::has(v, "bullets") ? ctx.path(v["bullets"], F::join(field, "bullets")) : "";
        const bool hasBullets = F::has(v, "bullets");
        const std::string key = ctx.fields.text(v, field, "_PlayerPrefString", "");
        return engine::UiSpawner([=](engine::GameObject& obj, engine::UiInstanceContext& ictx) {
          auto* snap = obj.addComponent<HorizontalScrollSnap>();
          snap->_PlayerPrefString = key;
          engine::Ref<HorizontalScrollSnap> ref(snap);
          // The paths are resolved in a deferred step, not when the component is added. It holds
          // the instance context by reference, so that context must still exist when the step
          // runs; the Ref covers a carousel that has gone by then.
          ictx.defer([ref, content, bullets, hasBullets, &ictx] {
            HorizontalScrollSnap* s = ref.get();
            if (!s) return;
            s->_Content = ictx.resolve(content);
            if (hasBullets)
              if (engine::GameObject* b = ictx.resolve(bullets)) s->_PagingDelegate = b->getComponent<PagingDelegate>();
          });
        });
      });
  // The registered method returns false when its object has no carousel, which lets the caller see
  // that nothing was paged.
  auto method = [](const char* name, void (HorizontalScrollSnap::*fn)()) {
    engine::UiTemplateRegistry::instance().registerMethod(name, [fn](engine::GameObject& o, const engine::UiArg&) {
      auto* s = o.getComponent<HorizontalScrollSnap>();
      if (s) (s->*fn)();
      return s != nullptr;
    });
  };
  method("HorizontalScrollSnap.NextScreen", &HorizontalScrollSnap::NextScreen);
  method("HorizontalScrollSnap.PreviousScreen", &HorizontalScrollSnap::PreviousScreen);
}
