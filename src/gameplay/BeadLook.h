#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

#include <memory>

namespace engine {
class Mesh;
}

namespace beadloom {

// What is drawn for one visible part of a bead or of the tube: a shared mesh and the part's own
// colour override (the "_Color" property). The part is hidden while the component is disabled.
// Many parts may point at one mesh; none owns a copy. The render glue of the scene reads these
// each frame and submits the mesh with the colour at the object's world matrix.
class BeadLook : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> mesh;
    engine::Color color = engine::Color::White();

    bool IsShown() const { return Enabled(); }
    void Show(bool shown) { SetEnabled(shown); }
};

} // namespace beadloom
