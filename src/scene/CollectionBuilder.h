#pragma once

#include "scene/SceneContext.h"

#include <memory>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
class SwipeMenu;
} // namespace engine

namespace beadloom {

class CollectionEntry;
class CollectionsOptimizer;
class HeadersCreator;
class PlayerCollection;

// The collection browser ("collection"): its own canvas (off during play) with one page per
// category of the shipped collection in a swipe-paged menu, the header strip with "n/m" texts,
// the overall percentage, a close button and the warm-up cover. The way in is the start
// screen's collection button, wired by the main scene to `entry`. The hierarchy is the one HeadersCreator and
// CollectionsOptimizer expect: root / canvas / swipe control / menus / menu (title, body / shade, spacer,
// tiles).
struct CollectionParts {
    std::shared_ptr<PlayerCollection> collection;
    HeadersCreator* browser = nullptr;
    CollectionsOptimizer* optimizer = nullptr;
    CollectionEntry* entry = nullptr;
    engine::SwipeMenu* menu = nullptr;
    engine::Canvas* canvas = nullptr;           // the browser's canvas
    engine::GameObject* openButton = nullptr;   // the way in: set by the main scene (start screen)
    engine::GameObject* closeButton = nullptr;  // on the browser's canvas
    std::vector<engine::GameObject*> headers;   // by page
    std::vector<engine::GameObject*> pageTiles; // by page: the tiles' parent
};
CollectionParts BuildCollection(const SceneContext& ctx);

} // namespace beadloom
