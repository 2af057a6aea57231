#pragma once

#include "engine/Component.h"
#include "gameplay/IPoolable.h"

namespace beadloom {

// The pooled side of a particle burst: once taken from its pool it goes back by itself 0.5 s
// later. The burst is neither stopped nor hidden on its return; the next use replays it.
class PoolParticle : public engine::Component, public IPoolable {
public:
    static constexpr double kLifetimeSeconds = 0.5;

    void SetPoolable(Pool& pool) override;
    void SetForPoolUse() override;
    void ReturnToPool() override;

private:
    Pool* _myPool = nullptr;
};

} // namespace beadloom
