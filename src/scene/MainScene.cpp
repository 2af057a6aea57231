#include "scene/MainScene.h"

#include "collection/ShippedCollection.h"
#include "gameplay/PipeControl.h"
#include "level/GameManager.h"
#include "scene/AutoPlayer.h"
#include "scene/AutoPlayerBuilder.h"
#include "scene/AutoVideoWatcher.h"
#include "scene/BeadsBuilder.h"
#include "scene/CameraBuilder.h"
#include "scene/CanvasesBuilder.h"
#include "scene/CollectionBuilder.h"
#include "scene/FloorBuilder.h"
#include "scene/HudBuilder.h"
#include "scene/KitHostBuilder.h"
#include "scene/LevelFlowBuilder.h"
#include "scene/PaletteBuilder.h"
#include "scene/PictureBuilder.h"
#include "scene/SceneContext.h"
#include "scene/SystemsBuilder.h"
#include "scene/TubeBuilder.h"
#include "scene/TutorialBuilder.h"

namespace beadloom {

void BuildMainScene(engine::Scene& scene, const SceneServices& services, const MainSceneSettings& settings) {
    SceneContext ctx{scene, settings, services, {}};
    const SystemsParts systems = BuildSystems(ctx);
    BuildCameraAndLight(ctx);
    const FloorParts floor = BuildFloor(ctx);
    const BeadParts beads = BuildBeads(ctx);
    const TubeParts tube = BuildTube(ctx);
    const PictureParts picture = BuildPicture(ctx);
    ctx.canvases = BuildCanvases(ctx);
    const HudParts hud = BuildHud(ctx);
    const PaletteParts palette = BuildPalette(ctx);
    BuildTutorial(ctx, *palette.content);
    const LevelFlowParts flow = BuildLevelFlow(ctx, floor, beads, picture, palette, hud);
    const CollectionParts collection = BuildCollection(ctx);
    flow.manager->loadCollection = [c = collection.collection] { ShippedCollection::LoadInto(*c); };
    const KitHostParts kit = BuildKitHost(ctx, systems.scripted);
    AutoPlayer* player =
        BuildAutoPlayer(ctx, systems.scripted, *tube.control, *palette.content, *palette.viewport);
    if (player != nullptr && kit.videoWatcher != nullptr) {
        AutoVideoWatcher* watcher = kit.videoWatcher;
        player->paused = [watcher]() { return watcher->VideoShowing(); };
    }
}

} // namespace beadloom
