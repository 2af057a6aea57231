#pragma once

#include "engine/Component.h"

namespace beadloom {

// Marks an object that belongs to one level only: while active it hears LevelPreload and
// LevelPreloadFromCollection, and either destroys its whole object (at the end of the frame).
class DestroyOnLevelPreload : public engine::Component {
public:
    void DestroyMe();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace beadloom
