#pragma once

#include "engine/Component.h"

namespace beadloom {

// Moves its own canvas forward during a win: while active it hears LevelPreload (ResetLayer:
// sorting order originalLayer) and LevelWon (ChangeLayer: sorting order layerToChange). An object
// without a canvas is left alone.
class GameImageLayerChanger : public engine::Component {
public:
    // Sorting orders of the canvas (set with the scene).
    int originalLayer = 0;
    int layerToChange = 2;

    void ResetLayer();
    void ChangeLayer();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetSortOrder(int order);
};

} // namespace beadloom
