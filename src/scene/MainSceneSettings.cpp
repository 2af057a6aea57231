#include "scene/MainSceneSettings.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "scene/SettingsReader.h"

namespace beadloom {

MainSceneSettings MainSceneSettings::Load(const std::string& resource) {
    MainSceneSettings s;
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("Scene settings \"{}\" not found: using the defaults", resource);
        return s;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        engine::Debug::LogError(
            "Scene settings \"{}\" are not valid JSON (at byte {}): {}; using the defaults", resource, e.byte,
            e.what());
        return s;
    }
    SettingsReader r(doc, resource);
    r.Read("camera.position", s.camera.position);
    r.Read("camera.lookAt", s.camera.lookAt);
    r.Read("camera.fieldOfView", s.camera.fieldOfView, 10.0f, 120.0f);
    r.Read("camera.background", s.camera.background);
    r.Read("light.eulerAngles", s.light.eulerAngles);
    r.Read("light.intensity", s.light.intensity, 0.0f, 4.0f);
    r.Read("light.ambient", s.light.ambient);
    r.Read("floor.center", s.floor.center);
    r.Read("floor.width", s.floor.width, 1.0f, 100.0f);
    r.Read("floor.depth", s.floor.depth, 1.0f, 100.0f);
    r.Read("floor.tilesX", s.floor.tilesX, 1, 32);
    r.Read("floor.tilesZ", s.floor.tilesZ, 1, 32);
    r.Read("floor.wallHeight", s.floor.wallHeight, 0.1f, 20.0f);
    r.Read("floor.wallThickness", s.floor.wallThickness, 0.05f, 5.0f);
    r.Read("floor.wallColor", s.floor.wallColor);
    r.Read("picture.center", s.picture.center);
    r.Read("picture.size", s.picture.size, 1.0f, 100.0f);
    r.Read("picture.tiltDegrees", s.picture.tiltDegrees, -80.0f, 80.0f);
    r.Read("beads.poolSize", s.beads.poolSize, 1, 5000);
    r.Read("beads.poolPosition", s.beads.poolPosition);
    r.Read("beads.mass", s.beads.mass, 0.001f, 100.0f);
    r.Read("beads.scale", s.beads.scale, 0.05f, 10.0f);
    r.Read("beads.defaultModel", s.beads.defaultModel);
    r.Read("beads.forceToMove", s.beads.forceToMove, 0.01f, 1000.0f);
    r.Read("beads.travelingScaleFactor", s.beads.travelingScaleFactor, 0.0f, 10.0f);
    r.Read("beads.travelingSpeedFactor", s.beads.travelingSpeedFactor, 0.0f, 100.0f);
    r.Read("tube.horizontalThreshold", s.tube.horizontalThreshold, 0.0f, 100.0f);
    r.Read("tube.verticalThreshold", s.tube.verticalThreshold, 0.0f, 100.0f);
    r.Read("tube.height", s.tube.height, 0.5f, 50.0f);
    r.Read("tube.reach", s.tube.reach, 0.1f, 20.0f);
    r.Read("tube.radius", s.tube.radius, 0.05f, 5.0f);
    r.Read("tube.mouthSize", s.tube.mouthSize);
    r.Read("tube.suckDelay", s.tube.suckDelay, 0.0f, 10.0f);
    r.Read("tube.color", s.tube.color);
    r.Read("flow.winScreenDelay", s.flow.winScreenDelay, 0.0f, 60.0f);
    r.Read("flow.winSequenceDelay", s.flow.winSequenceDelay, 0.0f, 60.0f);
    r.Read("flow.imageNameTagFadeInSpeed", s.flow.imageNameTagFadeInSpeed, -1.0f, 100.0f);
    r.Read("flow.nextLevelDelay", s.flow.nextLevelDelay, 0.0f, 60.0f);
    r.Read("extras.highlightPixels", s.extras.highlightPixels);
    r.Read("extras.pixelsWithHoles", s.extras.pixelsWithHoles);
    r.Read("extras.fillPixels", s.extras.fillPixels);
    r.Read("extras.highlightTransparency", s.extras.highlightTransparency, 0.0f, 1.0f);
    r.Read("extras.levelsForTutorial", s.extras.levelsForTutorial, 0, 1000);
    return s;
}

} // namespace beadloom
