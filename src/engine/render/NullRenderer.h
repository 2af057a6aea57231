#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// The renderer of headless runs and unit tests: plans every frame exactly as the GL renderer
// does (so DrawCallCount and LastFrameStats are the same) and issues no GL at all. Needs no
// context.
class NullRenderer final : public Renderer {
public:
    bool IsHeadless() const override { return true; }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

protected:
    void Execute(const FramePlan&) override {}
};

} // namespace engine
