#pragma once

#include "level/LevelsSO.h"

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Mesh;
class Text;
} // namespace engine

namespace beadloom {

class ImageGenerator;
class Level;

// Turns one record of the level table into a playable level: raises the preload events (every
// listener tears down its part of the old level), dresses the scene (finished picture, name tag,
// background, progress-bar colour, floor colour), hands the colour grid to the picture grid, the
// bead spawner and the palette builder, records the picture in GameData and announces the level.
// Driven by the level flow (GameManager).
//
// Event order: LoadLevel raises LevelPreload, LevelLoaded, ..., LevelStart, LevelPostLoad;
// LoadLevelFromImage raises LevelPreload, LevelPreloadFromCollection, ..., LevelStart,
// LevelPostLoad. A level number or picture id the table lacks is an error of the data: it is
// logged and the load stops after the preload events (the old level is torn down, nothing new is
// built, the game goes on). So does a picture whose colour grid the picture grid refuses.
class LevelLoader : public engine::Component {
public:
    // The level table, built by Initialize.
    LevelsSO levelSO;
    // The picture grid (required for a level to have pixels).
    engine::Handle<ImageGenerator> imageGenerator;

    // The builders that take the colour grid after the picture grid, connected by the scene. Both
    // get the same list object, in this order: the bead spawner (with the bead model, null when
    // none is chosen or it does not load), then the palette builder. Before the palette builder
    // runs the loader makes sure every column-0 cell of the list is "ffffff00". The list is a
    // fresh copy of the record's grid, alive for the call only.
    std::function<void(std::vector<std::string>& colors, const std::shared_ptr<engine::Mesh>& model)>
        spawnPellets;
    std::function<void(std::vector<std::string>& colors)> generateInputColors;
    // Called once the picture grid holds the level's cells and before the beads: may lay saved
    // progress onto the picture and blank the cells it paints in `colors` (LevelProgressKeeper).
    std::function<void(const Level& record, bool fromCollection, std::vector<std::string>& colors)>
        levelBuilt;

    // The dressing. Pictures are image resources shared through the asset cache; an image whose
    // resource is missing is left empty and disabled.
    engine::Handle<engine::Image> highResColoredImage; // "ImagesCL/<id>", the finished picture
    engine::Handle<engine::Text> imageNameTagText;     // the picture's name
    engine::Handle<engine::Image> background;          // "Sprites/<background>"
    engine::Handle<engine::Image> progressBarImage;    // coloured with pg_color
    // Parent of the floor tiles: its direct children are the tiles. Each tile with a mesh renderer
    // gets the floor colour as its per-object "_Color" override (the shared floor material stays
    // as it is); children without a renderer are skipped.
    engine::Handle<engine::GameObject> floor;

    // What the last load put on the scene.
    struct Dressing {
        std::string finishedPicture; // "ImagesCL/<id>"
        std::string nameTag;
        std::string background; // "Sprites/<name>", "" when the level has none
        engine::Color progressBarColor = engine::Color::Clear();
        engine::Color floorColor = engine::Color::Clear();
        int floorTilesTinted = 0;
    };
    const Dressing& CurrentDressing() const { return _dressing; }

    // Loads XMLs/levels and XMLs/gridscl, builds the level table and sets GameData::numberOfLevels
    // to the number of the table's last level. Called once, before the first level loads. False
    // when a document is missing or not well-formed (levelSO.LoadError() says which and where).
    bool Initialize();
    // Why level `levelIndex` of the endless sequence cannot be played: not in the table (with the
    // reason it was left out), no grid, a grid the picture grid refuses, or nothing to paint.
    // "" for a playable level. Logs nothing and changes nothing.
    std::string LevelProblem(int levelIndex) const;
    // Builds level `levelIndex` of the endless sequence. False when the load stopped on bad data.
    bool LoadLevel(int levelIndex);
    // Builds the level whose picture id is `imageName` (a replay from the collection).
    bool LoadLevelFromImage(const std::string& imageName);

private:
    bool Build(const Level& record, bool fromCollection);
    void Dress(const Level& record, bool fromCollection);
    void TintFloor(const engine::Color& color);
    const std::shared_ptr<engine::Mesh>& BeadModel();
    bool PassLevelInfo(const Level& record, bool fromCollection, std::vector<std::string>& coloredImage,
                       const std::shared_ptr<engine::Mesh>& model);

    Dressing _dressing;
    std::string _modelName;
    std::shared_ptr<engine::Mesh> _model;
};

} // namespace beadloom
