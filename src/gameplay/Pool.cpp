/*
 * Fills a queue with copies on waking, then lends them out and takes them back. Each poolable copy
 * is given the pool so that it can queue itself again later. No copies are made after Awake, so
 * callers must handle null when the queue runs dry.
 */
#include "gameplay/Pool.h"

#include "engine/Debug.h"
#include "gameplay/IPoolable.h"

#include <glm/gtc/quaternion.hpp>

namespace beadloom {

void Pool::Awake() {
    if (!objectToPool) {
        // An empty pool that was asked for no objects is valid and stays quiet.
        if (numberOfObjects > 0) {
            engine::Debug::LogError("Pool \"{}\": no template to copy; the pool stays empty",
                                    gameObject().Name());
        }
        return;
    }
    const glm::vec3 where = transform().Position();
    for (int i = 0; i < numberOfObjects; ++i) {
        engine::GameObject& copy = scene().Instantiate(objectToPool, nullptr);
        copy.transform().SetPosition(where);
        // glm::quat takes w first, so this is the identity rotation.
        copy.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (IPoolable* poolable = copy.GetComponent<IPoolable>()) {
            poolable->SetPoolable(*this);
        } else {
            engine::Debug::LogWarning("Pool \"{}\": the copy \"{}\" has no poolable component",
                                      gameObject().Name(), copy.Name());
        }
        objectQueue.emplace_back(copy);
    }
}

engine::GameObject* Pool::ReturnObjectFromPool() {
    // Entries whose object is gone (only at teardown) are skipped.
    while (!objectQueue.empty()) {
        engine::GameObject* object = objectQueue.front().Get();
        objectQueue.pop_front();
        if (object != nullptr) {
            return object;
        }
    }
    engine::Debug::Log("Empty queue");
    return nullptr;
}

void Pool::ReturnObjectToQueue(engine::GameObject& objectToQueue) {
    // The object must not be queued already: a second entry would hand it to two takers at once.
    objectQueue.emplace_back(objectToQueue);
}

} // namespace beadloom
