/*
 * Builds the play area from the floor settings: an unseen floor collider, a grid of visible tiles,
 * four walls around it and a collider overhead. Everything is placed relative to `f.center`, whose
 * height is the walking surface: the floor box and the even tiles have their tops there, and the
 * walls stand on it. A change to one thickness therefore needs its matching offset changed too.
 */
#include "scene/FloorBuilder.h"

#include "engine/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "scene/SceneLayers.h"
#include "scene/SceneShapes.h"

namespace beadloom {

FloorParts BuildFloor(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const auto& f = ctx.settings.floor;
    FloorParts parts;
    engine::GameObject& floor = scene.CreateGameObject("Floor");
    floor.SetLayer(kInputLayer);
    // The box is 1 unit high, so lowering it by half puts its top face exactly at the centre's
    // height.
    floor.transform().SetPosition(f.center - glm::vec3(0, 0.5f, 0));
    floor.transform().SetLocalScale({f.width, 1.0f, f.depth});
    floor.AddComponent<engine::BoxCollider>();
    parts.floor = &floor;
    // Tiles are children of an unscaled holder so their own scale is in world units.
    engine::GameObject& tiles = scene.CreateGameObject("FloorTiles");
    // A tile count of zero does no harm here: the float division gives infinity, but the loops
    // then make no tiles.
    const float tw = f.width / static_cast<float>(f.tilesX);
    const float td = f.depth / static_cast<float>(f.tilesZ);
    for (int ix = 0; ix < f.tilesX; ++ix) {
        for (int iz = 0; iz < f.tilesZ; ++iz) {
            // The half step gives tile centres: a width of 10 with 5 tiles puts them at -4, -2, 0,
            // 2 and 4. The -0.25 is half the tile's thickness.
            const glm::vec3 c =
                f.center + glm::vec3(-f.width / 2 + tw * (static_cast<float>(ix) + 0.5f), -0.25f,
                                     -f.depth / 2 + td * (static_cast<float>(iz) + 0.5f));
            // A checker of two shades once tinted: odd tiles are a touch smaller and raised.
            const bool odd = ((ix + iz) & 1) != 0;
            // Tiles that share an edge have opposite parity, so shrinking only the odd ones opens
            // a gap of half `tileGap` along each shared edge.
            const float gap = odd ? f.tileGap : 0.0f;
            AddBox(scene, "Tile", &tiles.transform(), c + glm::vec3(0, odd ? 0.002f : 0.0f, 0),
                   {tw - gap, 0.5f, td - gap}, engine::Color::White(), false);
        }
    }
    parts.tiles = &tiles;
    engine::GameObject& walls = scene.CreateGameObject("Walls");
    const float h = f.wallHeight;
    const float t = f.wallThickness;
    const glm::vec3 c = f.center + glm::vec3(0, h / 2, 0);
    // The near and far walls are longer by one thickness at each end to close the corners, so the
    // side walls need only the floor's depth. Moving each wall out by half its thickness keeps its
    // inner face on the floor's edge.
    AddBox(scene, "WallNear", &walls.transform(), c + glm::vec3(0, 0, -f.depth / 2 - t / 2),
           {f.width + 2 * t, h, t}, f.wallColor, true);
    AddBox(scene, "WallFar", &walls.transform(), c + glm::vec3(0, 0, f.depth / 2 + t / 2),
           {f.width + 2 * t, h, t}, f.wallColor, true);
    AddBox(scene, "WallLeft", &walls.transform(), c + glm::vec3(-f.width / 2 - t / 2, 0, 0), {t, h, f.depth},
           f.wallColor, true);
    AddBox(scene, "WallRight", &walls.transform(), c + glm::vec3(f.width / 2 + t / 2, 0, 0), {t, h, f.depth},
           f.wallColor, true);
    // A lid high above keeps a bead that is flung up from ever leaving.
    engine::GameObject& lid = scene.CreateGameObject("Lid", &walls.transform());
    // The lid is 1 unit thick, so its underside is half a unit below `lidHeight`.
    lid.transform().SetPosition(f.center + glm::vec3(0, f.lidHeight, 0));
    lid.transform().SetLocalScale({f.width, 1.0f, f.depth});
    lid.AddComponent<engine::BoxCollider>();
    return parts;
}

} // namespace beadloom
