#pragma once

#include "engine/Component.h"

#include <string>

namespace beadloom {

// The start-up scene's only behaviour: when the scene starts it waits 1.0 second and then asks
// the scene manager to load the scene named `sceneName`.
class AutoLoadMainScene : public engine::Component {
public:
    std::string sceneName = "Main";
    static constexpr double kDelaySeconds = 1.0;

protected:
    void Start() override;

private:
    engine::Routine LoadAfterDelay();
};

} // namespace beadloom
