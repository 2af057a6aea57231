#include "scene/MainScene.h"

#include "core/PlayerDataManager.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneCamera.h"
#include "engine/render/SceneLight.h"
#include "engine/render/SdfFont.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "gameplay/ExtraFunctionalityManager.h"
#include "gameplay/InputColor.h"
#include "gameplay/InputColorGenerator.h"
#include "gameplay/PaletteTemplates.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/PelletSpawner.h"
#include "gameplay/PipeControl.h"
#include "gameplay/PixelAreaSelect.h"
#include "gameplay/PixelPainter.h"
#include "gameplay/Pool.h"
#include "gameplay/Selector.h"
#include "gameplay/TutorialManager.h"
#include "gameplay/TutorialTemplates.h"
#include "level/GameManager.h"
#include "level/ImageGenerator.h"
#include "level/LevelLoader.h"
#include "level/WinAnimation.h"
#include "scene/AutoAdvance.h"
#include "scene/AutoPlayer.h"
#include "scene/BeadSafetyNet.h"
#include "scene/LevelHud.h"

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>

namespace beadloom {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;

// Layers of the main scene.
constexpr int kBeadLayer = 3;
constexpr int kInputLayer = 8; // what the drag ray hits: the floor
constexpr int kMouthLayer = 9;
constexpr int kTubeLayer = 13; // beads inside the tube: they touch nothing

constexpr float kPixelUnits = 40.0f; // canvas units of one picture cell

engine::MeshRenderer& AddRenderer(GameObject& go, const char* primitive, engine::Color color) {
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.mesh = engine::AssetCache::GetPrimitive(primitive);
    r.SetColor("_Color", color);
    return r;
}

GameObject& Box(Scene& scene, const char* name, Transform* parent, glm::vec3 center, glm::vec3 size,
                engine::Color color, bool collider) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.transform().SetPosition(center);
    go.transform().SetLocalScale(size);
    AddRenderer(go, "Cube", color);
    if (collider) {
        go.AddComponent<engine::BoxCollider>(); // a unit box, scaled with the object
    }
    return go;
}

// Returns the scripted source when the built-in player (or nobody) drives the input.
engine::ScriptedInputSource* AddSystems(Scene& scene, const SceneServices& services) {
    engine::PhysicsWorld::For(scene);
    std::unique_ptr<engine::IInputSource> source;
    engine::ScriptedInputSource* scripted = nullptr;
    if (services.window != nullptr && !services.autoplay) {
        source = std::make_unique<engine::SdlInputSource>(*services.window);
    } else {
        auto s = std::make_unique<engine::ScriptedInputSource>(
            glm::vec2(engine::Screen::Width(), engine::Screen::Height()));
        scripted = s.get();
        source = std::move(s);
    }
    scene.AddSystem<engine::InputSystem>(std::move(source));
    scene.AddSystem<engine::EventSystem>(scene);
    if (services.renderer != nullptr) {
        auto& render = scene.AddSystem<engine::RenderSystem>(scene, *services.renderer);
        scene.AddSystem<engine::UiRenderer>(scene).AttachTo(render);
    }
    return scripted;
}

void AddCameraAndLight(Scene& scene, const MainSceneSettings& s) {
    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition(s.camera.position);
    cameraObject.transform().LookAt(s.camera.lookAt);
    auto& camera = cameraObject.AddComponent<engine::SceneCamera>();
    camera.fieldOfView = s.camera.fieldOfView;
    camera.backgroundColor = s.camera.background;

    GameObject& lightObject = scene.CreateGameObject("Directional Light");
    lightObject.transform().SetEulerAngles(s.light.eulerAngles);
    auto& light = lightObject.AddComponent<engine::SceneLight>();
    light.intensity = s.light.intensity;
    light.ambient = s.light.ambient;
}

// The floor (tiles the level tints, one collider the drag ray and the beads hit) and low walls.
GameObject& AddFloor(Scene& scene, const MainSceneSettings& s) {
    const auto& f = s.floor;
    GameObject& floor = scene.CreateGameObject("Floor");
    floor.SetLayer(kInputLayer);
    floor.transform().SetPosition(f.center - glm::vec3(0, 0.5f, 0));
    floor.transform().SetLocalScale({f.width, 1.0f, f.depth});
    floor.AddComponent<engine::BoxCollider>();
    // Tiles are children of an unscaled holder so their own scale is in world units.
    GameObject& tiles = scene.CreateGameObject("FloorTiles");
    const float tw = f.width / static_cast<float>(f.tilesX);
    const float td = f.depth / static_cast<float>(f.tilesZ);
    for (int ix = 0; ix < f.tilesX; ++ix) {
        for (int iz = 0; iz < f.tilesZ; ++iz) {
            const glm::vec3 c =
                f.center + glm::vec3(-f.width / 2 + tw * (static_cast<float>(ix) + 0.5f), -0.25f,
                                     -f.depth / 2 + td * (static_cast<float>(iz) + 0.5f));
            // A checker of two shades once tinted: odd tiles are a touch smaller and raised.
            const bool odd = ((ix + iz) & 1) != 0;
            Box(scene, "Tile", &tiles.transform(), c + glm::vec3(0, odd ? 0.002f : 0.0f, 0),
                {tw - (odd ? 0.02f : 0.0f), 0.5f, td - (odd ? 0.02f : 0.0f)}, engine::Color::White(), false);
        }
    }
    GameObject& walls = scene.CreateGameObject("Walls");
    const float h = f.wallHeight;
    const float t = f.wallThickness;
    const glm::vec3 c = f.center + glm::vec3(0, h / 2, 0);
    Box(scene, "WallNear", &walls.transform(), c + glm::vec3(0, 0, -f.depth / 2 - t / 2),
        {f.width + 2 * t, h, t}, f.wallColor, true);
    Box(scene, "WallFar", &walls.transform(), c + glm::vec3(0, 0, f.depth / 2 + t / 2),
        {f.width + 2 * t, h, t}, f.wallColor, true);
    Box(scene, "WallLeft", &walls.transform(), c + glm::vec3(-f.width / 2 - t / 2, 0, 0), {t, h, f.depth},
        f.wallColor, true);
    Box(scene, "WallRight", &walls.transform(), c + glm::vec3(f.width / 2 + t / 2, 0, 0), {t, h, f.depth},
        f.wallColor, true);
    // A lid high above keeps a bead that is flung up from ever leaving.
    GameObject& lid = scene.CreateGameObject("Lid", &walls.transform());
    lid.transform().SetPosition(f.center + glm::vec3(0, 40.0f, 0));
    lid.transform().SetLocalScale({f.width, 1.0f, f.depth});
    lid.AddComponent<engine::BoxCollider>();
    return tiles;
}

engine::Template BeadTemplate(const MainSceneSettings& s) {
    const auto mesh = engine::AssetCache::GetMesh("Models/" + s.beads.defaultModel);
    const auto fallback = mesh ? mesh : engine::AssetCache::GetPrimitive("Sphere");
    const float mass = s.beads.mass;
    const float scale = s.beads.scale;
    const auto beads = s.beads;
    return [fallback, mass, scale, beads](Scene& scene, Transform* parent) -> GameObject& {
        GameObject& bead = scene.CreateGameObject("Bead", parent);
        bead.SetLayer(kBeadLayer);
        bead.transform().SetLocalScale(glm::vec3(scale));
        auto& body = bead.AddComponent<engine::Rigidbody>();
        body.SetMass(mass);
        GameObject& model = scene.CreateGameObject("Model", &bead.transform());
        model.SetLayer(kBeadLayer);
        model.AddComponent<engine::MeshRenderer>().mesh = fallback;
        model.AddComponent<engine::MeshCollider>().SetSharedMesh(fallback);
        GameObject& trail = scene.CreateGameObject("Trail", &bead.transform());
        GameObject& travel = scene.CreateGameObject("Travel", &bead.transform());
        travel.SetActive(false);
        GameObject& entry = scene.CreateGameObject("Entry", &bead.transform());
        entry.SetActive(false);
        auto& setup = bead.AddComponent<PelletSetup>();
        setup.model = &model;
        setup.trail = &trail;
        auto& move = bead.AddComponent<PelletMove>();
        move.forceToMove = beads.forceToMove;
        move.travelingScaleFactor = beads.travelingScaleFactor;
        move.travelingSpeedFactor = beads.travelingSpeedFactor;
        move.tubeLayer = kTubeLayer;
        move.travelParticle = &travel;
        move.entryParticle = &entry;
        return bead;
    };
}

PelletSpawner& AddBeads(Scene& scene, const MainSceneSettings& s) {
    GameObject& poolObject = scene.CreateGameObject("BeadPool");
    poolObject.transform().SetPosition(s.beads.poolPosition);
    auto& pool = poolObject.AddComponent<Pool>();
    pool.numberOfObjects = s.beads.poolSize;
    pool.objectToPool = BeadTemplate(s);
    auto& spawner = scene.CreateGameObject("PelletSpawner").AddComponent<PelletSpawner>();
    spawner.poolToDrawFrom = &pool;
    return spawner;
}

// The tube: the root moves over the floor (PipeControl); the model and the mouth ride on it; the
// route points are direct children of the root so hiding the model never stops a bead's road.
PipeControl& AddTube(Scene& scene, const MainSceneSettings& s) {
    const auto& t = s.tube;
    GameObject& tube = scene.CreateGameObject("Tube");
    GameObject& model = scene.CreateGameObject("TubeModel", &tube.transform());
    const float bottom = t.mouthSize.y;
    GameObject& riser = scene.CreateGameObject("Riser", &model.transform());
    riser.transform().SetLocalPosition({0, (bottom + t.height) / 2, 0});
    riser.transform().SetLocalScale({t.radius * 2, t.height - bottom, t.radius * 2});
    AddRenderer(riser, "Cylinder", t.color);
    GameObject& elbow = scene.CreateGameObject("Elbow", &model.transform());
    elbow.transform().SetLocalPosition({0, t.height, 0});
    elbow.transform().SetLocalScale(glm::vec3(t.radius * 2.1f));
    AddRenderer(elbow, "Sphere", t.color);
    GameObject& top = scene.CreateGameObject("TopLeg", &model.transform());
    top.transform().SetLocalPosition({0, t.height, t.reach / 2});
    top.transform().SetLocalEulerAngles({90, 0, 0});
    top.transform().SetLocalScale({t.radius * 2, t.reach, t.radius * 2});
    AddRenderer(top, "Cylinder", t.color);

    GameObject& mouthObject = scene.CreateGameObject("Mouth", &tube.transform());
    mouthObject.SetLayer(kMouthLayer);
    mouthObject.transform().SetLocalPosition({0, t.mouthSize.y / 2, 0});
    GameObject& nozzle = scene.CreateGameObject("Nozzle", &mouthObject.transform());
    nozzle.transform().SetLocalScale({t.mouthSize.x, t.mouthSize.y, t.mouthSize.z});
    AddRenderer(nozzle, "Cylinder", t.color);
    auto& trigger = mouthObject.AddComponent<engine::BoxCollider>();
    trigger.SetSize(t.mouthSize);
    trigger.SetIsTrigger(true);
    auto& body = mouthObject.AddComponent<engine::Rigidbody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& selector = mouthObject.AddComponent<Selector>();
    selector.suckDelayTimer = t.suckDelay;

    auto point = [&](const char* name, glm::vec3 local) -> Transform* {
        GameObject& p = scene.CreateGameObject(name, &tube.transform());
        p.transform().SetLocalPosition(local);
        return &p.transform();
    };
    selector.entryPoint = point("EntryPoint", {0, t.mouthSize.y, 0});
    selector.turnPoint = point("TurnPoint", {0, t.height, 0});
    selector.exitPoint = point("ExitPoint", {0, t.height, t.reach + 0.3f});
    selector.exitParticlesSpawnLocation = selector.exitPoint;

    auto& control = tube.AddComponent<PipeControl>();
    control.horizontalThreshold = t.horizontalThreshold;
    control.verticalThreshold = t.verticalThreshold;
    control.inputLayer = 1u << kInputLayer;
    control.tubeModel = &model;
    control.selector = &selector;
    return control;
}

struct Picture {
    GameObject* root = nullptr;
    ImageGenerator* generator = nullptr;
    engine::Image* finished = nullptr;
};

// The picture: a world-space canvas standing behind the floor, facing the camera.
Picture AddPicture(Scene& scene, const MainSceneSettings& s) {
    Picture p;
    GameObject& canvasObject = scene.CreateGameObject("LevelImages");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    canvas.sortOrder = GameManager::kPictureSortingOrder;
    canvasObject.transform().SetPosition(s.picture.center);
    canvasObject.transform().SetEulerAngles({-s.picture.tiltDegrees, 0, 0});
    canvasObject.transform().SetLocalScale(glm::vec3(s.picture.size / (25.0f * kPixelUnits)));
    p.root = &canvasObject;

    auto image = [&](const char* name, float size) -> engine::Image& {
        GameObject& go = scene.CreateGameObject(name, &canvasObject.transform());
        auto& img = go.AddComponent<engine::Image>();
        img.raycastTarget = false;
        engine::RectTransform::Of(go).Place({0.5f, 0.5f}, {size, size});
        return img;
    };
    // A soft card behind everything, then the finished picture the pixels cover until the win.
    engine::Image& card = image("Card", 25.0f * kPixelUnits + 60.0f);
    card.sprite = engine::SpriteLibrary::Get("Panel");
    card.type = engine::Image::Type::Sliced;
    card.color = engine::Color::White();
    p.finished = &image("HighResColoredImage", 25.0f * kPixelUnits);
    engine::Image& background = image("PictureUnderGrid", 25.0f * kPixelUnits);

    auto& generator = scene.CreateGameObject("ImageGenerator").AddComponent<ImageGenerator>();
    generator.gameField = &canvasObject;
    generator.backgroundImage = &background;
    generator.CreatePixels(canvasObject.transform(), kPixelUnits);
    generator.outlineImage = &image("Outline", 25.0f * kPixelUnits);
    p.generator = &generator;
    return p;
}

} // namespace

void BuildMainScene(Scene& scene, const SceneServices& services, const MainSceneSettings& s) {
    engine::Physics::ResetLayerCollisions();
    engine::Physics::IgnoreLayerCollision(PelletMove::kFlightLayer, kMouthLayer);
    engine::Physics::IgnoreLayerCollision(PelletMove::kFlightLayer, kBeadLayer);
    engine::Physics::IgnoreLayerCollision(kMouthLayer, kInputLayer);
    for (int layer = 0; layer < 32; ++layer) {
        engine::Physics::IgnoreLayerCollision(kTubeLayer, layer);
    }
    if (engine::Text::DefaultFont() == nullptr) {
        engine::Text::SetDefaultFont(engine::SdfFont::Load("Fonts/GameFont"));
    }

    engine::ScriptedInputSource* scripted = AddSystems(scene, services);
    AddCameraAndLight(scene, s);

    scene.CreateGameObject("PlayerData").AddComponent<PlayerDataManager>();
    GameObject& floorTiles = AddFloor(scene, s);
    PelletSpawner& spawner = AddBeads(scene, s);
    auto& net = scene.CreateGameObject("BeadSafetyNet").AddComponent<BeadSafetyNet>();
    net.floorCenter = s.floor.center;
    net.halfWidth = s.floor.width / 2;
    net.halfDepth = s.floor.depth / 2;
    PipeControl& tube = AddTube(scene, s);
    Picture picture = AddPicture(scene, s);
    scene.CreateGameObject("PixelPainter").AddComponent<PixelPainter>();

    // The overlay: level label, progress bar, name tag.
    GameObject& ui = scene.CreateGameObject("GameCanvas");
    ui.AddComponent<engine::Canvas>().sortOrder = 1;
    GameObject& tagObject = scene.CreateGameObject("NameTag", &ui.transform());
    auto& tagBackground = tagObject.AddComponent<engine::Image>();
    tagBackground.sprite = engine::SpriteLibrary::Get("Button");
    tagBackground.type = engine::Image::Type::Sliced;
    tagBackground.raycastTarget = false;
    engine::RectTransform::Of(tagObject).Place({0.5f, 1.0f}, {640, 120}, {0, -850});
    GameObject& tagTextObject = scene.CreateGameObject("NameTagText", &tagObject.transform());
    auto& tagText = tagTextObject.AddComponent<engine::Text>();
    tagText.fontSize = 64;
    tagText.raycastTarget = false;
    engine::RectTransform::Of(tagTextObject).FillParent();

    GameObject& progressBack = scene.CreateGameObject("ProgressBar", &ui.transform());
    auto& back = progressBack.AddComponent<engine::Image>();
    back.sprite = engine::SpriteLibrary::Get("Button");
    back.type = engine::Image::Type::Sliced;
    back.color = {1, 1, 1, 0.8f};
    back.raycastTarget = false;
    engine::RectTransform::Of(progressBack).Place({0.5f, 1.0f}, {700, 56}, {0, -140});
    GameObject& progressFill = scene.CreateGameObject("ProgressFill", &progressBack.transform());
    auto& fill = progressFill.AddComponent<engine::Image>();
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;
    engine::RectTransform::Of(progressFill).Place({0.5f, 0.5f}, {680, 36});

    GameObject& labelObject = scene.CreateGameObject("LevelLabel", &ui.transform());
    auto& label = labelObject.AddComponent<engine::Text>();
    label.fontSize = 56;
    label.color = {0.35f, 0.32f, 0.45f, 1.0f};
    label.outlineColor = {1, 1, 1, 1};
    label.outlineWidth = 4;
    label.raycastTarget = false;
    engine::RectTransform::Of(labelObject).Place({0.5f, 1.0f}, {600, 80}, {0, -60});
    auto& hud = ui.AddComponent<LevelHud>();
    hud.levelLabel = &label;
    hud.progressFill = &fill;

    GameObject& inputs = scene.CreateGameObject("Inputs", &ui.transform());
    engine::RectTransform::Of(inputs).FillParent();
    auto& extras = scene.CreateGameObject("ExtraFunctionality").AddComponent<ExtraFunctionalityManager>();
    extras.HighlightPixels = s.extras.highlightPixels;
    extras.PixelsWithHoles = s.extras.pixelsWithHoles;
    extras.FillPixels = s.extras.fillPixels;
    const PaletteTemplates::PaletteStrip strip =
        PaletteTemplates::BuildPaletteStrip(scene, &inputs.transform());
    auto& palette = scene.CreateGameObject("InputColorGenerator").AddComponent<InputColorGenerator>();
    palette.inputColorTemplate = PaletteTemplates::InputColorButton();
    palette.content = strip.content;
    scene.CreateGameObject("PixelAreaSelect").AddComponent<PixelAreaSelect>().highlightTransparency =
        s.extras.highlightTransparency;

    // The start slide sits above the palette and lets taps through; the tutorial hand shows on
    // the first levels.
    GameObject& slideCanvas = scene.CreateGameObject("SlideCanvas");
    slideCanvas.AddComponent<engine::Canvas>().sortOrder = 3;
    GameObject& slide = TutorialTemplates::BuildStartSlide(scene, &slideCanvas.transform());
    auto& tutorial = scene.CreateGameObject("TutorialManager").AddComponent<TutorialManager>();
    tutorial.colorHandTutorialTemplate = TutorialTemplates::ColorHand();
    tutorial.colorsInputContainer = strip.content;
    tutorial.tutorialSlide = &slide;
    tutorial.levelsForTutorial = s.extras.levelsForTutorial;

    GameObject& flow = scene.CreateGameObject("GameManager");
    auto& loader = flow.AddComponent<LevelLoader>();
    loader.imageGenerator = picture.generator;
    loader.spawnPellets = [&spawner](std::vector<std::string>& colors,
                                     const std::shared_ptr<engine::Mesh>& model) {
        spawner.SpawnPellets(colors, model);
    };
    loader.generateInputColors = [&palette](std::vector<std::string>& colors) {
        palette.GenerateInputColors(colors);
    };
    loader.highResColoredImage = picture.finished;
    loader.imageNameTagText = &tagText;
    loader.progressBarImage = &fill;
    loader.floor = &floorTiles;
    auto& manager = flow.AddComponent<GameManager>();
    manager.levelLoader = &loader;
    manager.inputs = &inputs;
    manager.levelImages = picture.root;
    manager.imageNameTagBackground = &tagBackground;
    manager.imageNameTagText = &tagText;
    manager.winScreenDelay = s.flow.winScreenDelay;
    manager.winSequenceDelay = s.flow.winSequenceDelay;
    manager.imageNameTagFadeInSpeed = s.flow.imageNameTagFadeInSpeed;
    auto& win = flow.AddComponent<WinAnimation>();
    manager.setLevelImagesWin = [&win](bool on) {
        if (on) {
            win.Play();
        } else {
            win.Stop();
        }
    };
    flow.AddComponent<AutoAdvance>().delaySeconds = s.flow.nextLevelDelay;

    if (services.autoplay && scripted != nullptr) {
        auto& player = scene.CreateGameObject("AutoPlayer").AddComponent<AutoPlayer>();
        player.input = scripted;
        player.tube = &tube;
        player.floorPoint = s.floor.center + glm::vec3(0, 0, -s.floor.depth * 0.3f);
        player.floorCenter = s.floor.center;
        player.floorHalfSize = {s.floor.width / 2, s.floor.depth / 2};
        engine::Canvas* uiCanvas = ui.GetComponent<engine::Canvas>();
        engine::GameObject* content = strip.content;
        engine::GameObject* viewport = strip.viewport;
        player.palette = [uiCanvas, content, viewport]() {
            std::vector<AutoPlayer::PaletteButton> out;
            const auto view = engine::RectTransform::Of(*viewport).GetWorldCorners();
            for (engine::Transform* child : content->transform().Children()) {
                const auto* button = child->gameObject().GetComponent<InputColor>();
                if (button == nullptr || !child->gameObject().ActiveInHierarchy()) {
                    continue;
                }
                const auto corners = engine::RectTransform::Of(child->gameObject()).GetWorldCorners();
                const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
                const glm::vec4 screen = uiCanvas->CanvasToScreen() * glm::vec4(centre, 1.0f);
                const bool visible = centre.x > view[0].x && centre.x < view[2].x;
                out.push_back({button->MyColor(), {screen.x, screen.y}, !button->IsCompleted(), visible});
            }
            return out;
        };
    }
}

} // namespace beadloom
