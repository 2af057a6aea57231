/*
 * Simulates particles on the CPU and turns them into draw instances. Play resets the cycle and the
 * random stream; Simulate then ages and moves the particles first and emits new ones after, so a
 * new particle is first moved in the next step. Bursts and the continuous rate both go through
 * Emit, which enforces the cap, and EmitOne, which draws the start values. Enabled systems are
 * listed per scene in a shared registry, and AppendInstances reads the particles without changing
 * them.
 */
#include "engine/particles/ParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace engine {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

std::map<const Scene*, std::vector<ParticleSystem*>>& Registry() {
    static std::map<const Scene*, std::vector<ParticleSystem*>> r;
    return r;
}

Color Lerp(const Color& a, const Color& b, float t) {
    return Color(a.ToVec4() + (b.ToVec4() - a.ToVec4()) * t);
}

} // namespace

// Returns the live list, which changes as systems are enabled or disabled. Looking up a scene
// without systems adds no entry to the registry.
const std::vector<ParticleSystem*>& ParticleSystem::ActiveIn(const Scene& scene) {
    static const std::vector<ParticleSystem*> none;
    auto& r = Registry();
    auto it = r.find(&scene);
    return it == r.end() ? none : it->second;
}

void ParticleSystem::OnEnable() {
    auto& list = Registry()[&scene()];
    // The size before the push is the slot this system is about to take; OnDisable uses it to
    // remove the system without a search.
    _index = list.size();
    list.push_back(this);
    if (playOnEnable) {
        Play();
    }
}

void ParticleSystem::OnDisable() {
    auto& r = Registry();
    auto it = r.find(&scene());
    if (it != r.end()) {
        auto& list = it->second;
        if (_index < list.size() && list[_index] == this) {
            // Removal moves the last system into the gap and must update its _index too. In [A, B,
            // C], removing A gives [C, B] with C at index 0.
            list[_index] = list.back();
            list[_index]->_index = _index;
            list.pop_back();
        }
        if (list.empty()) {
            r.erase(it);
        }
    }
    // A hidden system shows nothing when it comes back.
    Stop(true);
}

void ParticleSystem::Play() {
    // The first play uses the seed unchanged, as _plays is still 0; later plays get other streams
    // that repeat from run to run.
    _random.Seed(seed + static_cast<uint64_t>(_plays) * 0x9E3779B97F4A7C15ull);
    ++_plays;
    _playing = true;
    _time = 0.0f;
    _emitAccumulator = 0.0f;
    _nextBurst = 0;
    _emittedThisPlay = 0;
    // _nextBurst walks the bursts once in time order, so they must be sorted before it is used.
    // Bursts of equal time keep their order.
    std::stable_sort(bursts.begin(), bursts.end(),
                     [](const Burst& a, const Burst& b) { return a.time < b.time; });
    // Bursts at time 0 come out at once, so a burst played this frame is drawn this frame.
    while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= 0.0f) {
        Emit(bursts[_nextBurst++].count);
    }
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) {
        _particles.clear();
    }
}

void ParticleSystem::Emit(int count) {
    // With maxParticles 1000 and 990 alive, Emit(25) adds 10. If the cap was lowered below the
    // live count, room is 0.
    const int room = std::max(0, maxParticles - static_cast<int>(_particles.size()));
    const int n = std::min(count, room);
    for (int i = 0; i < n; ++i) {
        EmitOne();
    }
}

// Each particle takes its random values in a fixed order, so adding or moving a draw changes
// everything that follows in a seeded run.
void ParticleSystem::EmitOne() {
    // Direction and offset in the emitter's own space, axis +y.
    glm::vec3 dir{0.0f, 1.0f, 0.0f};
    glm::vec3 offset{0.0f};
    auto randomUnit = [this] {
        if (planar) {
            const float a = _random.NextRange(0.0f, 2.0f * std::numbers::pi_v<float>);
            return glm::vec3(std::cos(a), std::sin(a), 0.0f);
        }
        // A uniform height on the axis combined with a uniform angle covers the sphere evenly; two
        // uniform angles would crowd the poles.
        const float z = _random.NextRange(-1.0f, 1.0f);
        const float a = _random.NextRange(0.0f, 2.0f * std::numbers::pi_v<float>);
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return glm::vec3(r * std::cos(a), z, r * std::sin(a));
    };
    switch (shape) {
    case Shape::Point: dir = randomUnit(); break;
    case Shape::Sphere:
        dir = randomUnit();
        // The volume of a ball grows with the cube of its radius, so the cube root fills it
        // evenly: a draw of 0.125 lands at half the radius.
        offset = dir * radius * std::cbrt(_random.NextValue());
        break;
    case Shape::Cone: {
        const float half = std::clamp(coneAngle, 0.0f, 180.0f) * kDegToRad;
        if (planar) {
            const float a = _random.NextRange(-half, half);
            // The angle is measured from +y, so 0 points straight up; the start offset lies on a
            // line along x instead of a disc.
            dir = {-std::sin(a), std::cos(a), 0.0f};
            offset = {_random.NextRange(-radius, radius), 0.0f, 0.0f};
        } else {
            // Uniform over the spherical cap of the cone.
            const float cosHalf = std::cos(half);
            // For a coneAngle of 60 degrees, y runs from 0.5 to 1.
            const float y = _random.NextRange(cosHalf, 1.0f);
            const float a = _random.NextRange(0.0f, 2.0f * std::numbers::pi_v<float>);
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            dir = {r * std::cos(a), y, r * std::sin(a)};
            // The square root spreads points evenly over the disc: a draw of 0.25 lands at half
            // the radius.
            const float d = radius * std::sqrt(_random.NextValue());
            const float b = _random.NextRange(0.0f, 2.0f * std::numbers::pi_v<float>);
            offset = {d * std::cos(b), 0.0f, d * std::sin(b)};
        }
        break;
    }
    }
    Particle p;
    // The lower bound keeps the lifetime above zero, because AppendInstances divides by it.
    p.lifetime = std::max(1e-3f, _random.NextRange(lifetimeMin, lifetimeMax));
    const float speed = _random.NextRange(speedMin, speedMax);
    p.size = _random.NextRange(sizeMin, sizeMax);
    p.rotation = _random.NextRange(rotationMin, rotationMax);
    p.spin = _random.NextRange(spinMin, spinMax);
    p.phase = _random.NextValue();
    Color c = startColor;
    if (!startColors.empty()) {
        const Color& k = startColors[static_cast<size_t>(_emittedThisPlay) % startColors.size()];
        c = Color(c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a);
    }
    p.color = c;
    ++_emittedThisPlay;
    // World particles take the emitter's transform once, at birth; local ones stay in its space
    // and are converted only when drawn.
    if (space == Space::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(dir) * speed;
    } else {
        p.position = offset;
        p.velocity = dir * speed;
    }
    _particles.push_back(p);
}

void ParticleSystem::Update() {
    Simulate(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) {
        return;
    }
    // Age and move; the dead are removed by swapping with the last (order does not matter).
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    const glm::vec3 dv = gravity * dt;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The index is not advanced, because the particle moved into this slot has not been
            // aged in this step yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        // The new velocity moves the particle in the same step. Since keep stops at 0, strong drag
        // halts a particle rather than reversing it: drag 20 with dt 0.1 gives 0, not -1.
        p.velocity = (p.velocity + dv) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }
    // After Stop, the particles still alive keep moving and ageing; only emission ends.
    if (!_playing) {
        return;
    }
    // A cycle of zero length would keep the looping branch below from ever using up the step.
    const float cycle = std::max(1e-3f, duration);
    float from = _time;
    float to = _time + dt;
    // Bursts and rate of the cycle, wrapping into the next one when looping.
    while (_playing) {
        const float end = std::min(to, cycle);
        while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= end) {
            Emit(bursts[_nextBurst++].count);
        }
        if (rateOverTime > 0.0f) {
            _emitAccumulator += (end - from) * rateOverTime;
            // The fraction carries over to later steps: 30 per second at 0.02 s adds 0.6, giving
            // no particle, then one with 0.2 left. Particles dropped at the cap are not made up
            // for.
            const int n = static_cast<int>(_emitAccumulator);
            _emitAccumulator -= static_cast<float>(n);
            Emit(n);
        }
        if (to < cycle) {
            _time = to;
            break;
        }
        if (!loop) {
            _playing = false;
            _time = cycle;
            break;
        }
        from = 0.0f;
        to -= cycle;
        _nextBurst = 0;
        _time = 0.0f;
    }
}

// Takes the first key at or after t and blends from the one before it, holding the end keys
// outside their range; this needs keys in time order.
Color ParticleSystem::ColorAt(float t) const {
    if (colorOverLife.empty()) {
        return Color::White();
    }
    if (t <= colorOverLife.front().time) {
        return colorOverLife.front().color;
    }
    for (size_t k = 1; k < colorOverLife.size(); ++k) {
        const ColorKey& b = colorOverLife[k];
        if (t <= b.time) {
            const ColorKey& a = colorOverLife[k - 1];
            const float span = b.time - a.time;
            return Lerp(a.color, b.color, span > 0.0f ? (t - a.time) / span : 1.0f);
        }
    }
    return colorOverLife.back().color;
}

// Works like ColorAt: with size 1 at time 0 and 0 at time 1, t = 0.25 gives 0.75.
float ParticleSystem::SizeAt(float t) const {
    if (sizeOverLife.empty()) {
        return 1.0f;
    }
    if (t <= sizeOverLife.front().time) {
        return sizeOverLife.front().size;
    }
    for (size_t k = 1; k < sizeOverLife.size(); ++k) {
        const SizeKey& b = sizeOverLife[k];
        if (t <= b.time) {
            const SizeKey& a = sizeOverLife[k - 1];
            const float span = b.time - a.time;
            return a.size + (b.size - a.size) * (span > 0.0f ? (t - a.time) / span : 1.0f);
        }
    }
    return sizeOverLife.back().size;
}

void ParticleSystem::AppendInstances(std::vector<ParticleInstance>& out, bool local) const {
    const bool toWorld = space == Space::Local && !local;
    const glm::mat4& m = transform().LocalToWorldMatrix();
    // The first matrix column's length is the object's scale along x, which stands for the whole
    // scale of a quad.
    const float scale = toWorld ? glm::length(glm::vec3(m[0])) : 1.0f;
    out.reserve(out.size() + _particles.size());
    for (const Particle& p : _particles) {
        const float life = p.age / p.lifetime;
        const Color over = ColorAt(life);
        const float size = p.size * SizeAt(life) * scale;
        float height = size * aspect;
        if (flutter > 0.0f) {
            // The factor swings between 1 and 0.15, so a quad does not vanish edge-on. With
            // flutter 1 and phase 0 it reaches 0.15 at age 0.5; the random phase keeps particles
            // out of step.
            height *=
                0.15f + 0.85f * std::abs(std::cos((p.age * flutter + p.phase) * std::numbers::pi_v<float>));
        }
        ParticleInstance inst;
        inst.position = toWorld ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
        inst.rotation = p.rotation * kDegToRad;
        inst.size = {size, height};
        inst.color = {p.color.r * over.r, p.color.g * over.g, p.color.b * over.b, p.color.a * over.a};
        out.push_back(inst);
    }
}

} // namespace engine
