/*
 * Creates the AutoPlayer component and fills it with closures that read the live UI and answer
 * with screen points worth tapping; nothing is tapped here. ViewOf makes the closures for the
 * collection browser, while BuildAutoPlayer adds those for the palette, the start screen and the
 * win claims. The closures look at the scene anew on each call, through handles or pointers taken
 * at build time, so the UI has to be built first. The one thing they remember between calls is the
 * claim decided on for a level.
 */
#include "scene/AutoPlayerBuilder.h"

#include "collection/CollectionsOptimizer.h"
#include "collection/HeadersCreator.h"
#include "core/GameData.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SwipeMenu.h"
#include "gameplay/InputColor.h"
#include "gameplay/PipeControl.h"
#include "scene/AutoPlayer.h"
#include "scene/CollectionBuilder.h"
#include "scene/ScreensBuilder.h"
#include "ui/UIFunctionality.h"
#include "ui/UIUpdates.h"

#include <memory>
#include <random>

namespace beadloom {

namespace {

// The centre of a UI element on the screen, when it is shown and lies on the screen.
std::optional<glm::vec2> ScreenPointOf(engine::Canvas* canvas, engine::GameObject* element) {
    // The null tests come first because callers pass on whatever a lookup gave them, such as a
    // button with no canvas above it.
    if (canvas == nullptr || element == nullptr || !element->ActiveInHierarchy() ||
        !canvas->IsVisibleInTree()) {
        return std::nullopt;
    }
    const auto corners = engine::RectTransform::Of(*element).GetWorldCorners();
    // Corners 0 and 2 are opposite, so their mean is the centre: (100, 40) and (300, 80) give
    // (200, 60).
    const glm::vec4 p = canvas->CanvasToScreen() * glm::vec4((corners[0] + corners[2]) * 0.5f, 1.0f);
    // A margin of one pixel is kept on each side: on a screen 1080 wide, x has to lie within 1 to
    // 1079.
    if (p.x < 1.0f || p.y < 1.0f || p.x > static_cast<float>(engine::Screen::Width()) - 1.0f ||
        p.y > static_cast<float>(engine::Screen::Height()) - 1.0f) {
        return std::nullopt;
    }
    return glm::vec2(p.x, p.y);
}

// Without a browser, menu or canvas the view comes back with its closures unset, which
// BuildAutoPlayer detects by testing `ready`. The optimizer may be missing.
AutoPlayer::CollectionView ViewOf(const CollectionParts& parts) {
    AutoPlayer::CollectionView view;
    if (parts.browser == nullptr || parts.menu == nullptr || parts.canvas == nullptr) {
        return view;
    }
    engine::Handle<HeadersCreator> browser = parts.browser;
    engine::Handle<CollectionsOptimizer> optimizer = parts.optimizer;
    engine::Handle<engine::SwipeMenu> menu = parts.menu;
    engine::Canvas* canvas = parts.canvas;
    // The browser has to be open and the swipe at rest, since tile positions shift while pages
    // move. A missing optimizer counts as warmed up.
    view.ready = [browser, optimizer, menu] {
        const HeadersCreator* b = browser.Get();
        const CollectionsOptimizer* o = optimizer.Get();
        const engine::SwipeMenu* m = menu.Get();
        return b != nullptr && b->IsOpen() && m != nullptr && !m->IsMoving() &&
               (o == nullptr || !o->WarmingUp());
    };
    // This button is placed with the canvas found above it at call time, not with the browser's
    // own canvas.
    view.openButton = [open = parts.openButton] {
        return ScreenPointOf(open != nullptr ? open->GetComponentInParent<engine::Canvas>() : nullptr, open);
    };
    view.closeButton = [canvas, close = parts.closeButton] { return ScreenPointOf(canvas, close); };
    view.pageCount = [menu] { return menu.Get() != nullptr ? menu.Get()->PageCount() : 0; };
    view.currentPage = [menu] { return menu.Get() != nullptr ? menu.Get()->CurrentPage() : 0; };
    // A completed tile shows its star, and only the current page lies on the screen.
    view.completedTiles = [canvas, pages = parts.pageTiles](int page) {
        std::vector<glm::vec2> out;
        // Pages count from 1: page 1 reads pages[0], and page 0, the answer of `currentPage` when
        // the menu is gone, yields an empty list.
        if (page < 1 || page > static_cast<int>(pages.size())) {
            return out;
        }
        for (engine::Transform* tile : pages[static_cast<size_t>(page - 1)]->transform().Children()) {
            const engine::Transform* star = tile->Find("Completed");
            if (star == nullptr || !star->gameObject().ActiveSelf()) {
                continue;
            }
            if (const auto p = ScreenPointOf(canvas, &tile->gameObject())) {
                out.push_back(*p);
            }
        }
        return out;
    };
    // Asks only whether a star is active, not where its tile lies, so unlike `completedTiles` it
    // can answer for a page that is swiped out of view.
    view.hasCompleted = [pages = parts.pageTiles](int page) {
        if (page < 1 || page > static_cast<int>(pages.size())) {
            return false;
        }
        for (engine::Transform* tile : pages[static_cast<size_t>(page - 1)]->transform().Children()) {
            if (const engine::Transform* star = tile->Find("Completed");
                star != nullptr && star->gameObject().ActiveSelf()) {
                return true;
            }
        }
        return false;
    };
    view.header = [canvas, headers = parts.headers](int page) -> std::optional<glm::vec2> {
        if (page < 1 || page > static_cast<int>(headers.size())) {
            return std::nullopt;
        }
        return ScreenPointOf(canvas, headers[static_cast<size_t>(page - 1)]);
    };
    return view;
}

} // namespace

AutoPlayer* BuildAutoPlayer(const SceneContext& ctx, engine::ScriptedInputSource* input, PipeControl& tube,
                            engine::GameObject& paletteContent, engine::GameObject& paletteViewport,
                            const ScreensParts& screens, const CollectionParts& collection) {
    // Leaves before the object is created, so a run without the player gets no idle "AutoPlayer"
    // in its scene.
    if (!ctx.services.autoplay || input == nullptr) {
        return nullptr;
    }
    const auto& floor = ctx.settings.floor;
    auto& player = ctx.scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
    player.input = input;
    player.tube = &tube;
    // Lies 30% of the depth from the centre towards negative z: a depth of 10 puts it 3 units
    // away.
    player.floorPoint = floor.center + glm::vec3(0, 0, -floor.depth * 0.3f);
    player.floorCenter = floor.center;
    player.floorHalfSize = {floor.width / 2, floor.depth / 2};
    engine::Canvas* uiCanvas = ctx.canvases.game;
    engine::GameObject* content = &paletteContent;
    engine::GameObject* viewport = &paletteViewport;
    // The buttons as a person sees them: colour, centre on the screen, still selectable, in view.
    player.palette = [uiCanvas, content, viewport]() {
        std::vector<AutoPlayer::PaletteButton> out;
        // Read on every call, together with the buttons' corners, so that scrolling or a new
        // layout is taken into account.
        const auto view = engine::RectTransform::Of(*viewport).GetWorldCorners();
        for (engine::Transform* child : content->transform().Children()) {
            const auto* button = child->gameObject().GetComponent<InputColor>();
            if (button == nullptr || !child->gameObject().ActiveInHierarchy()) {
                continue;
            }
            const auto corners = engine::RectTransform::Of(child->gameObject()).GetWorldCorners();
            const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
            const glm::vec4 screen = uiCanvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
            // Only the centre's x is compared: in a viewport from -4 to 4, a button centred at 3.9
            // is visible even if its edge is cut off. Buttons out of view stay in the list, marked
            // as such.
            const bool visible = centre.x > view[0].x && centre.x < view[2].x;
            out.push_back({button->MyColor(), {screen.x, screen.y}, !button->IsCompleted(), visible});
        }
        return out;
    };
    engine::Canvas* screensCanvas = screens.canvas;
    // Unlike ScreenPointOf this tests neither visibility nor the canvas pointer; `screenTap` does
    // so before calling it.
    auto centreOf = [screensCanvas](const engine::GameObject& go) {
        const auto corners = engine::RectTransform::Of(const_cast<engine::GameObject&>(go)).GetWorldCorners();
        const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
        const glm::vec4 screen = screensCanvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
        return glm::vec2(screen.x, screen.y);
    };
    struct Choice {
        std::mt19937 random;                           // seeded below from the run's seed
        engine::Handle<engine::GameObject> decidedFor; // the plain button of the win decided on
        int decidedLevel = -1;
        bool rewarded = false;
    };
    // Held by pointer because a non-mutable lambda can't change its own copies, and because the
    // generator is seeded further down, after the closure has captured it.
    auto choice = std::make_shared<Choice>();
    engine::Handle<UIUpdates> updates = screens.updates;
    engine::Handle<UIFunctionality> functionality = screens.functionality;
    engine::Handle<engine::Button> play = screens.play;
    engine::Handle<engine::Button> rewardedClaim = screens.rewardedClaim;
    engine::Handle<engine::Button> plainClaim = screens.plainClaim;
    engine::Handle<engine::Button> rewardedCollectionClaim = screens.rewardedCollectionClaim;
    engine::Handle<engine::Button> plainCollectionClaim = screens.plainCollectionClaim;
    player.screenTap = [=](bool playWanted) -> std::optional<glm::vec2> {
        const UIUpdates* u = updates.Get();
        const UIFunctionality* f = functionality.Get();
        if (u == nullptr || f == nullptr || screensCanvas == nullptr) {
            return std::nullopt;
        }
        // While Play is on the screen it settles the answer, and the claims below are not
        // considered even when Play is not wanted.
        if (const engine::Button* p = play.Get(); p != nullptr && p->gameObject().ActiveInHierarchy()) {
            if (!playWanted) {
                return std::nullopt;
            }
            return centreOf(p->gameObject());
        }
        // Once the award is given there is nothing left to claim, so no second tap is offered.
        if (!u->NextLevelPanelShown() || f->Awarded()) {
            return std::nullopt;
        }
        // The size is tested before the index is used. A screen without a CanvasGroup counts as
        // fully faded in.
        const auto* group = u->screens.size() > 5 && u->screens[5].Get() != nullptr
                                ? u->screens[5].Get()->GetComponent<engine::CanvasGroup>()
                                : nullptr;
        if (group != nullptr && group->alpha < 0.99f) {
            return std::nullopt; // still fading in
        }
        if (choice->decidedLevel != GameData::currentLevel || !f->NextButtonClicked()) {
            if (choice->decidedLevel != GameData::currentLevel) {
                choice->decidedLevel = GameData::currentLevel;
                // Drawing 0 out of 0, 1 and 2 picks the rewarded claim, one time in three. The
                // result is kept while currentLevel stays the same; a draw on every call would
                // soon turn up the rewarded claim anyway.
                choice->rewarded = std::uniform_int_distribution<int>(0, 2)(choice->random) == 0;
            }
        }
        // A replay's win offers the claims that return to the collection.
        const bool replay = GameData::levelLoadedFromImage;
        const engine::Button* r = (replay ? rewardedCollectionClaim : rewardedClaim).Get();
        // The choice alone is not enough: the availability callback has to be set and say yes, and
        // the button has to be active. Otherwise control falls through to the plain claim.
        if (choice->rewarded && !f->NextButtonClicked() && u->rewardedAvailable && u->rewardedAvailable() &&
            r != nullptr && r->gameObject().ActiveInHierarchy()) {
            return centreOf(r->gameObject());
        }
        const engine::Button* plain = (replay ? plainCollectionClaim : plainClaim).Get();
        // The plain claim goes by PlainClaimShown instead of the button's active state; until that
        // is true the answer is empty and the player has to ask again.
        if (plain != nullptr && u->PlainClaimShown()) {
            return centreOf(plain->gameObject());
        }
        return std::nullopt;
    };
    player.collection = ViewOf(collection);
    // The home button belongs to the screens canvas, so ViewOf can't supply it; it is added only
    // when there is a browser to return from.
    if (player.collection.ready) {
        player.collection.homeButton = [screensCanvas, home = engine::Handle<engine::Button>(screens.home)] {
            const engine::Button* h = home.Get();
            return ScreenPointOf(screensCanvas, h != nullptr ? &h->gameObject() : nullptr);
        };
    }
    // Its own stream, seeded from a copy of the game's so the game's numbers stay as they were.
    engine::Random copy = engine::Random::Shared();
    const uint32_t seed = copy.NextU32();
    // Different constants turn the one drawn number into separate seeds, so the player's stream
    // and the claim choice don't start alike.
    player.random.Seed(seed ^ 0xC011EC7u);
    choice->random.seed(seed ^ 0xC1A13u); // the claim choice follows --seed too
    return &player;
}

} // namespace beadloom
