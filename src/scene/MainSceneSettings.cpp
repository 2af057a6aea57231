#include "scene/MainSceneSettings.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "scene/SettingsReader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace beadloom {

namespace {

// Writes values where SettingsReader reads them: the same calls, so the one list of fields below
// both reads a file and writes the defaults.
class SettingsWriter {
public:
    nlohmann::json root = nlohmann::json::object();

    void Read(const char* path, float& v, float = 0, float = 0) { At(path) = Shortest(v); }
    void Read(const char* path, int& v, int = 0, int = 0) { At(path) = v; }
    void Read(const char* path, bool& v) { At(path) = v; }
    void Read(const char* path, std::string& v) { At(path) = v; }
    void Read(const char* path, glm::vec2& v) { At(path) = {Shortest(v.x), Shortest(v.y)}; }
    void Read(const char* path, glm::vec3& v) { At(path) = {Shortest(v.x), Shortest(v.y), Shortest(v.z)}; }
    void Read(const char* path, engine::Color& c) {
        auto byte = [](float f) {
            return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
        };
        At(path) = byte(c.a) == 255
                       ? fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b))
                       : fmt::format("#{:02x}{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    }

private:
    // The shortest decimal that reads back as the same float ("0.55", not 0.550000011920929).
    static double Shortest(float f) { return std::stod(fmt::format("{}", f)); }
    nlohmann::json& At(const char* path) {
        nlohmann::json* node = &root;
        std::string_view rest(path);
        for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
            node = &(*node)[std::string(rest.substr(0, dot))];
            rest = rest.substr(dot + 1);
        }
        return (*node)[std::string(rest)];
    }
};

void Visit(UiPlacement& p, const std::string& key, auto& r) {
    r.Read((key + ".anchor").c_str(), p.anchor);
    r.Read((key + ".size").c_str(), p.size);
    r.Read((key + ".position").c_str(), p.position);
}

// Every setting with its key and its range: the one list that reading and writing share.
void Visit(MainSceneSettings& s, auto& r) {
    r.Read("startup.cameraPosition", s.startup.cameraPosition);
    r.Read("startup.cameraLookAt", s.startup.cameraLookAt);
    r.Read("startup.fieldOfView", s.startup.fieldOfView, 10.0f, 120.0f);
    r.Read("startup.background", s.startup.background);
    r.Read("startup.lightEulerAngles", s.startup.lightEulerAngles);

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
    r.Read("floor.tileGap", s.floor.tileGap, 0.0f, 1.0f);
    r.Read("floor.wallHeight", s.floor.wallHeight, 0.1f, 20.0f);
    r.Read("floor.wallThickness", s.floor.wallThickness, 0.05f, 5.0f);
    r.Read("floor.wallColor", s.floor.wallColor);
    r.Read("floor.lidHeight", s.floor.lidHeight, 5.0f, 1000.0f);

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

    auto& h = s.hud;
    r.Read("hud.sortOrder", h.sortOrder, -1000, 1000);
    r.Read("hud.font", h.font);
    Visit(h.levelLabel.place, "hud.levelLabel", r);
    r.Read("hud.levelLabel.fontSize", h.levelLabel.fontSize, 1.0f, 500.0f);
    r.Read("hud.levelLabel.color", h.levelLabel.color);
    r.Read("hud.levelLabel.outlineColor", h.levelLabel.outlineColor);
    r.Read("hud.levelLabel.outlineWidth", h.levelLabel.outlineWidth, 0.0f, 50.0f);
    Visit(h.progressBar.place, "hud.progressBar", r);
    r.Read("hud.progressBar.sprite", h.progressBar.sprite);
    r.Read("hud.progressBar.color", h.progressBar.color);
    r.Read("hud.progressBar.fillSize", h.progressBar.fillSize);
    Visit(h.nameTag.place, "hud.nameTag", r);
    r.Read("hud.nameTag.sprite", h.nameTag.sprite);
    r.Read("hud.nameTag.fontSize", h.nameTag.fontSize, 1.0f, 500.0f);
    auto& n = h.saveNotice;
    r.Read("hud.saveNotice.size", n.size);
    r.Read("hud.saveNotice.position", n.position);
    r.Read("hud.saveNotice.fontSize", n.fontSize, 1.0f, 500.0f);
    r.Read("hud.saveNotice.background", n.background);
    r.Read("hud.saveNotice.textColor", n.textColor);

    auto& b = s.palette.button;
    r.Read("palette.button.size", b.size, 10.0f, 1000.0f);
    r.Read("palette.button.ringScale", b.ringScale, 0.5f, 5.0f);
    r.Read("palette.button.fontSize", b.fontSize, 1.0f, 500.0f);
    r.Read("palette.button.outlineWidth", b.outlineWidth, 0.0f, 50.0f);
    r.Read("palette.button.iconScale", b.iconScale, 0.0f, 5.0f);
    r.Read("palette.button.confettiPieces", b.confettiPieces, 0, 500);
    auto& p = s.palette.strip;
    r.Read("palette.strip.height", p.height, 10.0f, 1920.0f);
    r.Read("palette.strip.bottomMargin", p.bottomMargin, 0.0f, 1920.0f);
    r.Read("palette.strip.sideMargin", p.sideMargin, 0.0f, 540.0f);
    r.Read("palette.strip.spacing", p.spacing, 0.0f, 1000.0f);
    r.Read("palette.strip.padding", p.padding, 0.0f, 1000.0f);
    r.Read("palette.strip.backingAlpha", p.backingAlpha, 0.0f, 1.0f);
    r.Read("palette.strip.minRowScale", p.minRowScale, 0.1f, 1.0f);
    r.Read("palette.strip.fadeWidth", p.fadeWidth, 0.0f, 540.0f);
    r.Read("palette.strip.fadeSteps", p.fadeSteps, 1, 32);

    auto& t = s.tutorial.look;
    r.Read("tutorial.sortOrder", s.tutorial.sortOrder, -1000, 1000);
    r.Read("tutorial.slideText", t.slideText);
    r.Read("tutorial.slideFontSize", t.slideFontSize, 1.0f, 500.0f);
    r.Read("tutorial.slideOutlineWidth", t.slideOutlineWidth, 0.0f, 50.0f);
    r.Read("tutorial.slideTextHeight", t.slideTextHeight, 0.0f, 1.0f);
    r.Read("tutorial.handSize", t.handSize, 1.0f, 1000.0f);
    r.Read("tutorial.cursorSize", t.cursorSize, 1.0f, 1000.0f);
    r.Read("tutorial.handLift", t.handLift, -1000.0f, 1000.0f);
    r.Read("tutorial.levelsForDragHand", s.tutorial.levelsForDragHand, 0, 1000);
    r.Read("tutorial.dragText", t.dragText);
    r.Read("tutorial.dragHeight", t.dragHeight, 0.0f, 1.0f);
    r.Read("tutorial.dragSweep", t.dragSweep, 0.0f, 1000.0f);
    r.Read("tutorial.dragPeriod", t.dragPeriod, 0.1f, 60.0f);
    r.Read("tutorial.dragFontSize", t.dragFontSize, 1.0f, 500.0f);
    auto& video = s.kitHost.video;
    r.Read("kitHost.videoSortOrder", video.sortOrder, -1000, 1000);
    r.Read("kitHost.videoSeconds", video.clipSeconds, 0.5f, 120.0f);
    r.Read("kitHost.videoCloseButtonAfter", video.closeButtonAfter, -1.0f, 120.0f);
    r.Read("kitHost.videoBackground", video.background);
    r.Read("kitHost.videoTextColor", video.textColor);
    r.Read("kitHost.videoLogoFontSize", video.logoFontSize, 1.0f, 500.0f);
    r.Read("kitHost.videoCountdownFontSize", video.countdownFontSize, 1.0f, 500.0f);
    r.Read("kitHost.videoCloseSize", video.closeSize);
    r.Read("kitHost.videoBeads", video.beads, 0, 64);

    auto& c = s.collection;
    r.Read("collection.sortOrder", c.sortOrder, -1000, 1000);
    r.Read("collection.coverSortOrder", c.coverSortOrder, -1000, 1000);
    r.Read("collection.background", c.background);
    r.Read("collection.headerColor", c.headerColor);
    r.Read("collection.headerBackgroundColor", c.headerBackgroundColor);
    r.Read("collection.tileColor", c.tileColor);
    r.Read("collection.headerFontSize", c.headerFontSize, 1.0f, 500.0f);
    r.Read("collection.headerHeight", c.headerHeight, 10.0f, 1000.0f);
    r.Read("collection.titleFontSize", c.titleFontSize, 1.0f, 500.0f);
    r.Read("collection.percentFontSize", c.percentFontSize, 1.0f, 500.0f);
    r.Read("collection.nameFontSize", c.nameFontSize, 1.0f, 500.0f);
    r.Read("collection.columns", c.columns, 1, 8);
    r.Read("collection.tileSize", c.tileSize, 10.0f, 1080.0f);
    r.Read("collection.tileSpacing", c.tileSpacing, 0.0f, 500.0f);
    r.Read("collection.gridTop", c.gridTop, 0.0f, 1920.0f);
    Visit(c.openButton, "collection.openButton", r);
    Visit(c.closeButton, "collection.closeButton", r);
    r.Read("collection.returnDelay", c.returnDelay, 0.0f, 60.0f);
}

} // namespace

MainSceneSettings MainSceneSettings::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("Scene settings \"{}\" not found: using the defaults", resource);
        return {};
    }
    return Parse(*text, resource);
}

MainSceneSettings MainSceneSettings::Parse(std::string_view text, const std::string& file) {
    MainSceneSettings s;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        engine::Debug::LogError("{}: not valid JSON (at byte {}): {}; using the defaults", file, e.byte,
                                e.what());
        return s;
    } catch (const nlohmann::json::exception& e) {
        // For example a number too large for a double (1e400).
        engine::Debug::LogError("{}: cannot be read: {}; using the defaults", file, e.what());
        return s;
    }
    try {
        SettingsReader r(doc, file);
        Visit(s, r);
        r.ReportUnread();
    } catch (const nlohmann::json::exception& e) {
        engine::Debug::LogError("{}: cannot be read: {}; using the defaults", file, e.what());
        return {};
    }
    return s;
}

nlohmann::json MainSceneSettings::ToJson() const {
    MainSceneSettings copy = *this;
    SettingsWriter w;
    Visit(copy, w);
    return std::move(w.root);
}

} // namespace beadloom
