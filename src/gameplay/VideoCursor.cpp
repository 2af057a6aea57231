/*
 * Keeps a hand picture under the pointer and switches or fades it with the level events. Awake
 * makes the hand once, and later methods reach it through a handle and do nothing when it is
 * empty. Update moves it each frame, while a coroutine lowers its alpha and finally deactivates
 * it. EnableHand undoes both effects, so it must stop the coroutine first.
 */
#include "gameplay/VideoCursor.h"

#include "core/EventsManager.h"
#include "core/MathHelpers.h"
#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

namespace beadloom {

void VideoCursor::Awake() {
    engine::Canvas* canvas = handCanvas.Get();
    if (canvas == nullptr || !videoHandTemplate) {
        engine::Debug::LogWarning("VideoCursor on '{}': no {}; no cursor hand is shown", gameObject().Name(),
                                  canvas == nullptr ? "hand canvas" : "hand template");
        return;
    }
    _currentHandOnScreen = &scene().Instantiate(videoHandTemplate, &canvas->transform());
    // Placed at once, so the hand does not start out at the template's own position.
    FollowPointer();
}

void VideoCursor::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &VideoCursor::EnableHand);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &VideoCursor::EnableHand);
    EventsManager::LevelWonEvent.Subscribe(this, &VideoCursor::FadeHand);
}

void VideoCursor::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &VideoCursor::EnableHand);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &VideoCursor::EnableHand);
    EventsManager::LevelWonEvent.Unsubscribe(this, &VideoCursor::FadeHand);
}

engine::Image* VideoCursor::HandImage() const {
    engine::GameObject* hand = _currentHandOnScreen.Get();
    // Inactive objects are included, so the image is found even while the hand is hidden.
    return hand != nullptr ? hand->GetComponentInChildren<engine::Image>(true) : nullptr;
}

void VideoCursor::FollowPointer() {
    engine::GameObject* hand = _currentHandOnScreen.Get();
    engine::Canvas* canvas = handCanvas.Get();
    if (hand == nullptr || canvas == nullptr) {
        return;
    }
    // Screen pixels (origin top-left, y down) into the canvas's own space (centre origin, y up).
    const glm::vec2 screen = engine::Input::MousePosition();
    const glm::mat4 toCanvas = glm::inverse(canvas->CanvasToScreen());
    const glm::vec4 local = toCanvas * glm::vec4(screen, 0.0f, 1.0f);
    engine::RectTransform& rect = engine::RectTransform::Of(*hand);
    // Central anchors make the anchored position count from the canvas centre, the same origin as
    // the converted point.
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetAnchoredPosition({local.x, local.y});
    hand->transform().SetLocalScale(glm::vec3(engine::Input::GetMouseButton(0) ? kPressedScale : 1.0f));
}

void VideoCursor::Update() {
    // Runs for a hidden hand too, so it reappears at the pointer and not where it faded.
    FollowPointer();
    const engine::GameObject* hand = _currentHandOnScreen.Get();
    const engine::Canvas* browser = collectionsCanvas.Get();
    // A fading hand is still active, so moving the pointer does not cut the fade short; it comes
    // back once hidden.
    if (hand != nullptr && browser != nullptr && browser->IsActiveAndEnabled() && !hand->ActiveSelf() &&
        engine::Input::PointerDeltaX() != 0.0f) {
        EnableHand();
    }
}

void VideoCursor::EnableHand() {
    StopRoutine(_fade); // showing again ends a fade still running
    if (engine::GameObject* hand = _currentHandOnScreen.Get()) {
        hand->SetActive(true);
    }
    // A finished fade leaves alpha at 0, so activating alone would show nothing.
    if (engine::Image* image = HandImage()) {
        image->color = engine::Color::White();
    }
}

void VideoCursor::FadeHand() {
    StopRoutine(_fade);
    _fade = StartRoutine(FadeRoutine());
}

engine::Routine VideoCursor::FadeRoutine() {
    const engine::Color target(1.0f, 1.0f, 1.0f, 0.0f);
    for (;;) {
        // Looked up again each frame, since the hand may be gone after a wait.
        engine::Image* image = HandImage();
        if (image == nullptr) {
            co_return;
        }
        if (image->color.a == 0.0f) {
            if (engine::GameObject* hand = _currentHandOnScreen.Get()) {
                hand->SetActive(false);
            }
            co_return;
        }
        // From opaque white only alpha has to change: at speed 2 that takes about half a second.
        // The exact test for 0 above needs the step to land on the target, and fadeSpeed must be
        // above zero for the loop to finish.
        image->color = MathHelpers::MoveTowards(image->color, target, fadeSpeed * engine::Time::DeltaTime());
        co_await engine::NextFrame{};
    }
}

} // namespace beadloom
