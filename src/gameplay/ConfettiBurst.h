#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
}

namespace beadloom {

// A small burst of paper confetti drawn in the UI, played each time its object is shown: pieces
// shoot out from its centre in an upward fan, fall, spin, flutter and fade out over `lifetime`
// seconds. The pieces are particles of an engine::ParticleSystem drawn on the canvas by a
// UiParticleRenderer, both added to this object on Awake. Units are canvas units and seconds.
// The system's own random stream (seeded by `seed` and the play count) keeps the game's shared
// one untouched, so a seeded run stays repeatable.
class ConfettiBurst : public engine::Component {
public:
    int pieces = 18;
    float lifetime = 1.0f;
    float speedMin = 240.0f;
    float speedMax = 520.0f;
    float gravity = 1100.0f;
    glm::vec2 pieceSize{14.0f, 22.0f};
    // Colours the pieces take in turn; empty: a bright party set.
    std::vector<engine::Color> colors;
    uint64_t seed = 0xC0F377;

    int Plays() const { return _plays; }
    // Pieces still flying (not yet faded out).
    int VisiblePieces() const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Configure(engine::ParticleSystem& system) const;

    engine::Handle<engine::ParticleSystem> _system;
    int _plays = 0;
};

} // namespace beadloom
