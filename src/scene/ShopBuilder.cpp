/*
 * Checks the shop's settings, builds its canvas with tabs, pages, product tiles and buttons, and
 * connects the clicks to a ShopManager. BuildShop runs CheckShopSettings before it creates
 * anything, and later steps rely on what that check proved, such as each product name being a
 * known type. Tabs, pages and the manager's page list all follow the order of PagesOf, so one
 * index means the same page in each. The returned ShopParts feeds AutoShopper, which plays the
 * shop by itself, and ConnectShopPercentage, which supplies the item counts for a progress text.
 * Both hold a handle to the manager and check it at each use.
 */
#include "scene/ShopBuilder.h"
#include "scene/ShopPercentageNotice.h"

#include "core/PlayerData.h"
#include "core/ProductType.h"
#include "economy/CoinsManager.h"
#include "economy/PurchasesPercentage.h"
#include "economy/ShopItemRotate.h"
#include "economy/ShopManager.h"
#include "economy/ShopPage.h"
#include "economy/ShopProductButton.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/render/AssetCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModel.h"
#include "scene/ScreensBuilder.h"
#include "scene/UiPieces.h"
#include "ui/UIFunctionality.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <set>

namespace beadloom {

namespace {

using Shop = MainSceneSettings::Shop;

// Pairs a page with its settings path, so that an error can name the key to correct. It points
// into the Shop it came from and must not outlive it.
struct NamedPage {
    const char* key;
    const Shop::Page* page;
};

// This order is the page index used everywhere below. The tab row is also laid out for exactly
// three pages, so a fourth needs a new centring formula there.
std::array<NamedPage, 3> PagesOf(const Shop& shop) {
    return {NamedPage{"shop.balls", &shop.balls}, NamedPage{"shop.gems", &shop.gems},
            NamedPage{"shop.fun", &shop.fun}};
}

// Keys of the preferences store that a page id may not take.
bool Reserved(const std::string& id) {
    using K = PlayerData;
    // Listed by hand: a key added to PlayerData::Keys is refused as a page id only once it is
    // added here too.
    for (std::string_view key :
         {K::Keys::Level, K::Keys::Sound, K::Keys::Haptics, K::Keys::Continue, K::Keys::Version,
          K::Keys::Coins, K::Keys::PendingCoins, K::Keys::DelayReductionUpgrade, K::Keys::IncomeUpgrade,
          K::Keys::Shop, K::Keys::RewardsScale, K::Keys::BeadShape, K::Keys::CompletedPictures,
          K::Keys::RateUs, K::Keys::GdprAccepted, K::Keys::CompletedLevels, K::Keys::LevelProgress}) {
        if (id == key) {
            return true;
        }
    }
    return false;
}

// The position of a name in kProductTypeNames is its enum value. The match is exact, capitals
// included, and an unknown name gives nullopt.
std::optional<PRODUCTTYPE> ProductByName(const std::string& name) {
    for (int i = 0; i < kProductTypeCount; ++i) {
        if (kProductTypeNames[static_cast<size_t>(i)] == name) {
            return static_cast<PRODUCTTYPE>(i);
        }
    }
    return std::nullopt;
}

} // namespace

// Returns a message for the first fault found, or an empty string when the settings can be used.
// BuildShop depends on this having passed.
std::string CheckShopSettings(const Shop& shop) {
    if (shop.rewardsAmount.empty()) {
        return "shop.rewardsAmount is empty; it needs at least one reward";
    }
    for (size_t i = 0; i < shop.rewardsAmount.size(); ++i) {
        if (shop.rewardsAmount[i] < 0) {
            return fmt::format("shop.rewardsAmount[{}] is {}; rewards cannot be negative", i,
                               shop.rewardsAmount[i]);
        }
    }
    // Both sets live across the page loop, so an id or a shape used on one page is still known
    // when the next page is checked.
    std::set<std::string> ids;
    std::set<std::string> shapes;
    for (const auto& [key, page] : PagesOf(shop)) {
        if (page->id.empty()) {
            return fmt::format("{}.id is empty", key);
        }
        // insert reports false for an id an earlier page took, so a repeated id gets the same
        // message as a reserved one.
        if (Reserved(page->id) || !ids.insert(page->id).second) {
            return fmt::format("{}.id \"{}\" is already a key of the player data", key, page->id);
        }
        if (page->products.empty()) {
            return fmt::format("{}.products is empty; a page needs its free product", key);
        }
        for (size_t i = 0; i < page->products.size(); ++i) {
            const std::string& name = page->products[i];
            // BuildShop dereferences ProductByName for these same names without testing it, which
            // holds only because unknown names stop here.
            if (!ProductByName(name)) {
                return fmt::format("{}.products[{}] \"{}\" is not a bead shape", key, i, name);
            }
            if (!shapes.insert(name).second) {
                return fmt::format("{}.products[{}] \"{}\" is on another page too", key, i, name);
            }
        }
        // Compared before the prices are looked at, so the page that gets this list has one price
        // for each product.
        if (page->prices.size() != page->products.size()) {
            return fmt::format("{}.prices has {} entries for {} products; it needs one per product", key,
                               page->prices.size(), page->products.size());
        }
        for (size_t i = 0; i < page->prices.size(); ++i) {
            if (page->prices[i] < 0) {
                return fmt::format("{}.prices[{}] is {}; prices cannot be negative", key, i, page->prices[i]);
            }
            // Equal prices are refused too: 0, 100, 100 fails at index 2. The i > 0 test keeps the
            // first price from being compared with an entry before the list; that first price may
            // be 0.
            if (i > 0 && page->prices[i] <= page->prices[i - 1]) {
                return fmt::format(
                    "{}.prices[{}] is {}, not more than the {} before it; prices must increase", key, i,
                    page->prices[i], page->prices[i - 1]);
            }
        }
    }
    return {};
}

// Builds everything switched off, ready for the start screen's shop button to open. The click
// listeners keep plain pointers to the manager, pages and canvas, so those must exist for as long
// as the buttons can be clicked.
ShopParts BuildShop(const SceneContext& ctx, const ScreensParts& screens, const RewardedVideo& rewarded) {
    const Shop& s = ctx.settings.shop;
    const auto& look = ctx.settings.screens;
    ShopParts parts;
    // Leaves before any object is created, so the caller gets parts without a manager. AutoShopper
    // and ConnectShopPercentage both test for that.
    if (const std::string fault = CheckShopSettings(s); !fault.empty()) {
        const std::string reason = "Settings/scene: " + fault;
        engine::Debug::LogError("{}", reason);
        engine::Application::Quit(3, reason);
        return parts;
    }
    engine::Scene& scene = ctx.scene;
    UiPieces ui{scene};

    engine::GameObject& root = scene.CreateGameObject("ShopCanvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.sortOrder = s.sortOrder;
    parts.canvas = &canvas;

    // The blocker takes every touch while the shop is open; the window is inside it.
    engine::GameObject& blocker = scene.CreateGameObject("Blocker", &root.transform());
    engine::RectTransform::Of(blocker).FillParent();
    blocker.AddComponent<engine::Image>().color = s.backdrop;
    engine::Image& panel = ui.Image(blocker.transform(), "Window", "Panel", s.panelColor, s.panel, true);
    engine::Transform& window = panel.transform();
    const glm::vec2 size = s.panel.size;
    ui.Text(window, "Title", s.title, s.titleFontSize, look.textColor,
            {{0.5f, 1.0f}, {size.x, s.titleFontSize * 1.4f}, {0.0f, -s.titleFontSize}}, look.outlineColor,
            3.0f);

    // Sits on the canvas root and not under the blocker, so switching the blocker off does not
    // switch the manager off with it.
    auto& manager = root.AddComponent<ShopManager>();
    manager.rewardsAmount = s.rewardsAmount;
    // This and the next callback capture their own copy of `rewarded`, because the parameter is a
    // reference that may be gone by the time they run.
    manager.rewardedReady = [rewarded] { return rewarded.IsReady(); };
    manager.showRewarded = [rewarded](std::function<void()> onRewarded) {
        return rewarded.Show(std::move(onRewarded));
    };
    // Its own stream, seeded from a copy of the game's so the game's numbers stay as they were.
    engine::Random copy = engine::Random::Shared();
    // Drawing from the copy leaves the shared generator where it was. The xor makes the seed
    // differ from the number the game itself will draw next.
    manager.random.Seed(copy.NextU32() ^ 0x5409u);
    parts.manager = &manager;

    const auto named = PagesOf(s);
    // Shares the window's width, less 80 for margins, among the tabs. A window 680 wide gives 200
    // per tab: each is drawn 184 wide, with centres at -200, 0 and 200.
    const float tabWidth = (size.x - 80.0f) / static_cast<float>(named.size());
    const float tabY = -s.titleFontSize * 2.3f;
    const float tabHeight = s.tabFontSize * 2.2f;
    for (size_t p = 0; p < named.size(); ++p) {
        // The lit tab in the page loop repeats this placement and has to change with it, or the
        // two will not line up.
        const UiPlacement tabPlace{
            {0.5f, 1.0f}, {tabWidth - 16.0f, tabHeight}, {(static_cast<float>(p) - 1.0f) * tabWidth, tabY}};
        engine::Button& tab =
            ui.Button(window, std::string("Tab") + named[p].page->title, s.tabColor, tabPlace);
        ui.FullText(tab.transform(), "Label", named[p].page->title, s.tabFontSize, look.textColor);
        ShopManager* m = &manager;
        // Copied per tab for the listener. It must match the page's position in manager.pages,
        // which the next loop fills in the same order.
        const int index = static_cast<int>(p);
        tab.onClick.AddListener([m, index] { m->ShowPage(index); });
        parts.tabs.push_back(&tab);
    }

    // A second loop, so that every page becomes a later child of the window than all the tabs; the
    // lit tab depends on that to cover the plain one.
    for (size_t p = 0; p < named.size(); ++p) {
        const Shop::Page& def = *named[p].page;
        engine::GameObject& pageObject = scene.CreateGameObject("Page" + def.title, &window);
        engine::RectTransform::Of(pageObject).FillParent();
        // This page's tab, lit: drawn over the tab row while the page shows.
        const UiPlacement litPlace{
            {0.5f, 1.0f}, {tabWidth - 16.0f, tabHeight}, {(static_cast<float>(p) - 1.0f) * tabWidth, tabY}};
        engine::Image& lit = ui.Image(pageObject.transform(), "TabLit", "Button", s.selectedColor, litPlace);
        ui.FullText(lit.transform(), "Label", def.title, s.tabFontSize, look.textColor);

        engine::GameObject& container = scene.CreateGameObject("Products", &pageObject.transform());
        engine::RectTransform::Of(container).FillParent();
        std::vector<ShopProductButton*> tiles;
        // Distance from one tile centre to the next.
        const float pitch = s.tileSize + s.tileSpacing;
        const float count = static_cast<float>(def.products.size());
        for (size_t k = 0; k < def.products.size(); ++k) {
            // Dereferenced without a test because CheckShopSettings has already refused unknown
            // names.
            const PRODUCTTYPE type = *ProductByName(def.products[k]);
            // Centres the row whatever the number of products. With 4 tiles and a pitch of 120 the
            // offsets are -180, -60, 60 and 180; with 3 they are -120, 0 and 120.
            const UiPlacement tilePlace{
                {0.5f, 0.5f},
                {s.tileSize, s.tileSize},
                {(static_cast<float>(k) - (count - 1.0f) / 2.0f) * pitch, s.tileRowY}};
            engine::Button& tile = ui.Button(container.transform(), def.products[k], s.tileColor, tilePlace);
            auto& product = tile.gameObject().AddComponent<ShopProductButton>();
            product.productType = type;
            engine::Image& selected =
                ui.FullImage(tile.transform(), "SelectedFrame", "Button", s.selectedColor, false);
            engine::Image& unlocked =
                ui.FullImage(tile.transform(), "UnlockedFrame", "Button", s.tileColor, false);
            engine::GameObject& object = scene.CreateGameObject("ObjectFrame", &tile.transform());
            engine::RectTransform::Of(object).FillParent();
            auto& model = object.AddComponent<engine::UiModel>();
            // The product name doubles as the mesh name, so a new shape needs a model under
            // "Models/" with the same spelling. The settings check does not look for it.
            model.mesh = engine::AssetCache::GetMesh("Models/" + def.products[k]);
            model.color = s.modelColor;
            // Keeps the model from taking touches meant for the tile button it sits in.
            model.raycastTarget = false;
            model.tilt = glm::quat(glm::radians(glm::vec3(25.0f, 0.0f, 0.0f)));
            // The turning lives on an object of its own, so the rotation that ShopItemRotate
            // changes stays apart from the fixed 25 degree tilt of the model.
            engine::GameObject& spin = scene.CreateGameObject("Spin", &object.transform());
            engine::RectTransform::Of(spin).FillParent();
            // Each tile starts at its own angle, so a row does not turn in step.
            spin.transform().SetLocalEulerAngles({0.0f, 40.0f * static_cast<float>(k), 0.0f});
            spin.AddComponent<ShopItemRotate>().rotationSpeed = s.rotationSpeed;
            model.spin = &spin;
            // Created after the other frames and the model, which makes it the last child of the
            // tile.
            engine::Image& locked =
                ui.FullImage(tile.transform(), "LockedFrame", "Button", s.lockedColor, false);
            ui.Image(locked.transform(), "Lock", "IconLock", look.iconColor,
                     {{0.5f, 0.5f}, {s.tileSize * 0.4f, s.tileSize * 0.4f}, {0.0f, 0.0f}})
                .preserveAspect = true;
            // The scene look: locked.
            selected.gameObject().SetActive(false);
            unlocked.gameObject().SetActive(false);
            object.SetActive(false);
            // The tile is given all four objects so that it can switch its look later; only the
            // locked frame is left active here.
            product.selectedFrame = &selected.gameObject();
            product.unlockedFrame = &unlocked.gameObject();
            product.lockedFrame = &locked.gameObject();
            product.objectFrame = &object;
            ShopProductButton* b = &product;
            tile.onClick.AddListener([b] { b->OnItemSelected(); });
            tiles.push_back(&product);
        }

        auto& page = pageObject.AddComponent<ShopPage>();
        // CheckShopSettings made sure this id is unique among the pages and is not one of the
        // player data's own keys.
        page.pageID = def.id;
        page.productContainer = &container;
        page.priceList = def.prices;

        ui.Text(
            pageObject.transform(), "Hint", "A random shape of this page", s.tabFontSize * 0.9f,
            look.textColor,
            {{0.5f, 0.5f}, {size.x, s.tabFontSize * 1.4f}, {0.0f, s.tileRowY - s.tileSize * 0.5f - 70.0f}});

        // The buy button: coin icon and the next price.
        engine::Button& buy = ui.Button(pageObject.transform(), "BuyButton", look.accentColor, s.buyButton);
        // The button's contents scale with its height. At a height of 100 the coin is 60 wide with
        // its centre 50 from the left edge, and the price is 100 narrower than the button and
        // moved 35 to the right to make room.
        const float h = s.buyButton.size.y;
        ui.Image(buy.transform(), "Coin", "IconCoin", engine::Color::White(),
                 {{0.0f, 0.5f}, {h * 0.6f, h * 0.6f}, {h * 0.5f, 0.0f}})
            .preserveAspect = true;
        engine::Text& price = ui.Text(buy.transform(), "Price", "", s.priceFontSize, look.accentTextColor,
                                      {{0.5f, 0.5f}, {s.buyButton.size.x - h, h}, {h * 0.35f, 0.0f}});
        // The page has two fields for the price text, and both get the same Text, so a write
        // through either one changes the same label. The reward text below is shared in the same
        // way.
        page.unlockButton = &buy.gameObject();
        page.unlockButtonText = &price;
        page.coinButtonBackground = buy.gameObject().GetComponent<engine::Image>();
        page.coinButtonPriceText = &price;

        // The video button: video icon and "+" the next reward.
        engine::Button& video =
            ui.Button(pageObject.transform(), "VideoButton", look.buttonColor, s.videoButton);
        const float vh = s.videoButton.size.y;
        ui.Image(video.transform(), "Video", "IconVideo", look.iconColor,
                 {{0.0f, 0.5f}, {vh * 0.55f, vh * 0.55f}, {vh * 0.5f, 0.0f}})
            .preserveAspect = true;
        engine::Text& reward = ui.Text(video.transform(), "Reward", "+0", s.priceFontSize, look.textColor,
                                       {{0.5f, 0.5f}, {s.videoButton.size.x - vh, vh}, {vh * 0.35f, 0.0f}});
        page.rewardButtonText = &reward;
        page.rewardButtonBackground = video.gameObject().GetComponent<engine::Image>();
        page.rewardButtonPrice = &reward;

        ShopManager* m = &manager;
        ShopPage* pg = &page;
        // Captures this page, so each buy button draws from its own page's products. The video
        // listener needs only the manager, as its reward is not tied to a page.
        buy.onClick.AddListener([m, pg] { m->OnBuyRandomProduct(*pg); });
        video.onClick.AddListener([m] { m->OnWatchShopReward(); });
        // Every page starts inactive; the tabs choose one through ShowPage.
        pageObject.SetActive(false);
        // Must stay in the order of the tabs, since ShowPage is called with the tab's index.
        manager.pages.emplace_back(&pageObject);
        parts.pages.push_back(&page);
        parts.buyButtons.push_back(&buy);
        parts.videoButtons.push_back(&video);
        // tiles is made afresh for each page, so it can be moved out here. parts.tiles[p][k] is
        // then product k of page p.
        parts.tiles.push_back(std::move(tiles));
    }

    engine::Button& close = ui.IconButton(window, "CloseButton", "IconClose", s.closeButton, look.buttonColor,
                                          look.iconColor, look.iconScale, look.shadowColor);
    parts.closeButton = &close;
    // The manager gets the blocker and the close button before they are switched off. Along with
    // the canvas they are off when this function returns, and nothing here switches them on again;
    // that is left to the calls in the open listener.
    manager.blocker = &blocker;
    manager.closeButton = &close.gameObject();
    blocker.SetActive(false);
    close.gameObject().SetActive(false);
    canvas.SetEnabled(false);

    // The way in: the start screen's shop button, with the new-item marker on it.
    if (engine::Button* open = screens.shopButton) {
        const float r = look.roundButtonSize;
        // Placed up and to the right of the button's centre: a round button of size 100 puts the
        // marker at (36, 36).
        engine::Image& marker =
            ui.Image(open->transform(), "NewItem", "Circle", s.markerColor,
                     {{0.5f, 0.5f}, {s.markerSize, s.markerSize}, {r * 0.36f, r * 0.36f}});
        marker.gameObject().SetActive(false);
        manager.newItemOnShopIcons.emplace_back(&marker.gameObject());
        parts.marker = &marker.gameObject();
        // The slot is hidden until a feature takes it, so it is shown only now that there is a
        // shop to open.
        open->gameObject().SetActive(true);
        UIFunctionality* f = screens.functionality;
        engine::Canvas* c = &canvas;
        ShopManager* m = &manager;
        // The canvas is opened first and the manager second; closing runs the other way round, so
        // the manager does its closing work before the canvas goes. `f` may be null, in which case
        // only the manager is told.
        open->onClick.AddListener([f, c, m] {
            if (f != nullptr) {
                f->BtnOpenCanvas(c);
            }
            m->OpenShop();
            CoinsManager::OnShowCoinsUI.Raise(); // the counter shows over the shop
        });
        close.onClick.AddListener([f, c, m] {
            m->OnCloseShop();
            if (f != nullptr) {
                f->BtnCloseCanvas(c);
            }
        });
    } else {
        ShopManager* m = &manager;
        close.onClick.AddListener([m] { m->OnCloseShop(); });
    }
    return parts;
}

// Gives a function that takes one shopping step per call: it buys from a random page the player
// can afford or, failing that, sometimes watches a video. Without a manager the result is an empty
// std::function, which throws if called, so the caller has to test it.
std::function<void(engine::Random&)> AutoShopper(const ShopParts& shop) {
    // Tested last, after a video is known to be ready, so a step with nothing to buy and no video
    // takes no number from `random`.
    constexpr float kShopVideoChance = 0.2f;
    if (shop.manager == nullptr) {
        return {};
    }
    // Holds a handle instead of a plain pointer, because the function may be kept longer than the
    // shop; each call then does nothing once the manager is gone.
    return [manager = engine::Handle<ShopManager>(shop.manager)](engine::Random& random) {
        ShopManager* m = manager.Get();
        if (m == nullptr) {
            return;
        }
        std::vector<ShopPage*> affordable;
        for (ShopPage* page : m->Pages()) {
            if (page->CheckIfPlayerCanBuy()) {
                affordable.push_back(page);
            }
        }
        if (!affordable.empty()) {
            // The index picks among the affordable pages only, so it is not the page's own index.
            // The empty test above matters, as there would be no entry to pick.
            m->OnBuyRandomProduct(
                *affordable[static_cast<size_t>(random.NextRange(0, static_cast<int>(affordable.size())))]);
        } else if (m->rewardedReady && m->rewardedReady() && random.NextValue() < kShopVideoChance) {
            m->OnWatchShopReward(); // nothing to buy yet: a video for the shop's coins
        }
    };
}

// Lets the percentage text ask the shop for its counts. Does nothing when either side is absent.
// Call it once per text, since each call adds another ShopPercentageNotice to the object.
void ConnectShopPercentage(DisplayShopPurchases* percentage, const ShopParts& parts) {
    if (percentage == nullptr || parts.manager == nullptr) {
        return;
    }
    const engine::Handle<ShopManager> manager = parts.manager;
    // The counts are read when the callback runs, not now, so later purchases are included. Both
    // callbacks give 0 once the manager is gone.
    percentage->unlockedItems = [manager] {
        const ShopManager* m = manager.Get();
        return m != nullptr ? m->ReturnUnlockedItems() : 0.0f;
    };
    percentage->totalItems = [manager] {
        const ShopManager* m = manager.Get();
        return m != nullptr ? m->ReturnTotalItems() : 0.0f;
    };
    percentage->gameObject().AddComponent<ShopPercentageNotice>();
    // Comes after both callbacks are set, so that the first text can already use them.
    percentage->SetText();
}

} // namespace beadloom
