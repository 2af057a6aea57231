/*
 * Builds the picture grid once and refills it for each level. CreatePixels makes and places the
 * pixel objects; GenerateImage later switches the two pictures, checks the colour grid, hands
 * every live pixel its cell and then rebuilds the shared list in GameData that win detection
 * counts. A refused grid goes through BlankAll, which leaves no paintable pixel behind.
 * CreatePixels, or a scene that fills imagePixels, has to come before the first GenerateImage.
 */
#include "level/ImageGenerator.h"

#include "core/GameData.h"
#include "level/ImagePixel.h"
#include "level/Level.h"
#include "level/LevelsSO.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/AssetCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <string_view>

namespace beadloom {
namespace {

// A std::string, so that choosing between it and a grid cell in GenerateImage yields a reference
// without copying text for each pixel.
const std::string kEmptyCell(Level::EmptyCell);

} // namespace

void ImageGenerator::Awake() {
    GameData::isPixelPaintable = &ImagePixel::IsPaintableRule;
}

void ImageGenerator::CreatePixels(engine::Transform& canvas, float pixelSize,
                                  const std::function<void(ImagePixel&)>& configure) {
    // A second call would append another 625 entries, and GenerateImage accepts exactly 625.
    assert(imagePixels.empty() && "the pixels are made once");
    engine::Scene& s = scene();
    // Held until the function returns, so the new objects do not wake before `configure` has set
    // them up.
    engine::Scene::ConstructionScope scope(s);
    imagePixels.reserve(Level::GridCells);
    // Half is 12 for a side of 25. Cell 0 lands at (-12, 12) times pixelSize, cell 27 (row 1,
    // column 2) at (-10, 11) and cell 312 in the centre; y falls as the row grows.
    const float half = static_cast<float>(Level::GridSide - 1) * 0.5f;
    for (int k = 0; k < Level::GridCells; ++k) {
        engine::GameObject* object = nullptr;
        if (imagePixel) {
            object = &s.Instantiate(imagePixel, &canvas);
        } else {
            object = &s.CreateGameObject({}, &canvas);
            object->AddComponent<engine::Image>();
        }
        object->SetName(std::string(kPixelName) + " (" + std::to_string(k) + ")");
        // A template may bring its own ImagePixel, with settings that must be kept; one is added
        // only when it is absent.
        ImagePixel* pixel = object->GetComponent<ImagePixel>();
        if (pixel == nullptr) {
            pixel = &object->AddComponent<ImagePixel>();
        }
        const int row = k / Level::GridSide;
        const int column = k % Level::GridSide;
        const glm::vec2 position{(static_cast<float>(column) - half) * pixelSize,
                                 (half - static_cast<float>(row)) * pixelSize};
        // A UI element is placed by its rect (centred anchors, one pixel square); anything else by
        // its transform.
        if (object->GetComponent<engine::RectTransform>() != nullptr ||
            object->GetComponent<engine::Image>() != nullptr) {
            engine::RectTransform::Of(*object).Place({0.5f, 0.5f}, {pixelSize, pixelSize}, position);
        } else {
            object->transform().SetLocalPosition({position.x, position.y, 0.0f});
        }
        if (configure) {
            configure(*pixel);
        }
        imagePixels.emplace_back(pixel);
    }
}

bool ImageGenerator::GenerateImage(const std::vector<std::string>& coloredImage,
                                   const std::string& imageName) {
    // Set here as well as in Awake, so the rule is in place even if a level is built before this
    // component wakes.
    GameData::isPixelPaintable = &ImagePixel::IsPaintableRule;
    ShowPictures(imageName);

    // Counts handles, not live objects: a destroyed pixel still has its entry and is skipped in
    // the loop below.
    if (imagePixels.size() != static_cast<size_t>(Level::GridCells)) {
        engine::Debug::LogError("Picture \"{}\": the picture grid has {} pixels, expected {}; not built",
                                imageName, imagePixels.size(), Level::GridCells);
        BlankAll();
        return false;
    }
    // Checked before any pixel changes, so a bad picture never shows half of itself.
    if (!Level::CheckGrid(imageName, coloredImage)) {
        BlankAll();
        return false;
    }

    for (int k = 0; k < Level::GridCells; ++k) {
        if (ImagePixel* pixel = imagePixels[static_cast<size_t>(k)].Get()) {
            pixel->SetPixel(Level::IsColumnZero(k) ? kEmptyCell : coloredImage[static_cast<size_t>(k)]);
        }
    }

    // Filled only after every SetPixel, because IsPaintable judges a pixel by the cell text that
    // SetPixel stored.
    auto& list = GameData::unpaintedPixelsGenerated;
    list.clear();
    list.reserve(imagePixels.size());
    for (const auto& handle : imagePixels) {
        list.push_back(handle.Get()); // a pixel that no longer exists leaves null, pruned next
    }
    GameData::RemoveUnusedPixels();
    return true;
}

void ImageGenerator::ShowPictures(const std::string& imageName) {
    // Both names are cleared first, so an unusable id or a picture without outline cannot keep
    // those of the previous level.
    _backgroundImage.clear();
    _outlineImage.clear();
    if (LevelsSO::IsSafeName(imageName)) {
        _backgroundImage = "ImagesCL/" + imageName;
        const std::string outline = "ImagesOL/" + imageName;
        // The outline is optional, so its file is looked up before loading; the background is
        // requested without this check.
        if (engine::Resources::Find(outline, {".png"})) {
            _outlineImage = outline;
        }
    } else {
        engine::Debug::LogWarning(
            "Picture id \"{}\" is not a safe resource name; its images are not looked up", imageName);
    }
    ShowImageResource(backgroundImage.Get(), _backgroundImage);
    ShowImageResource(outlineImage.Get(), _outlineImage);
}

bool ImageGenerator::ShowImageResource(engine::Image* image, const std::string& resource) {
    std::shared_ptr<engine::Texture> texture;
    if (!resource.empty() && image != nullptr) {
        texture = engine::AssetCache::GetTexture(resource);
    }
    if (image != nullptr) {
        // Assigned even when no texture was found, which drops the sprite of the previous level.
        image->sprite = engine::Sprite(texture);
        image->SetEnabled(texture != nullptr);
    }
    return texture != nullptr;
}

void ImageGenerator::BlankAll() {
    for (const auto& handle : imagePixels) {
        if (ImagePixel* pixel = handle.Get()) {
            pixel->SetPixel(kEmptyCell);
        }
    }
    // List and count are reset together, as MonitorProgress computes progress from both.
    GameData::unpaintedPixelsGenerated.clear();
    GameData::usablePixelsInLevel = 0;
}

} // namespace beadloom
