#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/UiEvent.h"

#include <vector>

namespace engine {
class Canvas;
class SwipeMenu;
} // namespace engine

namespace beadloom {

// Keeps the browser light: at scene start every menu is activated once, last first, one per
// frame, behind the cover layer (so its texts and tiles initialise), then only a window of menus
// stays live: with the target menu's index p, menus p - 2 .. p + 2; all others are inactive.
class CollectionsOptimizer : public engine::Component {
public:
    static constexpr int kOptimizedTiles = 16;
    static constexpr int kOptimizedMenus = 3;

    engine::Handle<engine::GameObject> menusContent;
    engine::Handle<engine::SwipeMenu> menuScript;
    engine::Handle<engine::Canvas> foregroundCanvas;

    void LoadCollections();
    // n: the 1-based number of the target menu.
    void AdjustActiveMenus(int n);
    void Optimize();
    void Reverse();
    bool Loaded() const { return _collectionsLoaded; }
    bool WarmingUp() const { return _warmingUp; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WarmUp();
    std::vector<engine::GameObject*> Menus() const;

    std::vector<engine::Handle<engine::GameObject>> menusList;
    engine::UiEvent<int>::ListenerId _listener = 0;
    bool _collectionsLoaded = false;
    bool _warmingUp = false;
};

} // namespace beadloom
