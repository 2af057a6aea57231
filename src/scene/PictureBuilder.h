#pragma once

#include "scene/SceneContext.h"

namespace engine {
class Image;
}

namespace beadloom {

class ImageGenerator;
class PixelPainter;

// The picture ("picture"): a world-space canvas standing behind the floor, facing the camera, with
// a card, the finished picture, the 625 pixels over it and their outline; the pixel painter.
struct PictureParts {
    engine::GameObject* root = nullptr; // the picture's canvas
    ImageGenerator* generator = nullptr;
    engine::Image* finished = nullptr;
    PixelPainter* painter = nullptr;
};
PictureParts BuildPicture(const SceneContext& ctx);

} // namespace beadloom
