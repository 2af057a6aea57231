#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Position, rotation and scale of a game object, relative to its parent, and the ordered list of
// its children.
//
// Coordinates: left-handed world, x to the right, y up, z forward (away from a default camera).
// Angles are in degrees. Euler angles apply z first, then x, then y (about the parent's axes),
// so a rotation of (0, 0, 20) tilts an object 20 degrees about its forward axis.
//
// A Transform belongs to exactly one GameObject and never outlives it. Children are not owned:
// the scene owns every object; destroying a parent destroys its children.
class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner), _version(++_versionCounter) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *_gameObject; }

    // Local (parent-relative) state.
    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World state.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // World scale, ignoring any shear from rotated non-uniformly scaled parents.
    glm::vec3 LossyScale() const;

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

    const glm::mat4& LocalToWorldMatrix() const;
    // Changes whenever this transform's world matrix may have changed (its own values, its
    // parent's, or its place in the hierarchy); never repeats. Lets a reader that kept the matrix
    // skip comparing it.
    uint64_t Version() const { return _version; }
    // The newest version of any transform: unchanged since a reader last looked means no world
    // matrix anywhere has changed since.
    static uint64_t LatestVersion() { return _versionCounter; }
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

    // Moves by `delta` in world space, or rotates by Euler angles about the local axes.
    void Translate(const glm::vec3& delta) { SetPosition(Position() + delta); }
    void Rotate(const glm::vec3& eulerDegrees);
    // Turns the forward axis towards `target`, keeping `worldUp` as up where possible.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy. With worldPositionStays the world position, rotation and scale are kept
    // (the local values change); otherwise the local values are kept.
    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(size_t index) const { return index < _children.size() ? _children[index] : nullptr; }
    const std::vector<Transform*>& Children() const { return _children; }
    // Finds a descendant by a "/"-separated path of names ("Tube/Mouth").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty() const;
    void DetachFromParent();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _world{1.0f};
    mutable bool _dirty = true;
    mutable uint64_t _version;
    // Only grows (versions never repeat), so it needs no reset between tests.
    static inline uint64_t _versionCounter = 0;
};

} // namespace engine
