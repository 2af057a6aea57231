#pragma once

#include "core/BoosterType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Graphic;
class Text;
} // namespace engine

namespace beadloom {

// One booster button of the booster page. Available, it shows the video icon and its duration
// ("30s"); pressed, it asks for a rewarded video, and once the reward is earned the booster runs
// for `boosterTimer` seconds with a whole-seconds countdown, the button not interactable, between
// BoosterManager::OnBoosterActivate and OnBoosterDeactivate. The countdown runs only on frames in
// which the button is active, so a booster pauses while the page is hidden. While shown, the
// button's look follows whether a video is ready: at once, 1 s later, then every 2 s.
class Booster : public engine::Component {
public:
    BoosterType boosterType = BoosterType::SPEED;
    float boosterTimer = 30.0f; // seconds
    engine::Handle<engine::GameObject> adIcon;
    engine::Handle<engine::Text> boosterStartTimer;
    engine::Handle<engine::Text> boosterCounter;
    std::function<void()> tubeAnimation;
    engine::Handle<engine::Graphic> buttonBackground;
    engine::Handle<engine::Button> button;
    // The rewarded video service (the scene wires the kit's), as for the upgrades.
    std::function<bool()> isRewardedReady;
    std::function<bool(std::function<void()> onRewarded)> showRewarded;

    void OnActivateBooster();
    void RefreshButtons();
    // Starts the booster as a watched video would (the development panel's switch); nothing while
    // it runs already.
    void Activate();
    // Ends a running booster at once, as if its time had run out.
    void End();
    bool Running() const { return _currentBoosterTimer > 0.0f; }
    float TimeLeft() const { return _currentBoosterTimer; }

    // 30 -> "30s", 7.5 -> "7.5s".
    static std::string DurationText(float seconds);
    // The whole seconds left, fraction dropped: 6.9 -> "6s".
    static std::string CounterText(float secondsLeft);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void BoosterRewardShown();
    void SetRunningLook(bool running);

    float _currentBoosterTimer = 0.0f;
};

} // namespace beadloom
