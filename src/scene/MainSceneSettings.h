#pragma once

#include "kit/local/RewardedVideoOverlay.h"

#include "engine/Color.h"
#include "gameplay/PaletteTemplates.h"
#include "gameplay/TutorialTemplates.h"
#include "scene/SaveNoticeTemplates.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace beadloom {

// A colour written as 0xRRGGBBAA, the way the settings file writes it ("#rrggbbaa"), so a default
// is exactly the value the file gives.
constexpr engine::Color Rgba(uint32_t rrggbbaa) {
    return {static_cast<float>((rrggbbaa >> 24) & 0xffu) / 255.0f,
            static_cast<float>((rrggbbaa >> 16) & 0xffu) / 255.0f,
            static_cast<float>((rrggbbaa >> 8) & 0xffu) / 255.0f,
            static_cast<float>(rrggbbaa & 0xffu) / 255.0f};
}

// Where a UI element sits on its parent (canvas units, 1080 x 1920 reference): the anchor point,
// the element's size and its offset from the anchor.
struct UiPlacement {
    glm::vec2 anchor{0.5f, 0.5f};
    glm::vec2 size{100.0f, 100.0f};
    glm::vec2 position{0.0f, 0.0f};
};

// Every tunable value of the start-up and main scenes. The defaults here are the values of the
// shipped "Settings/scene" (a test holds the two together), so a missing file or key plays the
// same game. Keys mirror the member names ("tube.suckDelay", "hud.levelLabel.fontSize").
//
// Like a definition struct: fill it (defaults, then Load or Parse), hand it to the builders. Each
// value read is checked against its range; a bad one keeps its default with an error naming the key.
struct MainSceneSettings {
    struct Startup {
        glm::vec3 cameraPosition{-0.5f, 19.0f, -17.0f};
        glm::vec3 cameraLookAt{-0.5f, 3.0f, 1.0f};
        float fieldOfView = 60.0f;
        engine::Color background = Rgba(0xfadbccff);
        glm::vec3 lightEulerAngles{55.0f, 30.0f, 0.0f};
    } startup;
    struct Camera {
        glm::vec3 position{0.0f, 26.0f, -24.0f};
        glm::vec3 lookAt{0.0f, 3.0f, 4.0f};
        float fieldOfView = 56.0f;
        engine::Color background = Rgba(0xede8f5ff);
    } camera;
    struct Light {
        glm::vec3 eulerAngles{50.0f, 25.0f, 0.0f};
        float intensity = 0.55f;
        engine::Color ambient = Rgba(0x8c8c99ff);
    } light;
    struct Floor {
        glm::vec3 center{0.0f, 0.0f, -0.5f}; // top surface centre
        float width = 12.0f;                 // along x
        float depth = 15.0f;                 // along z
        int tilesX = 4;
        int tilesZ = 4;
        float tileGap = 0.02f; // odd tiles of the checker are this much smaller (world units)
        float wallHeight = 0.7f;
        float wallThickness = 0.4f;
        engine::Color wallColor = Rgba(0xffffffff);
        float lidHeight = 40.0f; // an invisible lid this high keeps flung beads in
    } floor;
    struct Picture {
        glm::vec3 center{0.0f, 9.5f, 10.5f};
        float size = 12.0f;        // world units across the 25 cells
        float tiltDegrees = 12.0f; // leans back towards the camera's view
    } picture;
    struct Beads {
        int poolSize = 600; // at least the paintable cells of the largest level (checked at start-up)
        glm::vec3 poolPosition{0.0f, -40.0f, 0.0f};
        float mass = 0.2f;
        float scale = 1.0f;
        std::string defaultModel = "BeadsBall"; // "Models/" + this; the built-in sphere if unusable
        float forceToMove = 10.0f;
        float travelingScaleFactor = 0.01f;
        float travelingSpeedFactor = 2.0f;
    } beads;
    struct Tube {
        float horizontalThreshold = 5.6f;
        float verticalThreshold = 7.3f;
        float height = 6.0f; // where the tube turns towards the picture
        float reach = 1.6f;  // length of the top leg
        float radius = 0.45f;
        glm::vec3 mouthSize{1.3f, 0.9f, 1.3f};
        float suckDelay = 0.12f;
        engine::Color color = Rgba(0xf2f2f7ff);
    } tube;
    struct Flow {
        float winScreenDelay = 1.0f;
        float winSequenceDelay = 0.5f;
        float imageNameTagFadeInSpeed = 1.5f;
        float nextLevelDelay = 2.5f; // until the win screen exists, the next level follows by itself
    } flow;
    struct Extras {
        bool highlightPixels = false;
        bool pixelsWithHoles = false;
        bool fillPixels = false;
        float highlightTransparency = 0.5f;
        int levelsForTutorial = 3;
    } extras;
    // The overlay canvas of the level: label, progress bar and the picture's name tag.
    struct Hud {
        int sortOrder = 1;
        std::string font = "Fonts/GameFont"; // the default font of every text
        struct Label {
            UiPlacement place{{0.5f, 1.0f}, {600.0f, 80.0f}, {0.0f, -60.0f}};
            float fontSize = 56.0f;
            engine::Color color = Rgba(0x595273ff);
            engine::Color outlineColor = Rgba(0xffffffff);
            float outlineWidth = 4.0f;
        } levelLabel;
        struct Progress {
            UiPlacement place{{0.5f, 1.0f}, {700.0f, 56.0f}, {0.0f, -140.0f}};
            std::string sprite = "Button";
            engine::Color color = Rgba(0xffffffcc);
            glm::vec2 fillSize{680.0f, 36.0f};
        } progressBar;
        struct NameTag {
            UiPlacement place{{0.5f, 1.0f}, {640.0f, 120.0f}, {0.0f, -850.0f}};
            std::string sprite = "Button";
            float fontSize = 64.0f;
        } nameTag;
        SaveNoticeLook saveNotice;
    } hud;
    struct Palette {
        PaletteButtonLook button;
        PaletteStripLook strip;
    } palette;
    struct Tutorial {
        int sortOrder = 3;         // the start slide's canvas, above the palette
        int levelsForDragHand = 1; // the dragging hand shows on levels up to this
        TutorialLook look;
    } tutorial;
    // The kit's host: the local ad network's rewarded video overlay.
    struct KitHost {
        Quillon::RewardedVideoLook video;
    } kitHost;
    // The collection browser (one page per category, a grid of picture tiles) and its temporary
    // button on the game canvas.
    struct Collection {
        int sortOrder = 20;      // the browser's canvas, above the game's
        int coverSortOrder = 21; // the cover drawn while the menus warm up
        engine::Color background = Rgba(0xf6efe6ff);
        engine::Color headerColor = Rgba(0x5a4a6eff);
        engine::Color headerBackgroundColor = Rgba(0xffd9a8ff);
        engine::Color tileColor = Rgba(0xffffffff);
        float headerFontSize = 44.0f;
        float headerHeight = 150.0f;
        float titleFontSize = 72.0f;
        float percentFontSize = 56.0f;
        float nameFontSize = 34.0f;
        int columns = 3;
        float tileSize = 270.0f;
        float tileSpacing = 30.0f;
        float gridTop = 520.0f; // canvas units from the top of the screen to the first row
        UiPlacement openButton{{0.88f, 0.955f}, {150.0f, 110.0f}, {0.0f, 0.0f}};
        UiPlacement closeButton{{0.12f, 0.955f}, {150.0f, 110.0f}, {0.0f, 0.0f}};
        float returnDelay = 2.5f; // seconds after a replay's win until the browser comes back
    } collection;

    // Reads the resource; a missing file keeps every default (with a warning). See Parse.
    static MainSceneSettings Load(const std::string& resource = "Settings/scene");
    // Reads settings from JSON text; `file` names it in messages. Text that is not JSON keeps every
    // default (an error); a section or value of the wrong shape or out of range keeps its default
    // (an error naming the key); a missing key, or one that nothing reads, is a warning naming it.
    static MainSceneSettings Parse(std::string_view text, const std::string& file = "Settings/scene");
    // Every value as the settings file writes it (the shipped file is this, of the defaults).
    nlohmann::json ToJson() const;
};

} // namespace beadloom
