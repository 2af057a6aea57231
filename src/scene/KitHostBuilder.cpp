/*
 * Creates the video overlay and the analytics object for each scene, and adds the watcher only for
 * autoplay with a scripted input.
 */
#include "scene/KitHostBuilder.h"

#include "engine/Scene.h"
#include "gameplay/AnalyticsManager.h"
#include "kit/local/RewardedVideoOverlay.h"
#include "scene/AutoVideoWatcher.h"

namespace beadloom {

KitHostParts BuildKitHost(const SceneContext& ctx, engine::ScriptedInputSource* input) {
    KitHostParts parts;
    parts.overlay = &Quillon::RewardedVideoOverlay::Build(ctx.scene, ctx.settings.kitHost.video);
    parts.analytics = &ctx.scene.CreateGameObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    // Both conditions are needed, since the watcher works through `input`. It also takes the
    // overlay's pointer, so the overlay has to be built first.
    if (ctx.services.autoplay && input != nullptr) {
        auto& watcher = ctx.scene.CreateGameObject("AutoVideoWatcher").AddComponent<AutoVideoWatcher>();
        watcher.input = input;
        watcher.overlay = parts.overlay;
        watcher.earlyClose = ctx.services.adEarlyClose;
        parts.videoWatcher = &watcher;
    }
    return parts;
}

} // namespace beadloom
