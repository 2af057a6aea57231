/*
 * Keeps local position, rotation and scale as the source of truth and derives world values from
 * them through the parent chain. The world matrix is cached: the setters and SetParent mark the
 * transform and its descendants dirty, and LocalToWorldMatrix rebuilds on the next read, parents
 * first. World setters convert into the parent's frame and go through the local setters. Rotation
 * and LossyScale are not cached and walk up the parents at each call.
 */
#include "engine/Transform.h"

#include "engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

// Relies on a clean transform having clean ancestors, which holds because LocalToWorldMatrix
// cleans the parents before itself. The walk can therefore stop at the first dirty node of a
// branch.
void Transform::MarkDirty() const {
    if (_dirty) {
        return; // children of a dirty transform are already dirty (and have a new version)
    }
    _dirty = true;
    _version = ++_versionCounter;
    for (Transform* c : _children) {
        c->MarkDirty();
    }
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    // Clearing the flag first makes MarkDirty take a new version even if the matrix was not read
    // since the last change; otherwise its early return would leave Version() unchanged.
    _dirty = false;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    // Renormalizing stops rounding error from building up over repeated Rotate calls.
    _localRotation = glm::normalize(q);
    _dirty = false;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    _dirty = false;
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const {
    return QuatToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    if (_dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1.0f), _localScale);
        _world = _parent != nullptr ? _parent->LocalToWorldMatrix() * local : local;
        _dirty = false;
    }
    return _world;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::Position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& p) {
    // Uses the inverse of the parent's full matrix, so the parent's scale counts and must not be
    // zero on any axis. Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes
    // local x = 2.
    SetLocalPosition(_parent != nullptr ? _parent->InverseTransformPoint(p) : p);
}

glm::quat Transform::Rotation() const {
    return _parent != nullptr ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(_parent != nullptr ? glm::inverse(_parent->Rotation()) * q : q);
}

glm::vec3 Transform::EulerAngles() const {
    return QuatToEuler(Rotation());
}
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::LossyScale() const {
    return _parent != nullptr ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the local axes; on the left it would turn about the
    // parent's.
    SetLocalRotation(_localRotation * EulerToQuat(eulerDegrees));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - Position();
    // This is the squared length: a target closer than 1e-6 units gives no usable direction, and
    // the rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) {
        return;
    }
    // quatLookAtLH gives the rotation whose +z points along dir in a left-handed frame.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// Only unlinks; the cached matrix still contains the old parent's part until the caller marks the
// transform dirty.
void Transform::DetachFromParent() {
    if (_parent == nullptr) {
        return;
    }
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    assert(parent != this);
    if (parent == _parent) {
        return;
    }
    // IsChildOf also counts the transform itself, so this refuses self-parenting when assert is
    // compiled out.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        assert(false && "SetParent would make a cycle");
        return;
    }
    // World values must be read before the links change, since they are computed through the old
    // parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();
    DetachFromParent();
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
    }
    if (worldPositionStays) {
        const glm::quat parentRot = parent != nullptr ? parent->Rotation() : glm::quat(1, 0, 0, 0);
        const glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        _localPosition = parent != nullptr ? parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = glm::normalize(glm::inverse(parentRot) * worldRot);
        for (int i = 0; i < 3; ++i) {
            // World scale 2 under parent scale 4 gives local 0.5. A zero parent scale cannot be
            // divided out, so the world value is stored as it is.
            _localScale[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        }
    }
    _dirty = false;
    MarkDirty();
    _gameObject->OnParentChanged();
}

// Follows the first child with a matching name at each level and does not go back to try a later
// namesake. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->_children) {
            if (c->_gameObject->Name() == name) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (_parent == nullptr) {
        return 0;
    }
    const auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (_parent == nullptr) {
        return;
    }
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions with this transform taken out, so the largest is size() after the
    // removal. SetAsLastSibling passes the full count and relies on this clamp.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent != nullptr) {
        SetSiblingIndex(static_cast<int>(_parent->_children.size()));
    }
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent != nullptr) {
        t = t->_parent;
    }
    return t;
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

// Returns angles in [0, 360), with x in 0 to 90 or from 270 up, so a round trip may give another
// triple for the same rotation: (120, 0, 0) comes back as about (60, 180, 180).
glm::vec3 Transform::QuatToEuler(const glm::quat& qIn) {
    // Inverse of EulerToQuat: R = Ry * Rx * Rz. From the matrix, m[2][1] (column 2, row 1)
    // = -sin(x); the other angles follow from the remaining entries.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    const float sx = -m[2][1];
    float x;
    float y;
    float z;
    if (std::abs(sx) < 0.9999999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) {
            deg[i] += 360.0f;
        }
        // A tiny negative angle such as -1e-6 rounds to exactly 360 after the addition, and this
        // brings it back to 0.
        if (deg[i] >= 360.0f) {
            deg[i] -= 360.0f;
        }
    }
    return deg;
}

} // namespace engine
