#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A horizontally swiped set of pages. The pages are the children of `content` (active or not),
// laid out side by side `pageWidth` canvas units apart from the content's origin; the content
// slides so that the current page sits at the control's centre. A drag moves the pages with the
// finger; on release the control snaps to the nearest page, or to the next one in the direction of
// the drag when it was flicked (faster than flickSpeed) or dragged beyond swipeThreshold of a
// page. GoToPage moves there from code (the headers use it).
//
// onPageStartedChanging is invoked with the 1-based number of the target page each time a move
// to a page other than the current one starts (at release, or at GoToPage), before the content
// moves. Pages are numbered 1..PageCount().
class SwipeMenu final : public Component, public PointerHandler {
public:
    SwipeMenu() : PointerHandler(kDrag) {}

    float pageWidth = 1080.0f;   // canvas units between two pages
    float snapRate = 12.0f;      // share of the remaining distance covered per second (exponential)
    float swipeThreshold = 0.2f; // fraction of a page that changes page on release
    float flickSpeed = 1500.0f;  // canvas units per second that change page on release
    UiEvent<int> onPageStartedChanging;

    void SetContent(RectTransform* content);
    RectTransform* Content() const { return _content.Get(); }
    int PageCount() const;
    // The page shown or being moved to (1-based).
    int CurrentPage() const { return _page; }
    // Moves to `page` (clamped to 1..PageCount()); `animate` false jumps at once.
    void GoToPage(int page, bool animate = true);
    bool IsMoving() const { return _moving || _dragging; }
    // Lays the pages out again (after pages were added).
    void LayoutPages();

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

protected:
    void Awake() override;
    void Update() override;

private:
    float TargetX(int page) const { return -static_cast<float>(page - 1) * pageWidth; }
    bool LocalPointer(const PointerEventData& data, float& x) const;
    void SetContentX(float x);
    float ContentX() const;

    Handle<RectTransform> _content;
    int _page = 1;
    bool _moving = false;
    bool _dragging = false;
    float _pointerStart = 0.0f;
    float _contentStart = 0.0f;
    float _lastX = 0.0f;
    float _speed = 0.0f; // canvas units per second during the drag
};

} // namespace engine
