#include "gameplay/PoolParticle.h"

#include "gameplay/Pool.h"

namespace beadloom {

void PoolParticle::SetPoolable(Pool& pool) {
    _myPool = &pool;
}

void PoolParticle::SetForPoolUse() {
    Invoke([this] { ReturnToPool(); }, kLifetimeSeconds);
}

void PoolParticle::ReturnToPool() {
    if (_myPool != nullptr) {
        _myPool->ReturnObjectToQueue(gameObject());
    }
}

} // namespace beadloom
