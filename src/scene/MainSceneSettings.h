#pragma once

#include "engine/Color.h"

#include <glm/vec3.hpp>

#include <string>

namespace beadloom {

// Every tunable value of the main scene, with the defaults the game ships with. Read from the
// resource "Settings/scene" (JSON) by Load; keys mirror the member names ("tube.suckDelay").
struct MainSceneSettings {
    struct Camera {
        glm::vec3 position{-0.5f, 21.0f, -20.5f};
        glm::vec3 lookAt{-0.5f, 4.5f, 1.5f};
        float fieldOfView = 58.0f;
        engine::Color background{0.93f, 0.91f, 0.96f, 1.0f};
    } camera;
    struct Light {
        glm::vec3 eulerAngles{50.0f, 25.0f, 0.0f};
        float intensity = 0.55f;
        engine::Color ambient{0.55f, 0.55f, 0.6f, 1.0f};
    } light;
    struct Floor {
        glm::vec3 center{-0.5f, 0.0f, -2.5f}; // top surface centre
        float width = 12.0f;                  // along x
        float depth = 13.0f;                  // along z
        int tilesX = 4;
        int tilesZ = 4;
        float wallHeight = 0.7f;
        float wallThickness = 0.4f;
        engine::Color wallColor{1.0f, 1.0f, 1.0f, 1.0f};
    } floor;
    struct Picture {
        glm::vec3 center{-0.5f, 9.5f, 8.0f};
        float size = 12.0f;        // world units across the 25 cells
        float tiltDegrees = 12.0f; // leans back towards the camera's view
    } picture;
    struct Beads {
        int poolSize = 600;
        glm::vec3 poolPosition{0.0f, -40.0f, 0.0f};
        float mass = 0.2f;
        float scale = 1.0f;
        std::string defaultModel = "BeadsBall";
        float forceToMove = 10.0f;
        float travelingScaleFactor = 0.01f;
        float travelingSpeedFactor = 2.0f;
    } beads;
    struct Tube {
        float horizontalThreshold = 5.5f;
        float verticalThreshold = 8.5f;
        float height = 6.0f; // where the tube turns towards the picture
        float reach = 1.6f;  // length of the top leg
        float radius = 0.45f;
        glm::vec3 mouthSize{1.3f, 0.9f, 1.3f};
        float suckDelay = 0.25f;
        engine::Color color{0.95f, 0.95f, 0.97f, 1.0f};
    } tube;
    struct Extras {
        bool highlightPixels = false;
        bool pixelsWithHoles = false;
        bool fillPixels = false;
        float highlightTransparency = 0.5f;
        int levelsForTutorial = 3;
    } extras;
    struct Flow {
        float winScreenDelay = 1.0f;
        float winSequenceDelay = 0.5f;
        float imageNameTagFadeInSpeed = 1.5f;
        float nextLevelDelay = 2.5f; // until the win screen exists, the next level follows by itself
    } flow;

    // Reads the resource; a missing file keeps every default (with a warning), a bad value keeps
    // its default (with an error naming the key).
    static MainSceneSettings Load(const std::string& resource = "Settings/scene");
};

} // namespace beadloom
