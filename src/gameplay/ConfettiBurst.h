#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace beadloom {

// A small burst of paper confetti drawn in the UI, played each time its object is shown: pieces
// (plain UI quads under the object) shoot out from its centre, fall, spin and fade out over
// `lifetime` seconds, then stay hidden until the next showing. Units are canvas units and
// seconds. Its own random stream (seeded by `seed` and the play count) keeps the game's shared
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
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Piece {
        engine::Handle<engine::GameObject> object;
        glm::vec2 position{0.0f};
        glm::vec2 velocity{0.0f};
        float angle = 0.0f;
        float spin = 0.0f;
        engine::Color color;
    };
    void Play();
    void Place(Piece& piece, float alpha);

    std::vector<Piece> _pieces;
    engine::Random _random;
    float _age = 0.0f;
    int _plays = 0;
};

} // namespace beadloom
