/*
 * Limits how many menus of the browser are active at once. Start collects the menus, listens for
 * page changes and begins a warm-up that runs over several frames; when it ends, the window around
 * page 1 is applied, and page events move that window from then on. Optimize and Reverse are a
 * separate pair that also switches single tiles, which the window never does.
 */
#include "collection/CollectionsOptimizer.h"

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SwipeMenu.h"

namespace beadloom {

// Skips menus that no longer exist, so a position in the result matches a page number only while
// none before it is gone.
std::vector<engine::GameObject*> CollectionsOptimizer::Menus() const {
    std::vector<engine::GameObject*> out;
    for (const auto& handle : menusList) {
        if (engine::GameObject* menu = handle.Get()) {
            out.push_back(menu);
        }
    }
    return out;
}

void CollectionsOptimizer::Start() {
    menusList.clear();
    if (engine::GameObject* content = menusContent.Get()) {
        for (engine::Transform* child : content->transform().Children()) {
            menusList.emplace_back(&child->gameObject());
        }
    }
    if (engine::SwipeMenu* menu = menuScript.Get()) {
        _listener = menu->onPageStartedChanging.AddListener([this](int n) { AdjustActiveMenus(n); });
    }
    LoadCollections();
}

void CollectionsOptimizer::OnDestroy() {
    if (engine::SwipeMenu* menu = menuScript.Get(); menu != nullptr && _listener != 0) {
        menu->onPageStartedChanging.RemoveListener(_listener);
    }
}

void CollectionsOptimizer::LoadCollections() {
    if (_collectionsLoaded) {
        return;
    }
    if (engine::Canvas* cover = foregroundCanvas.Get()) {
        cover->SetEnabled(true);
    }
    // Set before the routine starts: with no menus it has no frame to wait for, and the false it
    // writes at its end must come last.
    _warmingUp = true;
    StartRoutine(WarmUp());
    _collectionsLoaded = true;
}

engine::Routine CollectionsOptimizer::WarmUp() {
    // An unsigned counter cannot drop below 0, so it runs from the size down to 1 and the index is
    // one less: three menus wake as 2, 1, 0. Handles are resolved anew each time because a menu
    // can go away between frames.
    for (size_t counter = menusList.size(); counter > 0; --counter) {
        if (engine::GameObject* menu = menusList[counter - 1].Get()) {
            menu->SetActive(true);
        }
        co_await engine::NextFrame{};
    }
    if (engine::Canvas* cover = foregroundCanvas.Get()) {
        cover->SetEnabled(false);
    }
    _warmingUp = false;
    AdjustActiveMenus(1);
}

void CollectionsOptimizer::AdjustActiveMenus(int n) {
    const std::vector<engine::GameObject*> menus = Menus();
    for (size_t k = 0; k < menus.size(); ++k) {
        const int i = static_cast<int>(k);
        // Signed numbers matter here: for n = 1 the lower bound is -2, leaving menus 0 to 2 live.
        // For n = 5 menus 2 to 6 are live.
        const bool live = !(i < n - 3 || i > n + 1);
        if (!live) {
            menus[k]->SetActive(false);
        } else if (!menus[k]->ActiveSelf()) {
            menus[k]->SetActive(true);
        }
    }
}

void CollectionsOptimizer::Reverse() {
    for (engine::GameObject* menu : Menus()) {
        menu->SetActive(true);
        if (engine::Transform* body = menu->transform().GetChild(1)) {
            if (engine::Transform* tiles = body->GetChild(2)) {
                for (engine::Transform* tile : tiles->Children()) {
                    tile->gameObject().SetActive(true);
                }
            }
        }
    }
}

void CollectionsOptimizer::Optimize() {
    // Switching everything on first makes the result independent of what was active before. With
    // 20 tiles in a menu, tiles 16 to 19 then go off, and menus from index 3 on go off whole.
    Reverse();
    const std::vector<engine::GameObject*> menus = Menus();
    for (size_t k = 0; k < menus.size(); ++k) {
        if (engine::Transform* body = menus[k]->transform().GetChild(1)) {
            if (engine::Transform* tiles = body->GetChild(2)) {
                for (size_t t = kOptimizedTiles; t < tiles->ChildCount(); ++t) {
                    tiles->GetChild(t)->gameObject().SetActive(false);
                }
            }
        }
        if (k >= static_cast<size_t>(kOptimizedMenus)) {
            menus[k]->SetActive(false);
        }
    }
}

} // namespace beadloom
