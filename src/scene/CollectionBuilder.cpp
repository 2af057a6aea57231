/*
 * Builds the whole collection browser in one pass: a canvas with a swipe menu, one page and one
 * header per shipped category, the percentage, the close button and the cover. One
 * PlayerCollection is created here and shared by the tiles, the completion texts, the percentage
 * and the browser, so they all read the same progress. Pages, headers and tile parents are made in
 * the same loop and share one index. The components that drive the browser sit on the root, above
 * the canvas object, and are added last, when what they point to exists. The browser starts
 * hidden.
 */
#include "scene/CollectionBuilder.h"

#include "collection/CollectionCompletionText.h"
#include "collection/CollectionsOptimizer.h"
#include "collection/DisplayImagesCompleted.h"
#include "collection/HeaderBackground.h"
#include "collection/HeadersCreator.h"
#include "collection/LoadLevelImage.h"
#include "collection/PlayerCollection.h"
#include "collection/SetCollectionImage.h"
#include "collection/ShippedCollection.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/SwipeMenu.h"
#include "engine/ui/Text.h"
#include "scene/CollectionEntry.h"

#include <algorithm>
#include <vector>

namespace beadloom {
namespace {

engine::GameObject& Child(engine::Scene& scene, const std::string& name, engine::GameObject& parent) {
    return scene.CreateGameObject(name, &parent.transform());
}

// With an empty sprite name the image keeps its default sprite and type; that serves for plain
// colour fills, for invisible touch areas and for layers whose picture is set later. Button and
// Panel are sliced so that their corners keep their shape at any size.
engine::Image& AddImage(engine::GameObject& go, std::string_view sprite, engine::Color color,
                        bool hit = false) {
    auto& image = go.AddComponent<engine::Image>();
    if (!sprite.empty()) {
        image.sprite = engine::SpriteLibrary::Get(sprite);
        image.type = sprite == "Button" || sprite == "Panel" ? engine::Image::Type::Sliced
                                                             : engine::Image::Type::Simple;
    }
    image.color = color;
    image.raycastTarget = hit;
    return image;
}

engine::Text& AddText(engine::GameObject& go, const std::string& text, float size, engine::Color color) {
    auto& t = go.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    // Labels let touches through to the button or swipe area they lie on.
    t.raycastTarget = false;
    return t;
}

// How far the pale panel of a page reaches above its grid: far enough to hold the page's title.
float PanelAboveGrid(const MainSceneSettings::Collection& c) {
    return c.titleFontSize * 1.5f;
}

// The pale panel behind a page's title and grid: from above the title to below the names of the
// last row of the longest page, never past the bottom of the screen.
float ShadeHeight(const MainSceneSettings::Collection& c, const std::vector<CategoriesData>& shipped) {
    size_t most = 0;
    for (const CategoriesData& category : shipped) {
        // The longest category decides, so the panel has the same height on each page and does not
        // jump during a swipe.
        most = std::max(most, category.collectionData.size());
    }
    const int columns = std::max(c.columns, 1);
    // The division rounds up: 10 pictures in 3 columns give (10 + 2) / 3 = 4 rows. With no
    // pictures the panel is still sized for one row.
    const int rows = std::max(
        1, static_cast<int>((most + static_cast<size_t>(columns) - 1) / static_cast<size_t>(columns)));
    // This pitch has to stay equal to the one in BuildTile, or the panel no longer ends below the
    // last row of names.
    const float rowPitch = c.tileSize + c.tileSpacing + c.nameFontSize * 1.4f;
    const float gridBottom =
        c.gridTop + static_cast<float>(rows - 1) * rowPitch + c.tileSize + c.nameFontSize * 1.6f;
    const float top = c.gridTop - PanelAboveGrid(c);
    // The limits are screen positions turned into heights: the panel ends between 1800 and 1910
    // below the top of the screen. With its top at 410 the height stays between 1390 and 1500, so
    // a short collection gets a tall panel too.
    return std::clamp(gridBottom + 20.0f - top, 1800.0f - top, 1910.0f - top);
}

// A tile: white card (the button), placeholder and colour layers, a star for completed
// pictures, the name tag below.
void BuildTile(const SceneContext& ctx, engine::GameObject& tiles, const CollectionImageData& picture,
               int index, const std::shared_ptr<PlayerCollection>& collection,
               const std::shared_ptr<engine::SpriteAtlas>& pictures) {
    // The index is the picture's place within its own category and fills the grid row by row from
    // the left. The child objects are created from back to front, since later siblings are drawn
    // over earlier ones.
    const auto& c = ctx.settings.collection;
    engine::Scene& scene = ctx.scene;
    engine::GameObject& tile = Child(scene, picture.imageID, tiles);
    const int col = index % c.columns;
    const int row = index / c.columns;
    const float pitch = c.tileSize + c.tileSpacing;
    const float rowPitch = pitch + c.nameFontSize * 1.4f;
    // Columns are centred around the middle of the page: with 3 columns, index 3 is column 0 of
    // row 1 and sits one pitch to the left, index 4 sits in the middle. The offset goes down from
    // the top edge, and the extra half tile turns the row's top into the tile's centre.
    engine::RectTransform::Of(tile).Place(
        {0.5f, 1.0f}, {c.tileSize, c.tileSize},
        {(static_cast<float>(col) - static_cast<float>(c.columns - 1) / 2.0f) * pitch,
         -c.gridTop - static_cast<float>(row) * rowPitch - c.tileSize / 2.0f});
    // The card is the part of the tile that takes touches; the layers, star and name above it are
    // built with hits off so that a tap anywhere on the card reaches its button.
    AddImage(tile, "Button", c.tileColor, true);
    auto& button = tile.AddComponent<engine::Button>();
    auto& tileImage = tile.AddComponent<SetCollectionImage>();
    tileImage.pictures = pictures;
    auto& load = tile.AddComponent<LoadLevelImage>();
    // The listener holds a plain reference, which is good because the button and the loader live
    // on the same tile object.
    button.onClick.AddListener([&load] { load.LoadLevel(); });

    const glm::vec2 inner{c.tileSize * 0.84f, c.tileSize * 0.84f};
    engine::GameObject& bw = Child(scene, "PictureBW", tile);
    engine::RectTransform::Of(bw).Place({0.5f, 0.5f}, inner);
    // Both picture layers start without a sprite and are filled through SetCollectionImage. The
    // colour layer is created second and therefore covers the placeholder.
    tileImage.pictureBW = &AddImage(bw, "", engine::Color::White());
    engine::GameObject& cl = Child(scene, "PictureCL", tile);
    engine::RectTransform::Of(cl).Place({0.5f, 0.5f}, inner);
    tileImage.pictureCL = &AddImage(cl, "", engine::Color::White());
    tileImage.pictureBW->preserveAspect = true;
    tileImage.pictureCL->preserveAspect = true;

    engine::GameObject& features = Child(scene, "Completed", tile);
    engine::RectTransform::Of(features).Place({0.88f, 0.88f}, {c.tileSize * 0.26f, c.tileSize * 0.26f});
    engine::GameObject& star = Child(scene, "Star", features);
    engine::RectTransform::Of(star).FillParent();
    tileImage.completedFeatures = &features;
    tileImage.completedFeatureImages.emplace_back(&AddImage(star, "IconStar", c.headerBackgroundColor));

    engine::GameObject& tag = Child(scene, "NameTag", tile);
    engine::RectTransform::Of(tag).Place({0.5f, 0.0f}, {pitch, c.nameFontSize * 1.3f},
                                         {0.0f, -c.nameFontSize * 0.75f});
    tileImage.nametagText = &AddText(tag, picture.imageName, c.nameFontSize, c.headerColor);
    // The white tag of a completed picture is outlined to stay readable on the pale panel.
    tileImage.nametagText->outlineColor = c.headerColor;
    tileImage.nametagOutlineWidth = 3.0f;
    // This call comes last, when the layers, the star and the name tag it may work on have been
    // assigned.
    tileImage.SetPicture(picture.imageID, picture.categoryID, collection, picture.imageName);
}

} // namespace

CollectionParts BuildCollection(const SceneContext& ctx) {
    const auto& c = ctx.settings.collection;
    engine::Scene& scene = ctx.scene;
    CollectionParts parts;
    parts.collection = std::make_shared<PlayerCollection>();
    // The browser is authored from the shipped collection: one page per category, one tile per
    // picture. The save file is read later, by the level flow's loadCollection hook.
    const std::vector<CategoriesData> shipped = ShippedCollection::Build();
    // The tiles' colour pictures, filled as they are first shown.
    const auto pictures = std::make_shared<engine::SpriteAtlas>();

    engine::GameObject& root = scene.CreateGameObject("Collection");
    engine::GameObject& layer = Child(scene, "CollectionCanvas", root);
    auto& canvas = layer.AddComponent<engine::Canvas>();
    canvas.sortOrder = c.sortOrder;
    AddImage(layer, "", c.background, true); // takes every touch while the browser is shown

    engine::GameObject& swipe = Child(scene, "Swipe", layer);
    engine::RectTransform::Of(swipe).FillParent();
    auto& menu = swipe.AddComponent<engine::SwipeMenu>();
    // The fill is fully transparent but takes touches, which gives the swipe control a surface to
    // be dragged on between the tiles.
    AddImage(swipe, "", engine::Color{1.0f, 1.0f, 1.0f, 0.0f}, true);
    engine::GameObject& menus = Child(scene, "Menus", swipe);
    engine::RectTransform::Of(menus).FillParent();
    parts.menu = &menu;
    parts.canvas = &canvas;

    engine::GameObject& headers = Child(scene, "Headers", layer);
    engine::RectTransform::Of(headers).Place({0.5f, 1.0f}, {1080.0f, c.headerHeight},
                                             {0.0f, -250.0f - c.headerHeight / 2.0f});
    // The headers share 1040 units, so 4 categories get 260 each. An empty collection takes the
    // fixed width and avoids a division by zero.
    const float headerWidth = shipped.empty() ? 1080.0f : 1040.0f / static_cast<float>(shipped.size());

    std::vector<engine::Text*> tabNames;
    for (size_t i = 0; i < shipped.size(); ++i) {
        const CategoriesData& category = shipped[i];
        engine::GameObject& page = Child(scene, "Menu_" + category.categoryID, menus);
        engine::RectTransform::Of(page).FillParent();
        // The page's pale panel first, so its title is drawn over it; the tiles stay child 2 of
        // child 1, where the browser looks them up.
        engine::GameObject& shade = Child(scene, "Shade", page);
        const float shadeHeight = ShadeHeight(c, shipped);
        // The panel starts above gridTop by the height kept for the title; half the panel's height
        // is then taken off because the position is that of its centre.
        engine::RectTransform::Of(shade).Place({0.5f, 1.0f}, {1040.0f, shadeHeight},
                                               {0.0f, -c.gridTop + PanelAboveGrid(c) - shadeHeight / 2.0f});
        AddImage(shade, "Panel", engine::Color{1.0f, 1.0f, 1.0f, 0.45f});
        engine::GameObject& body = Child(scene, "Body", page);
        engine::RectTransform::Of(body).FillParent();
        engine::GameObject& title = Child(scene, "Title", body);
        engine::RectTransform::Of(title).Place({0.5f, 1.0f}, {1000.0f, c.titleFontSize * 1.4f},
                                               {0.0f, -c.gridTop + c.titleFontSize});
        AddText(title, category.categoryName, c.titleFontSize, c.headerColor);
        // This empty object only holds a place: it makes Tiles the third child of the body, the
        // index at which the browser looks for it.
        Child(scene, "Spacer", body);
        engine::GameObject& tiles = Child(scene, "Tiles", body);
        engine::RectTransform::Of(tiles).FillParent();
        for (size_t k = 0; k < category.collectionData.size(); ++k) {
            BuildTile(ctx, tiles, category.collectionData[k], static_cast<int>(k), parts.collection,
                      pictures);
        }

        // Its header: background, name, "n/m"; a tap moves to its page.
        parts.pageTiles.push_back(&tiles);
        engine::GameObject& header = Child(scene, category.categoryID, headers);
        parts.headers.push_back(&header);
        // The headers are centred as a row: 4 of them at 260 stand at -390, -130, 130 and 390. The
        // 10 units taken off the width are the gap between neighbours.
        engine::RectTransform::Of(header).Place(
            {0.5f, 0.5f}, {headerWidth - 10.0f, c.headerHeight},
            {(static_cast<float>(i) - static_cast<float>(shipped.size() - 1) / 2.0f) * headerWidth, 0.0f});
        // The invisible image on the header itself takes the tap for the button; the visible
        // background below is a separate child with hits off.
        AddImage(header, "", engine::Color{1.0f, 1.0f, 1.0f, 0.0f}, true);
        auto& headerButton = header.AddComponent<engine::Button>();
        // GoToPage counts pages from 1, while headerIndex below counts from 0, so the two differ
        // by one for the same category.
        const int pageNumber = static_cast<int>(i) + 1;
        headerButton.onClick.AddListener([&menu, pageNumber] { menu.GoToPage(pageNumber); });
        engine::GameObject& background = Child(scene, "Background", header);
        engine::RectTransform::Of(background).FillParent();
        AddImage(background, "Button", c.headerBackgroundColor);
        auto& highlight = background.AddComponent<HeaderBackground>();
        highlight.menuScript = &menu;
        highlight.headerIndex = static_cast<int>(i);
        engine::GameObject& name = Child(scene, "Name", header);
        engine::RectTransform::Of(name).Place({0.5f, 0.62f}, {headerWidth - 16.0f, c.headerFontSize * 1.6f});
        auto& nameText = AddText(name, category.categoryName, c.headerFontSize, c.headerColor);
        // A long name breaks onto two lines; all names share one size (below).
        nameText.wrap = true;
        nameText.lineSpacing = 0.85f;
        nameText.autoSize = true;
        // The text may shrink from 0.8 down to 0.4 of the header font size before the sizes are
        // evened out after the loop.
        nameText.maxSize = c.headerFontSize * 0.8f;
        nameText.minSize = c.headerFontSize * 0.4f;
        tabNames.push_back(&nameText);
        engine::GameObject& count = Child(scene, "Completion", header);
        engine::RectTransform::Of(count).Place({0.5f, 0.22f}, {headerWidth - 16.0f, c.headerFontSize});
        AddText(count, "", c.headerFontSize * 0.8f, c.headerColor);
        auto& completion = count.AddComponent<CollectionCompletionText>();
        completion.playerCollection = parts.collection;
        completion.menuScript = &menu;
        // The completion text is tied to the tile parent of its own page, and headerName carries
        // the category's ID, not the name shown to the player.
        completion.contentMenuOfHeader = &tiles;
        completion.headerName = category.categoryID;
        completion.headerIndex = static_cast<int>(i);
        page.SetActive(false); // the optimizer's warm-up activates every menu once
    }
    // The content is handed over only after the loop, when the menu's pages all exist.
    menu.SetContent(&engine::RectTransform::Of(menus));
    // The tabs read as one row: every name at the largest size at which all of them fit.
    if (!tabNames.empty() && tabNames.front()->EffectiveFont() != nullptr) {
        // All tabs have the same maxSize, so the first one gives the starting point. Resolved
        // sizes of 32, 26 and 30 lead to 26 for all of them; autoSize is then switched off so that
        // the fixed size holds.
        float shared = tabNames.front()->maxSize;
        for (const engine::Text* t : tabNames) {
            shared = std::min(shared, t->ResolvedFontSize());
        }
        for (engine::Text* t : tabNames) {
            t->fontSize = shared;
            t->autoSize = false;
        }
    }

    engine::GameObject& percentObject = Child(scene, "Percent", layer);
    engine::RectTransform::Of(percentObject)
        .Place({0.5f, 1.0f}, {600.0f, c.percentFontSize * 1.3f}, {0.0f, -130.0f});
    AddText(percentObject, "", c.percentFontSize, c.headerColor);
    // The text object starts empty; CollectionEntry asks this component to write the percentage
    // each time it shows the browser.
    auto& percent = percentObject.AddComponent<DisplayImagesCompleted>();
    percent.playerCollection = parts.collection;

    engine::GameObject& close = Child(scene, "Close", layer);
    engine::RectTransform::Of(close).Place(c.closeButton.anchor, c.closeButton.size, c.closeButton.position);
    AddImage(close, "Button", c.headerBackgroundColor, true);
    auto& closeButton = close.AddComponent<engine::Button>();
    parts.closeButton = &close;
    engine::GameObject& closeIcon = Child(scene, "Icon", close);
    engine::RectTransform::Of(closeIcon).Place({0.5f, 0.5f},
                                               {c.closeButton.size.y * 0.6f, c.closeButton.size.y * 0.6f});
    AddImage(closeIcon, "IconClose", c.headerColor);

    engine::GameObject& cover = Child(scene, "Cover", layer);
    engine::RectTransform::Of(cover).FillParent();
    // The cover is a canvas of its own inside the browser's canvas, so its sort order and its
    // visibility can be set apart from the pages it hides. It is off until the optimizer, which
    // gets it as foregroundCanvas, makes use of it.
    auto& coverCanvas = cover.AddComponent<engine::Canvas>();
    coverCanvas.sortOrder = c.coverSortOrder;
    AddImage(cover, "", c.background, true);
    coverCanvas.SetEnabled(false);

    auto& browser = root.AddComponent<HeadersCreator>();
    browser.playerCollectionSO = parts.collection;
    browser.menuScript = &menu;
    parts.browser = &browser;
    auto& optimizer = root.AddComponent<CollectionsOptimizer>();
    optimizer.menusContent = &menus;
    optimizer.menuScript = &menu;
    optimizer.foregroundCanvas = &coverCanvas;
    parts.optimizer = &optimizer;
    // The entry must be on the root: it listens for game events while the browser is hidden.
    auto& entry = root.AddComponent<CollectionEntry>();
    entry.browser = &browser;
    entry.percent = &percent;
    parts.entry = &entry;
    closeButton.onClick.AddListener([&entry] { entry.Close(); });
    // Only the canvas is disabled and its object stays active, so hiding the browser does not
    // deactivate the components in it.
    canvas.SetEnabled(false);

    parts.canvas = &canvas;
    return parts;
}

} // namespace beadloom
