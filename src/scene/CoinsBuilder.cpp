/*
 * Builds the canvas of the coin counter and hangs the two components that run it, CoinElevator and
 * CoinsManager, on the canvas root. The counter, its icon, the balance text and the spawn point
 * come first, because the components keep pointers to them. Bad counts are reported before
 * anything is created, yet the build still runs to its end, so the caller gets filled parts either
 * way.
 */
#include "scene/CoinsBuilder.h"

#include "economy/CoinElevator.h"
#include "economy/CoinsManager.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "scene/UiPieces.h"

#include <fmt/format.h>

namespace beadloom {

namespace {

// Quit returns here like any other call, so the caller goes on running and has to cope with the
// refused value itself.
bool CheckCount(const char* key, int value) {
    if (value >= 1) {
        return true;
    }
    const std::string reason = fmt::format("Settings/scene: {} is {}; it must be at least 1", key, value);
    engine::Debug::LogError("{}", reason);
    engine::Application::Quit(3, reason);
    return false;
}

} // namespace

CoinsParts BuildCoins(const SceneContext& ctx) {
    const auto& c = ctx.settings.coins;
    engine::Scene& scene = ctx.scene;
    CoinsParts parts;
    // Both keys are checked (and both errors logged) before either decides.
    const bool dividerGood = CheckCount("coins.coinsDivider", c.coinsDivider);
    const bool spawnGood = CheckCount("coins.coinsToSpawn", c.coinsToSpawn);
    const bool good = dividerGood && spawnGood;

    engine::GameObject& root = scene.CreateGameObject("CoinsCanvas");
    root.AddComponent<engine::Canvas>().sortOrder = c.sortOrder;
    UiPieces ui{scene};

    engine::Image& pill = ui.Image(root.transform(), "CoinCounter", "Button", c.counterColor, c.counter);
    engine::GameObject& counter = pill.gameObject();
    const float h = c.counter.size.y;
    engine::Image& icon = ui.Image(counter.transform(), "CoinIcon", "IconCoin", engine::Color::White(),
                                   {{0.0f, 0.5f}, {c.iconSize, c.iconSize}, {h * 0.2f, 0.0f}});
    icon.preserveAspect = true;
    // The text gives up the icon's width and shifts right to clear it: a 300 wide pill with an 80
    // icon leaves 220, moved by 36.
    engine::Text& amount =
        ui.Text(counter.transform(), "CoinsText", "0", c.fontSize, c.textColor,
                {{0.5f, 0.5f}, {c.counter.size.x - c.iconSize, h}, {c.iconSize * 0.45f, 0.0f}});
    engine::GameObject& spawn = scene.CreateGameObject("CoinSpawn", &root.transform());
    engine::RectTransform::Of(spawn).Place({0.5f, 0.5f}, {10.0f, 10.0f}, c.spawnPosition);

    auto& elevator = root.AddComponent<CoinElevator>();
    elevator.coinSpreadSpeed = c.coinSpreadSpeed;
    elevator.coinsSpeed = c.coinsSpeed;
    elevator.collectionAreaReference = &icon.gameObject();
    auto& manager = root.AddComponent<CoinsManager>();
    // One bad count resets both: a divider of 0 with 10 coins to spawn gives 1 and 1.
    manager.coinsDivider = good ? c.coinsDivider : 1;
    manager.coinsToSpawn = good ? c.coinsToSpawn : 1;
    manager.coinCanvas = &counter;
    manager.coinSpawnPosition = &spawn;
    manager.coinsText = &amount;
    const float size = c.coinSize;
    // The size is captured by value because the manager keeps this function after BuildCoins has
    // returned.
    manager.coinTemplate = [size](engine::Scene& s, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& coin = s.CreateGameObject("Coin", parent);
        auto& image = coin.AddComponent<engine::Image>();
        image.sprite = engine::SpriteLibrary::Get("IconCoin");
        // A flying coin must not take touches meant for the buttons under it.
        image.raycastTarget = false;
        engine::RectTransform::Of(coin).Place({0.5f, 0.5f}, {size, size});
        return coin;
    };
    parts.manager = &manager;
    parts.counter = &counter;
    return parts;
}

} // namespace beadloom
