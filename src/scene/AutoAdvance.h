#pragma once

#include "engine/Component.h"

namespace beadloom {

// Until the win screen with its claim exists, a won level leads to the next one by itself:
// `delaySeconds` after LevelWon it raises LoadNextLevel (not after a collection replay: that
// returns to the browser).
class AutoAdvance : public engine::Component {
public:
    float delaySeconds = 2.5f;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LevelWon();
    void LevelPreload();
    engine::RoutineHandle _pending;
};

} // namespace beadloom
