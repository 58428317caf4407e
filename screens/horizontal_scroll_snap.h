// HorizontalScrollSnap: the shop's paged carousel. Its content's children are the pages, laid
// side by side one screen width apart (or the carousel's width, when wider); a drag moves them with the finger, and its end picks the
// page nearest to where the content is; the "Next" and "Previous" commands move one page within
// the range. The content then settles on its page: every frame it covers min(7.5 x frame time, 1)
// of the remaining distance (in scroll position, 0 at the first page and 1 at the last) and stops
// below 0.0005. Each new page is told to the page bullets and to the open ball or shooter shop.
//
// Template key "scrollSnap" (on the carousel element, which needs an image to catch drags):
//   {"content": "path", "bullets": "path" (a PagingDelegate, optional), "_PlayerPrefString": "key"}
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_handlers.h"

#include <string>

class PagingDelegate;

class HorizontalScrollSnap : public engine::Component,
                             public engine::PointerDownHandler,
                             public engine::DragHandler,
                             public engine::PointerUpHandler {
 public:
  static constexpr float kSettleRate = 7.5f;        // of the remaining distance, per second
  static constexpr float kSettledDistance = 0.0005f;  // in scroll position

  engine::ObjectRef _Content;                 // its children are the pages
  engine::Ref<PagingDelegate> _PagingDelegate;  // the page bullets, if any
  std::string _PlayerPrefString;             // the integer key holding the start page ("" none)

  int PageCount() const;
  int CurrentPage() const { return mCurrentPage; }
  bool IsSettling() const { return mbSettling; }
  // Scroll position of the content now: 0 at the first page, 1 at the last.
  float ScrollPosition() const { return mfPosition; }
  // The scroll position of page p.
  float PagePosition(int pPage) const;

  // One page on or back (within the range); the new page is told at once.
  void NextScreen();
  void PreviousScreen();
  // Jumps to a page at once (clamped into the range) and tells it.
  void GoToScreen(int pPage);

  void onPointerDown(const engine::PointerEventData& e) override;
  void onDrag(const engine::PointerEventData& e) override;
  void onPointerUp(const engine::PointerEventData& e) override;

 protected:
  void update() override;

 private:
  void LayOut();
  void Notify(int pPage);
  void ApplyPosition();
  // Canvas units per scroll position unit.
  float Span() const;
  float PageWidth() const;

  bool mbLaidOut = false;
  int mCurrentPage = 0;
  float mfPosition = 0;
  float mfTarget = 0;
  bool mbSettling = false;
  bool mbDragging = false;
  float mfDragStartPosition = 0;
  float mfDragStartX = 0;
};

// Registers the "scrollSnap" template key (once).
void RegisterScrollSnapKey();
