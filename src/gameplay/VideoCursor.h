#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

#include <glm/vec2.hpp>

namespace engine {
class Canvas;
class Image;
} // namespace engine

namespace beadloom {

// An optional on-screen hand that follows the finger, so touches show in screen recordings
// (whether a build has one is a scene setting). When it wakes it makes the hand from
// videoHandTemplate under handCanvas at the pointer. Each frame the hand sits at the pointer,
// drawn at 0.8 while the pointer is held and 1 otherwise. It shows again in white after every
// level preparation (LevelPreload, LevelPreloadFromCollection), fades out (towards transparent
// white, fadeSpeed per second, then hidden) when a level is won, and, while collectionsCanvas is
// enabled, comes back hidden as soon as the pointer moves sideways.
class VideoCursor : public engine::Component {
public:
    static constexpr float kPressedScale = 0.8f;

    // --- Settings (set with the scene) ---
    // The overlay canvas the hand is drawn on (put it above everything else).
    engine::Handle<engine::Canvas> handCanvas;
    // The cursor hand; the first Image in it is what fades (TutorialTemplates::VideoHand).
    engine::Template videoHandTemplate;
    // Colour change per second while fading.
    float fadeSpeed = 2.0f;
    // The collection browser's canvas; while it is enabled the hand may come back.
    engine::Handle<engine::Canvas> collectionsCanvas;

    void EnableHand();
    void FadeHand();

    engine::GameObject* Hand() const { return _currentHandOnScreen.Get(); }
    bool Fading() const { return IsRoutineRunning(_fade); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine FadeRoutine();
    engine::Image* HandImage() const;
    void FollowPointer();

    engine::Handle<engine::GameObject> _currentHandOnScreen;
    engine::RoutineHandle _fade;
};

} // namespace beadloom
