#pragma once

#include "engine/Scene.h"

#include <string>

namespace beadloom {

// Looks of the start slide and the hands, in canvas units (1080 x 1920 reference).
struct TutorialLook {
    std::string slideText = "Tap to start";
    float slideFontSize = 92.0f;
    float slideOutlineWidth = 7.0f;
    float slideTextHeight = 0.40f; // where the text sits, as a share of the screen's height
    float handSize = 110.0f;       // the pointing hand on a palette button
    float cursorSize = 110.0f;     // the cursor hand
    float handLift = 40.0f;        // fingertip above the button's centre (at its upper edge)
    // The dragging hand over the floor: where it sweeps (share of the screen's height, from the
    // bottom), how far to each side and how long one sweep there and back takes.
    std::string dragText = "Drag to collect the beads";
    float dragHeight = 0.28f;
    float dragSweep = 230.0f;
    float dragPeriod = 2.0f;
    float dragFontSize = 64.0f;
};

// The start slide and hand hierarchies, built in code. The hand picture is "Sprites/UI/IconHand"
// (a hand pointing up); hands and slide never catch the pointer, so taps pass through them.
class TutorialTemplates {
public:
    // The tutorial hand for TutorialManager: the root "TutorialHand" sits at the button's centre;
    // its child image points down at it from above, tapping gently.
    static engine::Template ColorHand(TutorialLook look = {});
    // The cursor hand for VideoCursor: the fingertip is the root's pivot, the hand hangs below.
    static engine::Template VideoHand(TutorialLook look = {});
    // The start slide "TutorialSlide" over the whole of `parent`: an inviting, gently pulsing
    // "Tap to start" with a tapping hand. Ray casts pass through it (a CanvasGroup that does not
    // block them), so the first tap reaches the floor. Returns its root, shown.
    static engine::GameObject& BuildStartSlide(engine::Scene& scene, engine::Transform* parent,
                                               const TutorialLook& look = {});
    // The dragging hand "DragHand" over the floor, on the whole of `parent`: a hand sweeping from
    // side to side, pressed, under the words "Drag to collect the beads". Ray casts pass through
    // it. Returns its root, hidden (TutorialManager shows it).
    static engine::GameObject& BuildDragHand(engine::Scene& scene, engine::Transform* parent,
                                             const TutorialLook& look = {});
};

} // namespace beadloom
