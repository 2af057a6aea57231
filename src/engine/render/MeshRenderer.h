#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Mesh;
class Scene;

// Draws a mesh at its object's transform while active and enabled. The colour is the
// renderer's own override of the material's "_Color" (per object, so 600 beads can share one
// mesh and still differ in colour and all go in one instanced draw call).
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    Material3D material;
    // Hidden renderers stay registered but draw nothing.
    bool visible = true;

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Only "_Color" is a colour property of our materials; other names log a warning.
    void SetColor(std::string_view property, Color color);
    Color GetColor(std::string_view property) const;

    // The renderers active in `scene` (in no particular order).
    static const std::vector<MeshRenderer*>& ActiveIn(const Scene& scene);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Color _color = Color::White();
    size_t _index = 0;
};

} // namespace engine
