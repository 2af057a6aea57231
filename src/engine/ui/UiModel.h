#pragma once

#include "engine/Handle.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Graphic.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Mesh;

// A 3D mesh drawn flat-shaded inside its element's rect, as part of the canvas it sits on (so it
// is sorted, clipped and faded with the rest of the UI; a 3D pass would always lie below every
// screen-space canvas). The mesh is turned by `tilt` times the local rotation of `spin` (when
// set; a ShopItemRotate-like component spins that object), projected orthographically, scaled
// so its bounding sphere fits the rect, back faces culled and the rest painted far to near.
// Light comes from `lightDirection` (towards the light, in the view's space: x right, y up,
// z towards the viewer); a face is lit by ambient + (1 - ambient) * max(0, n.l), times `color`.
//
// Cost: one pass over the mesh's triangles per frame, a sort of the front faces; meant for the
// game's low-poly bead shapes (under a hundred triangles each).
class UiModel final : public Graphic {
public:
    std::shared_ptr<Mesh> mesh;
    Handle<GameObject> spin;
    glm::quat tilt{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 lightDirection{-0.4f, 0.6f, 0.7f};
    float ambient = 0.45f;
    float fill = 0.9f; // share of the rect's smaller side the bounding sphere's diameter takes

    void Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const override;

private:
    struct Face {
        float depth;
        uint32_t first; // into _scratchVertices, three vertices
    };
    mutable std::vector<UiVertex> _scratchVertices;
    mutable std::vector<Face> _scratchFaces;
    mutable std::vector<UiVertex> _sorted;
    mutable std::vector<uint32_t> _indices;
};

} // namespace engine
