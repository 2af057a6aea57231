#pragma once

#include "engine/Scene.h"
#include "engine/input/IInputSource.h"

#include <memory>
#include <vector>

namespace engine {

// Samples the input source once per frame (the scene's SampleInput hook, after the fixed steps
// and before Update) and publishes the result through the static Input accessors.
class InputSystem final : public SceneSystem {
public:
    explicit InputSystem(std::unique_ptr<IInputSource> source = nullptr);

    void SetSource(std::unique_ptr<IInputSource> source);
    IInputSource* Source() const { return _source.get(); }

    void SampleInput() override;

    // Events polled but held back for a later frame (the release of a same-frame tap).
    size_t PendingEventCount() const { return _pending.size(); }

private:
    std::unique_ptr<IInputSource> _source;
    std::vector<InputEvent> _pending;
};

} // namespace engine
