/*
 * Assembles the scene in a single pass: each builder gets the shared context and, where it needs
 * them, the parts returned by earlier builders. Those parts are locals that end with this
 * function, so the callbacks set here copy pointers or handles out of them instead of referring to
 * them. The order of calls is therefore a dependency order, and a call can move up only as far as
 * the last part or context value it uses. The auto player and the video watcher may be absent, and
 * their wiring is then skipped.
 */
#include "scene/MainScene.h"

#include "collection/ShippedCollection.h"
#include "economy/CoinsManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "gameplay/PipeControl.h"
#include "gameplay/TutorialManager.h"
#include "kit/AdsManager.h"
#include "level/GameManager.h"
#include "scene/AutoPlayer.h"
#include "scene/AutoPlayerBuilder.h"
#include "scene/AutoVideoWatcher.h"
#include "scene/BeadsBuilder.h"
#include "scene/CameraBuilder.h"
#include "scene/CanvasesBuilder.h"
#include "scene/CoinsBuilder.h"
#include "scene/CollectionBuilder.h"
#include "scene/CollectionEntry.h"
#include "scene/DailyRewardsBuilder.h"
#include "scene/DevPanelBuilder.h"
#include "scene/EffectsBuilder.h"
#include "scene/FloorBuilder.h"
#include "scene/HudBuilder.h"
#include "scene/KitHostBuilder.h"
#include "scene/LevelFlowBuilder.h"
#include "scene/MonkeyBuilder.h"
#include "scene/PaletteBuilder.h"
#include "scene/PictureBuilder.h"
#include "scene/PopupsBuilder.h"
#include "scene/PresentationBuilder.h"
#include "scene/SceneContext.h"
#include "scene/ScreensBuilder.h"
#include "scene/ShopBuilder.h"
#include "scene/SoundsBuilder.h"
#include "scene/SystemsBuilder.h"
#include "scene/TubeBuilder.h"
#include "scene/TutorialBuilder.h"
#include "scene/UpgradesBuilder.h"
#include "ui/UIFunctionality.h"
#include "ui/UIManager.h"
#include "ui/UIUpdates.h"

namespace beadloom {

void BuildMainScene(engine::Scene& scene, const SceneServices& services, const MainSceneSettings& settings) {
    // The canvases start out empty and are filled in further down. Builders that run before that
    // point must not place anything under them.
    SceneContext ctx{scene, settings, services, {}};
    const SystemsParts systems = BuildSystems(ctx);
    BuildSounds(ctx);
    BuildCameraAndLight(ctx);
    const FloorParts floor = BuildFloor(ctx);
    const BeadParts beads = BuildBeads(ctx);
    const TubeParts tube = BuildTube(ctx);
    BuildEffects(ctx, tube);
    const PictureParts picture = BuildPicture(ctx);
    ctx.canvases = BuildCanvases(ctx);
    const HudParts hud = BuildHud(ctx);
    const PaletteParts palette = BuildPalette(ctx);
    const TutorialParts tutorial = BuildTutorial(ctx, *palette.content);
    const CoinsParts coins = BuildCoins(ctx);
    // The rewarded claims ask the kit's video service.
    const RewardedVideo kitVideos{[] { return Quillon::AdsManager::IsRewardedReady(); },
                                  [](const std::function<void()>& onRewarded) {
                                      return Quillon::AdsManager::ShowRewarded(onRewarded);
                                  }};
    const ScreensParts screens = BuildScreens(ctx, *coins.manager, *picture.root, kitVideos);
    tutorial.manager->hideCoinsUI = [] { CoinsManager::OnHideCoinsUI.Raise(); };
    // Built before the level flow, so the stored bead shape is in use when the first level loads.
    const ShopParts shop = BuildShop(ctx, screens, kitVideos);
    const LevelFlowParts flow =
        BuildLevelFlow(ctx, floor, beads, picture, palette, hud, screens.progressFill);
    CollectionParts collection = BuildCollection(ctx);
    // Only stores the loading step; the collection is filled when the manager calls this. The
    // pointer is copied because `collection` is a local.
    flow.manager->loadCollection = [c = collection.collection] { ShippedCollection::LoadInto(*c); };
    // The start slide belongs to the game screen: hidden while any other screen is up, and from a
    // level's last pixel until the next level has loaded (the win's pauses, the claim's count).
    tutorial.manager->slideHeld = [m = engine::Handle<UIManager>(screens.manager),
                                   g = engine::Handle<GameManager>(flow.manager)] {
        const UIManager* manager = m.Get();
        const GameManager* game = g.Get();
        return (manager != nullptr && manager->ReturnActiveScreen() != "GameScreen") ||
               (game != nullptr && game->WinStarted());
    };
    // The start screen's collection button opens the browser; the win screen's collection claims
    // return to it.
    screens.collectionButton->gameObject().SetActive(true);
    screens.collectionButton->onClick.AddListener([e = collection.entry] { e->Open(); });
    screens.functionality->collectionCanvas = collection.canvas;
    // Must be set before `collection` is handed to the auto player and monkey builders below,
    // which would otherwise get it without the button.
    collection.openButton = &screens.collectionButton->gameObject();
    const UpgradesParts upgrades = BuildUpgrades(ctx, tube, screens, kitVideos);
    BuildPresentation(ctx, picture, screens, flow);
    BuildDevPanel(ctx, screens, collection.collection, BoosterSwitchesOf(upgrades));
    const DailyRewardsParts daily = BuildDailyRewards(ctx, screens);
    ConnectUpgradesPercentage(daily.upgradesPercentage, upgrades);
    ConnectShopPercentage(daily.shopPercentage, shop);
    // The leaderboard shows with the win screen's title (position 3 of the screen list).
    const auto& screenList = screens.updates->screens;
    // The size is checked before indexing: a list of three or fewer screens gives the popups a
    // null screen instead of reading past the end.
    const PopupsParts popups = BuildPopups(ctx, screenList.size() > 3 ? screenList[3].Get() : nullptr);
    const KitHostParts kit = BuildKitHost(ctx, systems.scripted);
    AutoPlayer* player = BuildAutoPlayer(ctx, systems.scripted, *tube.control, *palette.content,
                                         *palette.viewport, screens, collection);
    // The builder can return null, and then none of the auto player's links are made.
    if (player != nullptr) {
        ConnectAutoPlayer(*player, upgrades, screens);
        player->shop = AutoShopper(shop);
        engine::Random copy = player->random; // the visits' stream stays as it was
        // The shop's seed derives from the player's generator, so the same starting state gives
        // the same shop stream. The XOR makes the seed differ from the number that the visits will
        // draw next.
        player->shopRandom.Seed(copy.NextU32() ^ 0x5B0B5u);
        player->dailyTap = daily.autoTap;
        ConnectAutoPlayerToPopups(*player, popups);
    }
    if (player != nullptr && kit.videoWatcher != nullptr) {
        // A copy of the pointer for the callback, since `kit` ends with this function. The player
        // then asks the watcher afresh on each call.
        AutoVideoWatcher* watcher = kit.videoWatcher;
        player->paused = [watcher]() { return watcher->VideoShowing(); };
    }
    BuildMonkey(ctx, systems.scripted, *coins.manager, collection);
}

} // namespace beadloom
