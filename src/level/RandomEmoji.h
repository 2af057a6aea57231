#pragma once

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

namespace beadloom {

// Shows a random emoji each time its object becomes active: entry i of `emojis` on the image of
// its own object, i uniform in [0, count - 1), so with two or more entries the last is never
// shown and with one entry that one is. With none there is nothing to show (a warning, the image
// keeps its sprite). Draws from a stream of its own (seeded by `seed`), so the game's shared one
// and a seeded run stay untouched.
class RandomEmoji : public engine::Component {
public:
    std::vector<engine::Sprite> emojis; // set with the scene
    uint64_t seed = 0xE4071;

    // The entry shown last; -1 before the first.
    int Shown() const { return _shown; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Random _random;
    int _shown = -1;
};

} // namespace beadloom
