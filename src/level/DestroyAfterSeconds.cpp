/*
 * Counts lifeTime down by frame time and destroys its object at zero, unless destruction is
 * already queued.
 */
#include "level/DestroyAfterSeconds.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace beadloom {

void DestroyAfterSeconds::Update() {
    lifeTime -= engine::Time::DeltaTime();
    if (lifeTime <= 0.0f && !gameObject().IsDestroyQueued()) {
        scene().Destroy(gameObject());
    }
}

} // namespace beadloom
