#include "gameplay/PoolParticle.h"

#include "gameplay/Pool.h"

namespace beadloom {

void PoolParticle::SetPoolable(Pool& pool) {
    _myPool = &pool;
}

void PoolParticle::SetForPoolUse() {
    // A burst on an inactive object cannot run its timer: back at once rather than never.
    if (!Invoke([this] { ReturnToPool(); }, kLifetimeSeconds)) {
        ReturnToPool();
    }
}

void PoolParticle::ReturnToPool() {
    if (_myPool != nullptr) {
        _myPool->ReturnObjectToQueue(gameObject());
    }
}

} // namespace beadloom
