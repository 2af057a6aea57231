#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Scene.h"

#include <cassert>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Image;
}

namespace beadloom {

class ImagePixel;

// The picture grid: 625 pixels over the finished picture, made once and reused by every level.
// At each level load GenerateImage gives every pixel its cell and publishes the paintable pixels
// in GameData::unpaintedPixelsGenerated (in cell order) and their count in
// GameData::usablePixelsInLevel.
class ImageGenerator : public engine::Component {
public:
    static constexpr const char* kPixelName = "ImagePixel";

    // The 625 pixels in cell order: entry k is the pixel of cell k (row k / 25, column k mod 25).
    // Filled by CreatePixels (or by the scene).
    std::vector<engine::Handle<ImagePixel>> imagePixels;
    // The game field; a level load does not touch it.
    engine::Handle<engine::GameObject> gameField;
    // Builds one pixel object (with an ImagePixel and a UI image) under the given parent.
    // Optional: without it CreatePixels makes an object with a plain image. A level load does not
    // use it.
    engine::Template imagePixel;
    // The finished picture under the grid ("ImagesCL/<id>") and the outline above it
    // ("ImagesOL/<id>", enabled only when the picture has one).
    engine::Handle<engine::Image> backgroundImage;
    engine::Handle<engine::Image> outlineImage;

    // Makes the 625 pixels under `canvas` (normally a world-space canvas), laid out 25 by 25 with
    // cell 0 at the top left, row 0 at the top, `pixelSize` canvas units apart and centred on the
    // canvas. Each object is named "ImagePixel (k)" and its image can be hit by pointer rays.
    // `configure` (optional) sets up each new pixel's settings before it wakes. Call once.
    void CreatePixels(engine::Transform& canvas, float pixelSize,
                      const std::function<void(ImagePixel&)>& configure = {});

    // Builds the grid for one level from its colour grid (625 cell strings) and its picture id.
    // Column-0 cells are given "ffffff00" whatever the list holds; the list is not changed.
    // A grid that is not 625 cells or holds a malformed cell outside column 0 is refused: an error
    // names the picture and the cell, every pixel is blanked and nothing is paintable. Returns
    // false then.
    bool GenerateImage(const std::vector<std::string>& coloredImage, const std::string& imageName);

    // What the two pictures show now ("" for none).
    const std::string& BackgroundImage() const { return _backgroundImage; }
    const std::string& OutlineImage() const { return _outlineImage; }

    // Shows the image resource `resource` (a texture, shared through the asset cache) in `image`
    // and enables the image; "" or a resource that does not load leaves it empty and disabled.
    // Returns whether there is a picture (false for a null image, which loads nothing).
    static bool ShowImageResource(engine::Image* image, const std::string& resource);

protected:
    void Awake() override;

private:
    void ShowPictures(const std::string& imageName);
    void BlankAll();

    std::string _backgroundImage;
    std::string _outlineImage;
};

} // namespace beadloom
