/*
 * Finds the record for a level number or picture id and carries it through the scene and the
 * builders. Both load methods raise their events, look the record up in levelSO, which Initialize
 * must have filled, and end in Build. Build copies the grid into a list of strings, dresses the
 * scene and lets PassLevelInfo hand that one list from builder to builder, so each sees the
 * changes made before it. The picture is recorded in GameData and LevelPostLoad raised once that
 * has succeeded. LevelProblem asks beforehand whether a level can be played, without raising
 * events.
 */
#include "level/LevelLoader.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "level/ImageGenerator.h"
#include "level/Level.h"
#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace beadloom {

bool LevelLoader::Initialize() {
    const bool loaded = levelSO.LoadLevels();
    // Set whether or not the load succeeded, so the number follows what the table holds now.
    GameData::numberOfLevels = levelSO.HighestLevelIndex();
    return loaded;
}

// Tests from the table inwards and returns the first reason found. The first question about a
// level decodes its grid, which the record then keeps for a later load.
std::string LevelLoader::LevelProblem(int levelIndex) const {
    const Level& record = levelSO.ReturnLevelOfIndex(levelIndex);
    if (record.IsEmpty()) {
        std::string reason = levelSO.LeftOutReason(levelIndex);
        return reason.empty() ? "not in the level table" : "left out of the level table: " + reason;
    }
    const ColorGrid& grid = record.LevelColorGrid();
    // A record that has a level number is not empty even without cells, so a missing grid gets its
    // own message here instead of the size message of GridProblem.
    if (grid.empty()) {
        return "picture \"" + record.ImageID() + "\" has no grid in the grid document";
    }
    if (std::string problem = Level::GridProblem(grid); !problem.empty()) {
        return "picture \"" + record.ImageID() + "\": " + problem;
    }
    for (size_t k = 0; k < grid.size(); ++k) {
        // One paintable cell outside column 0 is enough, and the search ends there.
        if (!Level::IsColumnZero(static_cast<int>(k)) && Level::IsPaintableCell(grid[k])) {
            return {};
        }
    }
    return "picture \"" + record.ImageID() + "\" has no paintable cell";
}

bool LevelLoader::LoadLevel(int levelIndex) {
    // Has to come before the build: active pixels answer it with Reset, which stops a running fade
    // and hides the ball, and doing that after they got their new cells would disturb the new
    // level.
    EventsManager::OnLevelPreload();
    EventsManager::OnLevelLoaded();
    const Level& record = levelSO.ReturnLevelOfIndex(levelIndex);
    if (record.IsEmpty()) {
        engine::Debug::LogError("Level {} is not in the level table ({} levels); not loaded", levelIndex,
                                levelSO.Levels().size());
        return false;
    }
    return Build(record, false);
}

bool LevelLoader::LoadLevelFromImage(const std::string& imageName) {
    EventsManager::OnLevelPreload();
    EventsManager::OnLevelPreloadFromCollection();
    // The id comes from the caller and names a resource, so it is tested before the lookup. The
    // events above have been raised by then, so a refused id still ends the old level.
    if (!LevelsSO::IsSafeName(imageName)) {
        engine::Debug::LogWarning("Picture id \"{}\" is not a safe resource name; not loaded", imageName);
        return false;
    }
    const Level& record = levelSO.ReturnLevelWithImageID(imageName);
    if (record.IsEmpty()) {
        engine::Debug::LogError("Picture \"{}\" is not in the level table; not loaded", imageName);
        return false;
    }
    return Build(record, true);
}

bool LevelLoader::Build(const Level& record, bool fromCollection) {
    // The builders may change this list, while the record's grid is shared between copies of the
    // Level, so they get strings of their own.
    std::vector<std::string> grid = record.LevelColorGrid().ToStrings();
    const std::shared_ptr<engine::Mesh>& model = BeadModel();
    Dress(record, fromCollection);
    if (!PassLevelInfo(record, fromCollection, grid, model)) {
        return false;
    }
    // Reached after the picture grid has accepted the cells, so a failed load keeps the previous
    // id and category. Both are set before the event so that its listeners can read the new
    // picture.
    GameData::currentImageID = record.ImageID();
    GameData::currentImageCategory = record.CategoryID();
    EventsManager::OnLevelPostLoad();
    return true;
}

void LevelLoader::Dress(const Level& record, bool fromCollection) {
    // The table admits only plain picture ids and background names; checked again here because
    // both become resource paths.
    const auto showPicture = [&] {
        // Cleared first, so a refused id leaves an empty path, which is still passed on below in
        // place of the last level's path.
        _dressing.finishedPicture.clear();
        if (LevelsSO::IsSafeName(record.ImageID())) {
            _dressing.finishedPicture = "ImagesCL/" + record.ImageID();
        } else {
            engine::Debug::LogWarning(
                "Level {}: picture id \"{}\" is not a safe resource name; no picture shown",
                record.LevelIndex(), record.ImageID());
        }
        ImageGenerator::ShowImageResource(highResColoredImage.Get(), _dressing.finishedPicture);
    };
    const auto showNameTag = [&] {
        // Recorded even when no text object is connected, so CurrentDressing tells what the level
        // asked for.
        _dressing.nameTag = record.ImageNameTag();
        if (engine::Text* text = imageNameTagText.Get()) {
            text->text = _dressing.nameTag;
        }
    };
    const auto showBackground = [&] {
        _dressing.background.clear();
        const std::string& name = record.BackgroundName();
        if (LevelsSO::IsSafeName(name)) {
            _dressing.background = "Sprites/" + name;
        } else if (!name.empty()) {
            engine::Debug::LogWarning(
                "Level {}: background name \"{}\" is not a safe resource name; no background",
                record.LevelIndex(), name);
        }
        ImageGenerator::ShowImageResource(background.Get(), _dressing.background);
    };
    const auto colourProgressBar = [&] {
        _dressing.progressBarColor = Level::ParseColorString(record.ProgressBarColorString());
        if (engine::Image* bar = progressBarImage.Get()) {
            bar->color = _dressing.progressBarColor;
        }
    };

    // Each step writes its own field of _dressing, so the record ends up the same in both orders;
    // what differs is the sequence of scene updates and warnings.
    if (fromCollection) {
        showNameTag();
        showBackground();
        colourProgressBar();
        showPicture();
    } else {
        showPicture();
        showNameTag();
        showBackground();
        colourProgressBar();
    }
    TintFloor(Level::ParseColorString(record.FloorColor()));
}

void LevelLoader::TintFloor(const engine::Color& color) {
    _dressing.floorColor = color;
    // Reset before the test for a floor, so a load without one reports 0 tiles and not the count
    // of the level before.
    _dressing.floorTilesTinted = 0;
    engine::GameObject* parent = floor.Get();
    if (parent == nullptr) {
        return;
    }
    for (engine::Transform* child : parent->transform().Children()) {
        if (auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>()) {
            renderer->SetColor("_Color", color);
            ++_dressing.floorTilesTinted;
        }
    }
}

const std::shared_ptr<engine::Mesh>& LevelLoader::BeadModel() {
    // Shared through the asset cache; a shape not yet chosen (or not loadable) leaves the beads
    // with their default model.
    if (GameData::currentBeadMesh != _modelName) {
        _modelName = GameData::currentBeadMesh;
        _model = _modelName.empty() ? nullptr : engine::AssetCache::GetMesh("Models/" + _modelName);
    }
    return _model;
}

bool LevelLoader::PassLevelInfo(const Level& record, bool fromCollection,
                                std::vector<std::string>& coloredImage,
                                const std::shared_ptr<engine::Mesh>& model) {
    const std::string& imageName = record.ImageID();
    ImageGenerator* generator = imageGenerator.Get();
    if (generator == nullptr) {
        engine::Debug::LogError("Picture \"{}\": no picture grid connected to the level loader; not loaded",
                                imageName);
        return false;
    }
    // Must run first: levelBuilt may paint saved progress onto the pixels, and for that they need
    // the cells of this level.
    if (!generator->GenerateImage(coloredImage, imageName)) {
        return false; // logged by the picture grid, naming the picture and the cell
    }
    // Cells blanked here reach the spawner and the palette as blank, so beads already placed are
    // neither spawned nor counted again. Like the other two callbacks it is tested first, because
    // calling an empty std::function throws.
    if (levelBuilt) {
        levelBuilt(record, fromCollection, coloredImage);
    }
    if (spawnPellets) {
        spawnPellets(coloredImage, model);
    }
    // The bead spawner applies the first-cell rule to the list; done here as well so the palette
    // never counts a column-0 colour, whoever is connected.
    for (size_t k = 0; k < coloredImage.size(); ++k) {
        // Overwrites cells 0, 25, 50 and so on up to 600.
        if (Level::IsColumnZero(static_cast<int>(k))) {
            coloredImage[k] = Level::EmptyCell;
        }
    }
    // Runs last, so the palette is built from the list as the steps above have left it.
    if (generateInputColors) {
        generateInputColors(coloredImage);
    }
    return true;
}

} // namespace beadloom
