/*
 * Puts the level loader, progress keeper, game manager and bead pool check on one game object and
 * wires them to parts that other builders have already made. The loader reaches the spawner, the
 * keeper and the palette only through callbacks set here, and the list of colors travels through
 * them by reference, so a change made in one callback reaches the loader. The returned struct
 * holds plain pointers to components on that object.
 */
#include "scene/LevelFlowBuilder.h"

#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/InputColor.h"
#include "gameplay/InputColorGenerator.h"
#include "gameplay/PelletSpawner.h"
#include "level/GameManager.h"
#include "level/ImageGenerator.h"
#include "level/Level.h"
#include "level/LevelLoader.h"
#include "level/LevelProgressKeeper.h"
#include "scene/BeadPoolCheck.h"
#include "scene/BeadsBuilder.h"
#include "scene/FloorBuilder.h"
#include "scene/HudBuilder.h"
#include "scene/PaletteBuilder.h"
#include "scene/PictureBuilder.h"

namespace beadloom {

LevelFlowParts BuildLevelFlow(const SceneContext& ctx, const FloorParts& floor, const BeadParts& beads,
                              const PictureParts& picture, const PaletteParts& palette, const HudParts& hud,
                              engine::Image* progressBar) {
    const MainSceneSettings& s = ctx.settings;
    LevelFlowParts parts;
    engine::GameObject& flow = ctx.scene.CreateGameObject("GameManager");
    auto& loader = flow.AddComponent<LevelLoader>();
    loader.imageGenerator = picture.generator;
    PelletSpawner* spawner = beads.spawner;
    // Captures a copy of the spawner pointer. Capturing `beads` by reference would dangle, because
    // the callback stays on the loader after the caller's parts are gone.
    loader.spawnPellets = [spawner](std::vector<std::string>& colors,
                                    const std::shared_ptr<engine::Mesh>& model) {
        spawner->SpawnPellets(colors, model);
    };
    // Saved progress within the level is laid onto the picture before the beads and the palette.
    auto& keeper = flow.AddComponent<LevelProgressKeeper>();
    keeper.imageGenerator = picture.generator;
    parts.progress = &keeper;
    // `keeper` is itself a reference to the component, so this capture stays good for as long as
    // the component exists, not just until this function returns.
    loader.levelBuilt = [&keeper](const Level& record, bool fromCollection,
                                  std::vector<std::string>& colors) {
        keeper.LevelBuilt(record, fromCollection, colors);
    };
    InputColorGenerator* generator = palette.generator;
    loader.generateInputColors = [generator, &keeper](std::vector<std::string>& colors) {
        generator->GenerateInputColors(colors);
        // Runs after the generator so that restored counts land on this level's buttons. With
        // nothing restored, or with no content object, the buttons keep the state the generator
        // gave them.
        if (keeper.RestoredTotal() > 0 && generator->content.Get() != nullptr) {
            for (engine::Transform* child : generator->content.Get()->transform().Children()) {
                // Children of the content without an InputColor are passed over.
                if (auto* button = child->gameObject().GetComponent<InputColor>()) {
                    button->RestorePainted(keeper.RestoredCount(button->MyColor()));
                }
            }
        }
    };
    loader.highResColoredImage = picture.finished;
    loader.imageNameTagText = hud.nameTagText;
    loader.progressBarImage = progressBar;
    loader.floor = floor.tiles;
    parts.loader = &loader;

    auto& manager = flow.AddComponent<GameManager>();
    manager.levelLoader = &loader;
    manager.inputs = palette.inputs;
    manager.levelImages = picture.root;
    manager.imageNameTagBackground = hud.nameTagBackground;
    manager.imageNameTagText = hud.nameTagText;
    manager.winScreenDelay = s.flow.winScreenDelay;
    manager.winSequenceDelay = s.flow.winSequenceDelay;
    manager.imageNameTagFadeInSpeed = s.flow.imageNameTagFadeInSpeed;
    parts.manager = &manager;

    auto& check = flow.AddComponent<BeadPoolCheck>();
    check.loader = &loader;
    check.poolSize = s.beads.poolSize;
    return parts;
}

} // namespace beadloom
