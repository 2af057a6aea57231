#pragma once

#include "core/BoosterType.h"
#include "engine/Component.h"
#include "engine/Delegate.h"
#include "engine/Handle.h"
#include "engine/HandlerList.h"

namespace beadloom {

// Shows the booster page 0.1 s after the first touch of each level and hides it at level preload
// and when the level is won; carries the notices through which the game learns that a booster
// started or ended.
class BoosterManager : public engine::Component {
public:
    using Notice = engine::Delegate<void(BoosterType)>;
    static constexpr float kAppearDelay = 0.1f; // seconds after the first touch

    // Class-level notifications (reset by EconomyState).
    static constinit inline engine::HandlerList<Notice> OnBoosterActivate;
    static constinit inline engine::HandlerList<Notice> OnBoosterDeactivate;

    bool useBoosters = true;
    engine::Handle<engine::GameObject> boosterPage;

    void SetBoosterAppearTimer();
    void DisableBoosterPage();
    bool PageShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine WaitForFirstTouch();

    float _boosterAppearTimer = 0.0f;
    engine::RoutineHandle _wait;
};

} // namespace beadloom
