#pragma once

namespace engine {

// Surface properties of a collider. Where two surfaces touch (Bullet's rules), the friction is
// the product of both frictions, the restitution the product of both restitutions, and the
// rolling and spinning frictions each side's value times the other side's friction, summed.
struct PhysicsMaterial {
    // Coulomb friction coefficient (0 = ice). High by default: beads (the game's only moving
    // bodies) settle much sooner on rough surfaces.
    float friction = 1.0f;
    // Bounciness, 0..1 (0 = no bounce).
    float restitution = 0.0f;
    // Resistance to rolling, in units of length: how far off the contact point the normal force
    // acts against the roll. Keeps round shapes from rolling forever on a flat floor.
    float rollingFriction = 0.0f;
    // Resistance to spinning about the contact normal, same units.
    float spinningFriction = 0.0f;
};

} // namespace engine
