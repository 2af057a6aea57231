/*
 * Registers the first instance to wake as the shared one and copies its pixel switches onto the
 * pixels it is given.
 */
#include "gameplay/ExtraFunctionalityManager.h"

#include "engine/Scene.h"
#include "level/ImagePixel.h"

namespace beadloom {

bool ExtraFunctionalityManager::HighlightPixelsOn() {
    const ExtraFunctionalityManager* instance = Instance();
    return instance != nullptr && instance->HighlightPixels;
}

void ExtraFunctionalityManager::Awake() {
    if (Instance() != nullptr && Instance() != this) {
        scene().Destroy(gameObject());
        return;
    }
    _instance = this;
}

void ExtraFunctionalityManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here and must not clear the registered
    // instance.
    if (Instance() == this) {
        _instance.Reset();
    }
}

void ExtraFunctionalityManager::ApplyLooks(const std::vector<ImagePixel*>& pixels) const {
    for (ImagePixel* pixel : pixels) {
        if (pixel != nullptr) {
            ApplyLooks(*pixel);
        }
    }
}

// Pixels hold copies, so a switch changed later reaches them only through another call.
void ExtraFunctionalityManager::ApplyLooks(ImagePixel& pixel) const {
    pixel.pixelsWithHoles = PixelsWithHoles;
    pixel.fillPixels = FillPixels;
}

} // namespace beadloom
