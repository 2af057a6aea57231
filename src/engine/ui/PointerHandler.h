#pragma once

#include "engine/ui/PointerEventData.h"

namespace engine {

// Mix-in for components that take pointer events from the EventSystem:
//   class PaletteButton : public engine::Component, public engine::PointerHandler {
//       PaletteButton() : PointerHandler(PointerHandler::kDown) {}
//       void OnPointerDown(engine::PointerEventData&) override { ... }
//   };
// The mask says which events the component takes; routing goes to the first enabled component
// taking that event on the front-most hit object or its ancestors:
//   kDown   OnPointerDown when the pointer goes down over it; OnPointerUp (to the same handler)
//           when it is released anywhere, or when a drag elsewhere takes the pointer over;
//   kClick  OnPointerClick when released over the object whose handler took the press (the
//           press goes to the kDown handler, or when there is none to the kClick handler);
//   kDrag   OnBeginDrag once the pointer has moved beyond the drag threshold after going down
//           over it, OnDrag for each move, OnEndDrag on release;
//   kEnter  OnPointerEnter / OnPointerExit when the object or one of its descendants comes
//           under / leaves the pointer;
//   kScroll OnScroll when the mouse wheel turns over it (scrollDelta in notches).
class PointerHandler {
public:
    enum : unsigned {
        kDown = 1u << 0,
        kClick = 1u << 1,
        kDrag = 1u << 2,
        kEnter = 1u << 3,
        kScroll = 1u << 4,
    };

    explicit PointerHandler(unsigned events) : _events(events) {}
    virtual ~PointerHandler() = default;

    bool Takes(unsigned event) const { return (_events & event) != 0; }

    virtual void OnPointerDown(PointerEventData& /*data*/) {}
    virtual void OnPointerUp(PointerEventData& /*data*/) {}
    virtual void OnPointerClick(PointerEventData& /*data*/) {}
    virtual void OnBeginDrag(PointerEventData& /*data*/) {}
    virtual void OnDrag(PointerEventData& /*data*/) {}
    virtual void OnEndDrag(PointerEventData& /*data*/) {}
    virtual void OnPointerEnter(PointerEventData& /*data*/) {}
    virtual void OnPointerExit(PointerEventData& /*data*/) {}
    virtual void OnScroll(PointerEventData& /*data*/) {}

protected:
    void SetTakenEvents(unsigned events) { _events = events; }

private:
    unsigned _events;
};

} // namespace engine
