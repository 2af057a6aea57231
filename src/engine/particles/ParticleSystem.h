#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class Scene;

// CPU particles: bursts and a continuous rate, each particle with its own lifetime, speed,
// size, rotation and colour, moved by gravity and drag, coloured and sized over its life.
// Simulated in Update (scaled frame time, or unscaled) while active and enabled, headless too;
// drawn as camera-facing quads, one instanced draw call per material for all systems (the render
// system submits them), or on a canvas through a UiParticleRenderer on the same object.
//
// Units: seconds; world units (canvas units for a canvas system) per second; degrees for angles.
// Shapes emit from the object's position along its local up axis (+y): Point from the centre
// in every direction, Sphere from inside a ball of `radius` outwards, Cone inside `coneAngle`
// degrees of the axis from a disc of `radius`. `planar` keeps every direction in the local x-y
// plane (for canvases). Random values come from the system's own stream, seeded by `seed` and
// the play count, so a seeded run is repeatable and the shared stream is untouched.
class ParticleSystem : public Component {
public:
    enum class Shape { Point, Sphere, Cone };
    enum class Space {
        World, // particles stay where they were emitted when the object moves
        Local, // particles move with the object (positions in its space)
    };
    struct ColorKey {
        float time = 0.0f; // fraction of the life, 0..1
        Color color;       // multiplies the start colour
    };
    struct SizeKey {
        float time = 0.0f;
        float size = 1.0f; // multiplies the start size
    };
    struct Burst {
        float time = 0.0f; // seconds after Play
        int count = 0;
    };

    // Main.
    float duration = 1.0f; // one cycle of emission (bursts and rate)
    bool loop = false;
    bool playOnEnable = false;
    int maxParticles = 1000;
    Space space = Space::World;
    bool unscaledTime = false;
    // Start values, each uniform between its two bounds.
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    float speedMin = 1.0f, speedMax = 1.0f;
    float sizeMin = 0.1f, sizeMax = 0.1f;
    float aspect = 1.0f; // height / width of a quad
    float rotationMin = 0.0f, rotationMax = 0.0f;
    float spinMin = 0.0f, spinMax = 0.0f; // degrees per second
    Color startColor = Color::White();
    // When not empty, the n-th particle of a play takes startColors[n % size] times startColor.
    std::vector<Color> startColors;
    // Over life (empty: constant 1); keys in time order, linear between them.
    std::vector<ColorKey> colorOverLife;
    std::vector<SizeKey> sizeOverLife;
    // Paper flutter: the quad's height swings with |cos| at this many turns per second (0: off).
    float flutter = 0.0f;
    // Motion.
    glm::vec3 gravity{0.0f, 0.0f, 0.0f}; // units per second squared, in the simulation space
    float drag = 0.0f;                   // fraction of speed lost per second
    // Emission.
    float rateOverTime = 0.0f; // particles per second while playing
    std::vector<Burst> bursts;
    Shape shape = Shape::Point;
    float radius = 0.0f;
    float coneAngle = 25.0f;
    bool planar = false;
    ParticleMaterial material;
    // Drawn by the 3D pass; a UiParticleRenderer turns it off and draws on its canvas instead.
    bool drawInWorld = true;
    uint64_t seed = 0x9A271C1E;

    // Starts a cycle from the beginning (bursts again); particles alive stay.
    void Play();
    // Stops emitting; with clear also removes the particles alive.
    void Stop(bool clear = false);
    void Clear() { _particles.clear(); }
    // Emits `count` particles now (beyond maxParticles they are dropped).
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    // Playing or with particles still alive.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    int Plays() const { return _plays; }
    // Advances by dt seconds (Update calls it with the frame time).
    void Simulate(float dt);

    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        float rotation = 0.0f; // degrees
        float spin = 0.0f;
        float phase = 0.0f;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return _particles; }
    // Appends the draw data of the live particles (world space for World and for Local through
    // the object's matrix; Local systems keep local positions when `local` is true).
    void AppendInstances(std::vector<ParticleInstance>& out, bool local = false) const;

    // The systems active in `scene` (in no particular order).
    static const std::vector<ParticleSystem*>& ActiveIn(const Scene& scene);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    Color ColorAt(float t) const;
    float SizeAt(float t) const;

    std::vector<Particle> _particles;
    Random _random;
    float _time = 0.0f; // seconds into the cycle
    float _emitAccumulator = 0.0f;
    size_t _nextBurst = 0;
    int _emittedThisPlay = 0;
    int _plays = 0;
    bool _playing = false;
    size_t _index = 0;
};

} // namespace engine
