/*
 * Shows a simulated rewarded video over the game. Build creates the canvas and its children once
 * and leaves the video hidden. OnEnable registers the overlay as the current presenter, Present
 * stores the callback and starts the clip, Update advances its clock, and Close hides it and tells
 * the callback whether the clip ran to its end.
 */
#include "kit/local/RewardedVideoOverlay.h"

#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"

#include <glm/vec4.hpp>

#include <cmath>
#include <string>

namespace Quillon {

namespace {

// The palette the clip's beads take turns with (the game's pastels).
const engine::Color kBeadColours[] = {
    {0.98f, 0.62f, 0.66f, 1.0f}, {0.99f, 0.80f, 0.50f, 1.0f}, {0.62f, 0.86f, 0.66f, 1.0f},
    {0.55f, 0.76f, 0.96f, 1.0f}, {0.78f, 0.66f, 0.95f, 1.0f}, {1.00f, 0.93f, 0.58f, 1.0f},
};
constexpr float kTwoPi = 6.28318531f;

} // namespace

RewardedVideoOverlay& RewardedVideoOverlay::Build(engine::Scene& scene, const RewardedVideoLook& look) {
    engine::GameObject& root = scene.CreateGameObject("RewardedVideoOverlay");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortOrder = look.sortOrder;

    engine::GameObject& video = scene.CreateGameObject("Video", &root.transform());
    engine::RectTransform::Of(video).FillParent();
    auto& background = video.AddComponent<engine::Image>();
    background.color = look.background; // a raycast target: the game under it takes no input

    std::vector<engine::RectTransform*> beads;
    for (int i = 0; i < look.beads; ++i) {
        engine::GameObject& bead = scene.CreateGameObject("Bead", &video.transform());
        auto& image = bead.AddComponent<engine::Image>();
        image.sprite = engine::SpriteLibrary::Get("Circle");
        // The 6 is the palette's length and has to change with it.
        image.color = kBeadColours[i % 6];
        // Decoration takes no raycasts, so a moving bead cannot catch a press meant for the close
        // button.
        image.raycastTarget = false;
        // Sizes cycle through 70, 95 and 120: the bead with index 4 is 95 wide and takes the fifth
        // colour.
        const float size = 70.0f + 25.0f * static_cast<float>(i % 3);
        engine::RectTransform::Of(bead).Place({0.5f, 0.5f}, {size, size});
        beads.push_back(&engine::RectTransform::Of(bead));
    }

    engine::GameObject& logo = scene.CreateGameObject("Logo", &video.transform());
    auto& logoText = logo.AddComponent<engine::Text>();
    logoText.text = "Beadloom";
    logoText.fontSize = look.logoFontSize;
    logoText.color = look.textColor;
    logoText.outlineColor = engine::Color(0.45f, 0.30f, 0.60f, 1.0f);
    logoText.outlineWidth = 0.2f;
    logoText.raycastTarget = false;
    engine::RectTransform::Of(logo).Place({0.5f, 0.5f}, {900.0f, 220.0f}, {0.0f, 60.0f});

    engine::GameObject& countdown = scene.CreateGameObject("Countdown", &video.transform());
    auto& countdownText = countdown.AddComponent<engine::Text>();
    countdownText.fontSize = look.countdownFontSize;
    countdownText.color = look.textColor;
    countdownText.raycastTarget = false;
    engine::RectTransform::Of(countdown).Place({0.5f, 0.0f}, {900.0f, 120.0f}, {0.0f, 260.0f});

    engine::GameObject& close = scene.CreateGameObject("Close", &video.transform());
    auto& closeImage = close.AddComponent<engine::Image>();
    closeImage.sprite = engine::SpriteLibrary::Get("IconClose");
    closeImage.color = look.textColor;
    auto& button = close.AddComponent<engine::Button>();
    // Set in from the {1, 1} anchor by one button size on each axis: a 100 by 100 button is placed
    // at (-100, -100).
    engine::RectTransform::Of(close).Place({1.0f, 1.0f}, look.closeSize,
                                           {-look.closeSize.x, -look.closeSize.y});

    auto& overlay = root.AddComponent<RewardedVideoOverlay>();
    overlay._look = look;
    overlay._video = &video;
    overlay._close = &close;
    overlay._countdown = &countdownText;
    overlay._logo = &engine::RectTransform::Of(logo);
    overlay._beads = std::move(beads);
    RewardedVideoOverlay* self = &overlay;
    button.onClick.AddListener([self]() { self->Close(); });
    // Both start inactive: Present activates the video, and Refresh the button once its time has
    // come.
    close.SetActive(false);
    video.SetActive(false);
    return overlay;
}

void RewardedVideoOverlay::OnEnable() {
    RewardedVideoPresenter::SetCurrent(this);
}

void RewardedVideoOverlay::OnDisable() {
    // Another overlay may have registered since, and its registration must stay.
    if (RewardedVideoPresenter::Current() == this) {
        RewardedVideoPresenter::SetCurrent(nullptr);
    }
    if (IsShowing()) {
        Close(); // never leave the network waiting for a video that went away
    }
}

// On false the callback is not kept and will not run, so the caller has to handle the refusal
// itself.
bool RewardedVideoOverlay::Present(Closed onClosed) {
    if (IsShowing() || !_video.IsAlive()) {
        return false;
    }
    _onClosed = std::move(onClosed);
    _elapsed = 0.0f;
    // No real countdown value is negative, so the first Refresh always writes the text, even when
    // the last clip ended at 0.
    _shownSecond = -1;
    _video->SetActive(true);
    // The previous clip may have left the button active.
    _close->SetActive(false);
    Refresh();
    return true;
}

void RewardedVideoOverlay::Close() {
    if (!IsShowing()) {
        return;
    }
    // Decided by the clock alone, whichever way the video closes: with a 5 s clip, closing at 4.9
    // s gives false.
    const bool watched = _elapsed >= _look.clipSeconds;
    // The callback is moved out and the field cleared before the call, and nothing is touched
    // after it. A callback that presents the next video therefore does not have its new state
    // wiped here.
    Closed onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    if (_video.IsAlive()) {
        _video->SetActive(false);
    }
    onClosed(watched);
}

bool RewardedVideoOverlay::CloseButtonVisible() const {
    return _close.IsAlive() && _close->ActiveInHierarchy();
}

glm::vec2 RewardedVideoOverlay::CloseButtonScreenPoint() const {
    if (!_close.IsAlive()) {
        return {0.0f, 0.0f};
    }
    const auto corners = engine::RectTransform::Of(*_close).GetWorldCorners();
    // Corners 0 and 2 are used as opposite ones, so their mean is the centre: (900, 1700) and
    // (1000, 1800) give (950, 1750). The canvas matrix then takes that point to the screen.
    const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const auto* canvas = gameObject().GetComponent<engine::Canvas>();
    const glm::vec4 screen = canvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
    return {screen.x, screen.y};
}

const std::string& RewardedVideoOverlay::CountdownText() const {
    return _countdown->text;
}

void RewardedVideoOverlay::Update() {
    if (!IsShowing()) {
        return;
    }
    // Real SDK videos run on their own clock: unscaled time, so a paused game does not stop them.
    _elapsed += engine::Time::UnscaledDeltaTime();
    // This frame's time is already added, so Escape in the frame that completes the clip counts as
    // watched. The key also works before the close button appears.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        Close();
        return;
    }
    Refresh();
}

void RewardedVideoOverlay::Refresh() {
    const float remaining = _look.clipSeconds - _elapsed;
    // Rounded up, so 4.2 s left reads 5, and 0 is reached only when the clip is over. "Reward
    // earned!" thus agrees with what Close reports.
    const int second = remaining > 0.0f ? static_cast<int>(std::ceil(remaining)) : 0;
    // The string is rebuilt only when the shown second changes, not each frame.
    if (second != _shownSecond) {
        _shownSecond = second;
        _countdown->text = second > 0 ? "Reward in " + std::to_string(second) : "Reward earned!";
    }
    // A negative closeButtonAfter means the button waits for the whole clip, and 0 shows it at
    // once.
    const float closeAfter = _look.closeButtonAfter >= 0.0f ? _look.closeButtonAfter : _look.clipSeconds;
    if (_elapsed >= closeAfter && !_close->ActiveSelf()) {
        _close->SetActive(true);
    }
    // The clip: beads circle the logo on two rings, bobbing, while the logo breathes.
    const float t = _elapsed;
    const size_t n = _beads.size();
    for (size_t i = 0; i < n; ++i) {
        // Spreads the beads evenly: of 8 beads, index 2 starts a quarter turn round. With no beads
        // the loop does not run, so n is never a zero divisor.
        const float phase = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
        const float ring = (i % 2 == 0) ? 380.0f : 260.0f;
        // Even beads take the outer ring at 0.6 rad/s, a turn in about 10.5 s. Odd ones run the
        // other way on the inner ring, a turn in about 7 s.
        const float angle = phase + t * ((i % 2 == 0) ? 0.6f : -0.9f);
        const float bob = 30.0f * std::sin(t * 3.0f + phase * 2.0f);
        // The factor 0.8 flattens the rings (380 wide, 304 high from the centre), and the 60
        // matches the logo's height offset in Build.
        _beads[i]->SetAnchoredPosition({ring * std::cos(angle), 60.0f + ring * 0.8f * std::sin(angle) + bob});
    }
    // The scale swings between 0.94 and 1.06.
    _logo->SetDrawScale(1.0f + 0.06f * std::sin(t * 2.5f));
}

} // namespace Quillon
