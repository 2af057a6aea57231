/*
 * Turns the scene's JSON settings into a struct and back through one templated list of fields.
 * Loading fetches the text, parses it and runs the list with a reader; writing runs the same list
 * over a copy of the settings with a writer that has matching calls. A field added to the list is
 * thereby both read and written, under one dotted key. Problems with the file are logged and end
 * in default settings, so callers of the load path get a usable struct without handling JSON
 * errors.
 */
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
    // Starts as an object, so a writer that was given no fields yields {} and not null. This JSON
    // type keeps its keys sorted, so the order of the calls in the list does not affect the order
    // in the output.
    nlohmann::json root = nlohmann::json::object();

    // The two unnamed numbers are the range that the shared list passes for the reader. Writing
    // ignores them: a value outside its range is written as it stands, not clamped. They have
    // defaults because some fields are listed without a range. JSON numbers are held as doubles,
    // hence the detour through Shortest.
    void Read(const char* path, float& v, float = 0, float = 0) { At(path) = Shortest(v); }
    void Read(const char* path, int& v, int = 0, int = 0) { At(path) = v; }
    void Read(const char* path, bool& v) { At(path) = v; }
    void Read(const char* path, std::vector<int>& v, int = 0, int = 0) { At(path) = v; }
    // Converts element by element. Assigning the vector directly would widen each float to a
    // double and bring back the long decimals that Shortest avoids.
    void Read(const char* path, std::vector<float>& v, float = 0, float = 0) {
        nlohmann::json list = nlohmann::json::array();
        for (float f : v) {
            list.push_back(Shortest(f));
        }
        At(path) = std::move(list);
    }
    // The list picks this name where the reader has to treat a list differently. For writing there
    // is no difference, but the method must exist or the shared list would not compile with this
    // class.
    void ReadAnyLength(const char* path, std::vector<int>& v) { At(path) = v; }
    void Read(const char* path, std::string& v) { At(path) = v; }
    void Read(const char* path, std::vector<std::string>& v) { At(path) = v; }
    // The braces make a JSON array, so a vector (3, 4.5) is written as [3.0, 4.5] and not as an
    // object with x and y.
    void Read(const char* path, glm::vec2& v) { At(path) = {Shortest(v.x), Shortest(v.y)}; }
    void Read(const char* path, glm::vec3& v) { At(path) = {Shortest(v.x), Shortest(v.y), Shortest(v.z)}; }
    // Writes a color as hex text with two digits for each channel, in the order red, green, blue
    // and, where needed, alpha.
    void Read(const char* path, engine::Color& c) {
        // Clamping comes first, so a channel of 1.2 becomes 255 and cannot spill into a third hex
        // digit. Rounding to the nearest step turns 0.5 into 127.5 and then 128, which is "80".
        auto byte = [](float f) {
            return static_cast<unsigned>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
        };
        // Alpha is left out when it rounds to 255. Red 1, green 0.5, blue 0 gives "#ff8000" when
        // opaque and "#ff800080" at alpha 0.5. The test is on the rounded byte, so an alpha of
        // 0.999 (254.7, rounded to 255) also gives the short form.
        At(path) = byte(c.a) == 255
                       ? fmt::format("#{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b))
                       : fmt::format("#{:02x}{:02x}{:02x}{:02x}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    }

private:
    // The shortest decimal that reads back as the same float ("0.55", not 0.550000011920929).
    static double Shortest(float f) { return std::stod(fmt::format("{}", f)); }
    // Finds the place for a dotted path and creates the objects on the way. "hud.nameTag.fontSize"
    // ends at root["hud"]["nameTag"]["fontSize"]. A key cannot hold a value and also be the parent
    // of other keys: stepping into a string or a number makes the JSON library throw. The callers
    // assign through the returned reference at once and do not keep it.
    nlohmann::json& At(const char* path) {
        nlohmann::json* node = &root;
        std::string_view rest(path);
        // Each round takes the part before the first dot, steps into it and drops it from the
        // rest. A path without a dot skips the loop and lands directly in the root.
        for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
            // Indexing inserts a missing key as null, and indexing into that null on the next step
            // turns it into an object. That is why no branch is needed for a section seen for the
            // first time.
            node = &(*node)[std::string(rest.substr(0, dot))];
            rest = rest.substr(dot + 1);
        }
        return (*node)[std::string(rest)];
    }
};

// Handles the three fields that every placement shares, under a prefix given by the caller:
// "shop.panel" becomes "shop.panel.anchor", "shop.panel.size" and "shop.panel.position". The
// joined keys are temporaries that end with each call, so `r` must not hold on to the pointer it
// gets. The `auto&` parameter lets the same code serve the reader and the writer.
void Visit(UiPlacement& p, const std::string& key, auto& r) {
    r.Read((key + ".anchor").c_str(), p.anchor);
    r.Read((key + ".size").c_str(), p.size);
    r.Read((key + ".position").c_str(), p.position);
}

// The upgrades and the boosters. Tables and durations are read without a range: the upgrades
// builder checks them (a bad value stops the scene).
void VisitEconomy(MainSceneSettings& s, auto& r) {
    auto& u = s.upgrades;
    r.Read("upgrades.useUpgrades", u.useUpgrades);
    r.Read("upgrades.startUpgradesOpen", u.startUpgradesOpen);
    // All sort orders in the settings use this range of -1000 to 1000, which keeps the layers of
    // the different sections comparable on one scale.
    r.Read("upgrades.sortOrder", u.sortOrder, -1000, 1000);
    r.Read("upgrades.suckDelayCosts", u.suckDelayCosts);
    r.Read("upgrades.suckDelays", u.suckDelays);
    r.Read("upgrades.suckDelayTexts", u.suckDelayTexts);
    r.Read("upgrades.incomeCosts", u.incomeCosts);
    r.Read("upgrades.incomeMultipliers", u.incomeMultipliers);
    Visit(u.window, "upgrades.window", r);
    r.Read("upgrades.backdrop", u.backdrop);
    r.Read("upgrades.title", u.title);
    // Font sizes share the bounds 1 to 500 throughout the list, so zero lies outside the range for
    // any text.
    r.Read("upgrades.titleFontSize", u.titleFontSize, 1.0f, 500.0f);
    r.Read("upgrades.nameFontSize", u.nameFontSize, 1.0f, 500.0f);
    r.Read("upgrades.fontSize", u.fontSize, 1.0f, 500.0f);
    r.Read("upgrades.rowColor", u.rowColor);
    r.Read("upgrades.markerColor", u.markerColor);
    r.Read("upgrades.animationScale", u.animationScale, 0.1f, 10.0f);
    r.Read("upgrades.animationSeconds", u.animationSeconds, 0.01f, 10.0f);
    auto& b = s.boosters;
    r.Read("boosters.useBoosters", b.useBoosters);
    r.Read("boosters.speedSeconds", b.speedSeconds);
    r.Read("boosters.incomeSeconds", b.incomeSeconds);
    Visit(b.page, "boosters.page", r);
    r.Read("boosters.buttonSize", b.buttonSize, 1.0f, 1000.0f);
    r.Read("boosters.fontSize", b.fontSize, 1.0f, 500.0f);
    r.Read("boosters.speedColor", b.speedColor);
    r.Read("boosters.incomeColor", b.incomeColor);
}

// Every setting with its key and its range: the one list that reading and writing share.
void Visit(MainSceneSettings& s, auto& r) {
    r.Read("startup.cameraPosition", s.startup.cameraPosition);
    r.Read("startup.cameraLookAt", s.startup.cameraLookAt);
    // The startup view and the main camera below have separate keys but the same limits for the
    // field of view, 10 to 120. Change both together if they are to stay alike.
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
    // With both counts between 1 and 32, the grid has at least one tile and at most 32 * 32 =
    // 1024.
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
    // The lower bound is -1, while the two delays above start at 0, so negative values are inside
    // the range here.
    r.Read("flow.imageNameTagFadeInSpeed", s.flow.imageNameTagFadeInSpeed, -1.0f, 100.0f);

    r.Read("extras.highlightPixels", s.extras.highlightPixels);
    r.Read("extras.pixelsWithHoles", s.extras.pixelsWithHoles);
    r.Read("extras.fillPixels", s.extras.fillPixels);
    r.Read("extras.highlightTransparency", s.extras.highlightTransparency, 0.0f, 1.0f);
    r.Read("extras.levelsForTutorial", s.extras.levelsForTutorial, 0, 1000);

    // The short names from here on are references into `s`, so a read through them changes the
    // settings themselves; a plain `auto` would fill a copy that is then lost. They all share this
    // function's scope, so a new section needs a name that is not taken yet.
    auto& h = s.hud;
    r.Read("hud.sortOrder", h.sortOrder, -1000, 1000);
    r.Read("hud.font", h.font);
    // The placement's keys go into the same JSON object as the sprite and the font size below. A
    // further name tag setting therefore cannot be called anchor, size or position.
    Visit(h.nameTag.place, "hud.nameTag", r);
    r.Read("hud.nameTag.sprite", h.nameTag.sprite);
    r.Read("hud.nameTag.fontSize", h.nameTag.fontSize, 1.0f, 500.0f);
    // The save notice has a size and a position but no anchor, so its fields are listed one by one
    // instead of going through the placement overload.
    auto& n = h.saveNotice;
    r.Read("hud.saveNotice.size", n.size);
    r.Read("hud.saveNotice.position", n.position);
    r.Read("hud.saveNotice.fontSize", n.fontSize, 1.0f, 500.0f);
    r.Read("hud.saveNotice.background", n.background);
    r.Read("hud.saveNotice.textColor", n.textColor);

    auto& co = s.coins;
    r.Read("coins.sortOrder", co.sortOrder, -1000, 1000);
    // Checked by the coins builder (a bad value stops the scene): read here without a range.
    r.Read("coins.coinsDivider", co.coinsDivider);
    r.Read("coins.coinsToSpawn", co.coinsToSpawn);
    r.Read("coins.coinSpreadSpeed", co.coinSpreadSpeed, 0.0f, 1.0f);
    r.Read("coins.coinsSpeed", co.coinsSpeed, 1.0f, 100000.0f);
    r.Read("coins.coinSize", co.coinSize, 1.0f, 1000.0f);
    Visit(co.counter, "coins.counter", r);
    r.Read("coins.counterColor", co.counterColor);
    r.Read("coins.iconSize", co.iconSize, 1.0f, 1000.0f);
    r.Read("coins.fontSize", co.fontSize, 1.0f, 500.0f);
    r.Read("coins.textColor", co.textColor);
    r.Read("coins.spawnPosition", co.spawnPosition);

    auto& sc = s.screens;
    r.Read("screens.sortOrder", sc.sortOrder, -1000, 1000);
    r.Read("screens.textColor", sc.textColor);
    r.Read("screens.outlineColor", sc.outlineColor);
    r.Read("screens.buttonColor", sc.buttonColor);
    r.Read("screens.iconColor", sc.iconColor);
    r.Read("screens.accentColor", sc.accentColor);
    r.Read("screens.accentTextColor", sc.accentTextColor);
    r.Read("screens.shadowColor", sc.shadowColor);
    r.Read("screens.roundButtonSize", sc.roundButtonSize, 1.0f, 1000.0f);
    r.Read("screens.iconScale", sc.iconScale, 0.0f, 2.0f);
    auto& st = sc.start;
    r.Read("screens.start.backdrop", st.backdrop);
    r.Read("screens.start.title", st.title);
    // The placement needs a key of its own. "screens.start.title" already holds a value, and
    // "screens.start.title.anchor" would have to step into that value. The subtitle here and the
    // title of the win screen are split in the same way.
    Visit(st.titlePlace, "screens.start.titlePlace", r);
    r.Read("screens.start.titleFontSize", st.titleFontSize, 1.0f, 500.0f);
    r.Read("screens.start.titleColor", st.titleColor);
    r.Read("screens.start.titleOutlineWidth", st.titleOutlineWidth, 0.0f, 50.0f);
    r.Read("screens.start.subtitle", st.subtitle);
    Visit(st.subtitlePlace, "screens.start.subtitlePlace", r);
    r.Read("screens.start.subtitleFontSize", st.subtitleFontSize, 1.0f, 500.0f);
    Visit(st.play, "screens.start.play", r);
    r.Read("screens.start.playText", st.playText);
    r.Read("screens.start.playFontSize", st.playFontSize, 1.0f, 500.0f);
    Visit(st.settings, "screens.start.settings", r);
    Visit(st.featureRow, "screens.start.featureRow", r);
    auto& g = sc.game;
    Visit(g.levelLabel, "screens.game.levelLabel", r);
    r.Read("screens.game.levelFontSize", g.levelFontSize, 1.0f, 500.0f);
    r.Read("screens.game.outlineWidth", g.outlineWidth, 0.0f, 50.0f);
    Visit(g.progressBar, "screens.game.progressBar", r);
    r.Read("screens.game.progressBackColor", g.progressBackColor);
    r.Read("screens.game.progressFillSize", g.progressFillSize);
    r.Read("screens.game.progressFontSize", g.progressFontSize, 1.0f, 500.0f);
    Visit(g.home, "screens.game.home", r);
    Visit(g.restart, "screens.game.restart", r);
    auto& w = sc.win;
    r.Read("screens.win.background", w.background);
    r.Read("screens.win.title", w.title);
    Visit(w.titlePlace, "screens.win.titlePlace", r);
    r.Read("screens.win.titleColor", w.titleColor);
    r.Read("screens.win.titleFontSize", w.titleFontSize, 1.0f, 500.0f);
    Visit(w.panel, "screens.win.panel", r);
    r.Read("screens.win.panelColor", w.panelColor);
    r.Read("screens.win.multipliers", w.multipliers, 1, 1000);
    r.Read("screens.win.zoneSize", w.zoneSize);
    r.Read("screens.win.zoneGap", w.zoneGap, 0.0f, 500.0f);
    r.Read("screens.win.zonesY", w.zonesY, -2000.0f, 2000.0f);
    r.Read("screens.win.zoneColor", w.zoneColor);
    r.Read("screens.win.bestZoneColor", w.bestZoneColor);
    r.Read("screens.win.zoneFontSize", w.zoneFontSize, 1.0f, 500.0f);
    r.Read("screens.win.needleSize", w.needleSize);
    r.Read("screens.win.needleY", w.needleY, -2000.0f, 2000.0f);
    r.Read("screens.win.needleColor", w.needleColor);
    r.Read("screens.win.rotationSpeed", w.rotationSpeed, 0.0f, 10000.0f);
    r.Read("screens.win.maxRotation", w.maxRotation, 0.0f, 360.0f);
    Visit(w.rewardedClaim, "screens.win.rewardedClaim", r);
    r.Read("screens.win.claimFontSize", w.claimFontSize, 1.0f, 500.0f);
    r.Read("screens.win.badgeFontSize", w.badgeFontSize, 1.0f, 500.0f);
    Visit(w.plainClaim, "screens.win.plainClaim", r);
    r.Read("screens.win.plainFontSize", w.plainFontSize, 1.0f, 500.0f);
    r.Read("screens.win.plainClaimDelay", w.plainClaimDelay, 0.0f, 60.0f);
    Visit(w.coinsLine, "screens.win.coinsLine", r);
    r.Read("screens.win.coinsLineFontSize", w.coinsLineFontSize, 1.0f, 500.0f);
    // These keys start with "screens.settings" and belong to a screen of their own.
    // "screens.start.settings" above is only a placement within the start screen, so the two paths
    // do not meet.
    auto& se = sc.settings;
    r.Read("screens.settings.backdrop", se.backdrop);
    Visit(se.panel, "screens.settings.panel", r);
    r.Read("screens.settings.title", se.title);
    r.Read("screens.settings.titleFontSize", se.titleFontSize, 1.0f, 500.0f);
    r.Read("screens.settings.rowFontSize", se.rowFontSize, 1.0f, 500.0f);
    r.Read("screens.settings.toggleSize", se.toggleSize);
    r.Read("screens.settings.toggleOffColor", se.toggleOffColor);
    r.Read("screens.settings.versionFontSize", se.versionFontSize, 1.0f, 500.0f);
    Visit(se.close, "screens.settings.close", r);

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

    // The look is a nested struct, but its keys sit directly under "tutorial", next to the sort
    // order and the level count taken from the outer struct. The two structs share one set of key
    // names, so a name used in one is not free in the other.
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
    // Here the nesting is folded into the key: the fields of `video` are written as
    // "kitHost.video..." without a further dot. Some names differ as well, for example
    // "kitHost.videoSeconds" fills `clipSeconds`, so look up a key here before searching for a
    // field of that name.
    auto& video = s.kitHost.video;
    r.Read("kitHost.videoSortOrder", video.sortOrder, -1000, 1000);
    r.Read("kitHost.videoSeconds", video.clipSeconds, 0.5f, 120.0f);
    // Negative values down to -1 are inside this range, unlike that of the clip length above,
    // which starts at 0.5.
    r.Read("kitHost.videoCloseButtonAfter", video.closeButtonAfter, -1.0f, 120.0f);
    r.Read("kitHost.videoBackground", video.background);
    r.Read("kitHost.videoTextColor", video.textColor);
    r.Read("kitHost.videoLogoFontSize", video.logoFontSize, 1.0f, 500.0f);
    r.Read("kitHost.videoCountdownFontSize", video.countdownFontSize, 1.0f, 500.0f);
    r.Read("kitHost.videoCloseSize", video.closeSize);
    r.Read("kitHost.videoBeads", video.beads, 0, 64);

    auto& so = s.sounds;
    r.Read("sounds.maxPitch", so.maxPitch, 0.1f, 4.0f);
    r.Read("sounds.delayTimer", so.delayTimer, 0.0f, 10.0f);
    r.Read("sounds.pitchTimer", so.pitchTimer, 0.0f, 60.0f);
    r.Read("sounds.sources", so.sources, 1, 64);
    r.Read("sounds.suckClips", so.suckClips);
    r.Read("sounds.colorCompleted", so.colorCompleted);
    r.Read("sounds.colorSelected", so.colorSelected);
    r.Read("sounds.spawnCoins", so.spawnCoins);
    r.Read("sounds.coinsCollected", so.coinsCollected);
    r.Read("sounds.confetti", so.confetti);
    r.Read("sounds.win", so.win);
    r.Read("sounds.lose", so.lose);
    r.Read("sounds.volume", so.volume, 0.0f, 1.0f);
    // Has a top-level section of its own in the JSON, although it is listed among the sounds.
    r.Read("haptics.hapticsDelay", s.haptics.hapticsDelay, 0.0f, 10.0f);

    auto& e = s.effects;
    r.Read("effects.spawnDelay", e.spawnDelay, 0.0f, 10.0f);
    r.Read("effects.pulseMoveDelay", e.pulseMoveDelay, 0.01f, 10.0f);
    r.Read("effects.pulseSize", e.pulseSize);
    r.Read("effects.pulseAlpha", e.pulseAlpha, 0.0f, 1.0f);
    r.Read("effects.streamRate", e.streamRate, 0.0f, 1000.0f);
    r.Read("effects.streamSize", e.streamSize, 0.01f, 10.0f);
    r.Read("effects.streamAlpha", e.streamAlpha, 0.0f, 1.0f);
    r.Read("effects.burstCount", e.burstCount, 0, 200);
    r.Read("effects.burstSize", e.burstSize, 0.01f, 10.0f);
    r.Read("effects.burstSpeed", e.burstSpeed, 0.0f, 100.0f);
    r.Read("effects.burstPoolSize", e.burstPoolSize, 1, 256);
    // The range is symmetric around zero, so the sign can choose the direction. The shop's
    // rotation speed uses the same limits.
    r.Read("effects.churningSpeed", e.churningSpeed, -3600.0f, 3600.0f);
    r.Read("effects.rotorColor", e.rotorColor);

    auto& sh = s.shop;
    r.Read("shop.sortOrder", sh.sortOrder, -1000, 1000);
    // The tables are checked by the shop builder (a bad one stops the scene): read without a range.
    r.Read("shop.rewardsAmount", sh.rewardsAmount);
    r.Read("shop.rotationSpeed", sh.rotationSpeed, -3600.0f, 3600.0f);
    // The three pages have the same four fields, so one loop lists them. The first entry names the
    // pair type and the others convert to it, which works because the pages share one type. Each
    // pair holds a pointer to its page, so the reads reach the settings and not a copy.
    for (auto [key, page] :
         {std::pair{"shop.balls", &sh.balls}, {"shop.gems", &sh.gems}, {"shop.fun", &sh.fun}}) {
        // `key` is a plain character pointer, which cannot be joined to ".id" with a plus. As a
        // string, "shop.balls" gives "shop.balls.id" and so on.
        const std::string k(key);
        r.Read((k + ".id").c_str(), page->id);
        r.Read((k + ".title").c_str(), page->title);
        r.Read((k + ".products").c_str(), page->products);
        r.Read((k + ".prices").c_str(), page->prices);
    }
    r.Read("shop.backdrop", sh.backdrop);
    r.Read("shop.panelColor", sh.panelColor);
    r.Read("shop.tileColor", sh.tileColor);
    r.Read("shop.lockedColor", sh.lockedColor);
    r.Read("shop.selectedColor", sh.selectedColor);
    r.Read("shop.modelColor", sh.modelColor);
    r.Read("shop.tabColor", sh.tabColor);
    r.Read("shop.markerColor", sh.markerColor);
    Visit(sh.panel, "shop.panel", r);
    r.Read("shop.title", sh.title);
    r.Read("shop.titleFontSize", sh.titleFontSize, 1.0f, 500.0f);
    r.Read("shop.tabFontSize", sh.tabFontSize, 1.0f, 500.0f);
    r.Read("shop.tileSize", sh.tileSize, 10.0f, 1080.0f);
    r.Read("shop.tileSpacing", sh.tileSpacing, 0.0f, 500.0f);
    r.Read("shop.tileRowY", sh.tileRowY, -1000.0f, 1000.0f);
    r.Read("shop.priceFontSize", sh.priceFontSize, 1.0f, 500.0f);
    Visit(sh.buyButton, "shop.buyButton", r);
    Visit(sh.videoButton, "shop.videoButton", r);
    Visit(sh.closeButton, "shop.closeButton", r);
    r.Read("shop.markerSize", sh.markerSize, 1.0f, 500.0f);
    auto& pp = s.popups;
    // Fields of the look and of the popups themselves share the flat "popups" section, so their
    // key names must stay distinct across both structs.
    auto& pl = pp.look;
    r.Read("popups.rateSortOrder", pp.rateSortOrder, -1000, 1000);
    r.Read("popups.leaderboardSortOrder", pp.leaderboardSortOrder, -1000, 1000);
    r.Read("popups.consentSortOrder", pp.consentSortOrder, -1000, 1000);
    r.Read("popups.connectionSortOrder", pp.connectionSortOrder, -1000, 1000);
    r.Read("popups.showWindowAfterLevel", pp.showWindowAfterLevel, 0, 100000);
    r.Read("popups.storeUrl", pp.storeUrl);
    r.Read("popups.leaderboardShowDelay", pp.leaderboardShowDelay, 0.0f, 60.0f);
    r.Read("popups.minStartRank", pp.minStartRank, 1, 100000000);
    r.Read("popups.maxStartRank", pp.maxStartRank, 1, 100000000);
    r.Read("popups.rankRollSeconds", pp.rankRollSeconds, 0.0f, 10.0f);
    r.Read("popups.consentVisibleAtStart", pp.consentVisibleAtStart);
    r.Read("popups.privacyUrl", pp.privacyUrl);
    r.Read("popups.requireNetwork", pp.requireNetwork);
    r.Read("popups.connectionTimer", pp.connectionTimer, 0.0f, 3600.0f);
    r.Read("popups.backdrop", pl.backdrop);
    r.Read("popups.cardColor", pl.cardColor);
    r.Read("popups.shadowColor", pl.shadowColor);
    r.Read("popups.textColor", pl.textColor);
    r.Read("popups.iconColor", pl.iconColor);
    r.Read("popups.accentColor", pl.accentColor);
    r.Read("popups.accentTextColor", pl.accentTextColor);
    r.Read("popups.quietColor", pl.quietColor);
    r.Read("popups.starOn", pl.starOn);
    r.Read("popups.starOff", pl.starOff);
    r.Read("popups.cardWidth", pl.cardWidth, 100.0f, 1080.0f);
    r.Read("popups.titleFontSize", pl.titleFontSize, 1.0f, 500.0f);
    r.Read("popups.bodyFontSize", pl.bodyFontSize, 1.0f, 500.0f);
    r.Read("popups.buttonFontSize", pl.buttonFontSize, 1.0f, 500.0f);
    r.Read("popups.buttonSize", pl.buttonSize);
    r.Read("popups.iconSize", pl.iconSize, 1.0f, 1000.0f);
    r.Read("popups.starSize", pl.starSize, 1.0f, 400.0f);
    r.Read("popups.starFillSeconds", pl.starFillSeconds, 0.0f, 5.0f);
    r.Read("popups.starHoldSeconds", pl.starHoldSeconds, 0.0f, 5.0f);
    r.Read("popups.rateTitle", pl.rateTitle);
    r.Read("popups.rateBody", pl.rateBody);
    r.Read("popups.notNowText", pl.notNowText);
    r.Read("popups.neverText", pl.neverText);
    r.Read("popups.leaderboardTitle", pl.leaderboardTitle);
    r.Read("popups.leaderboardBody", pl.leaderboardBody);
    r.Read("popups.rankFontSize", pl.rankFontSize, 1.0f, 500.0f);
    r.Read("popups.leaderboardTop", pl.leaderboardTop, 0.0f, 1920.0f);
    r.Read("popups.consentTitle", pl.consentTitle);
    r.Read("popups.consentBody", pl.consentBody);
    r.Read("popups.acceptText", pl.acceptText);
    r.Read("popups.policyText", pl.policyText);
    r.Read("popups.connectionTitle", pl.connectionTitle);
    r.Read("popups.connectionBody", pl.connectionBody);
    r.Read("popups.retryText", pl.retryText);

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
    Visit(c.closeButton, "collection.closeButton", r);

    // Called with the same `r`, so the keys of the upgrades and the boosters take part in both
    // reading and writing. For a reader this also has to happen before unread keys are reported.
    VisitEconomy(s, r);
    auto& pw = s.presentation.win;
    r.Read("presentation.win.riseSeconds", pw.riseSeconds, 0.0f, 10.0f);
    r.Read("presentation.win.rise", pw.rise);
    r.Read("presentation.win.riseScale", pw.riseScale, 0.1f, 10.0f);
    r.Read("presentation.win.winSoundTime", pw.winSoundTime, 0.0f, 30.0f);
    r.Read("presentation.win.confettiTime", pw.confettiTime, 0.0f, 30.0f);
    r.Read("presentation.win.length", pw.length, 0.0f, 30.0f);
    r.Read("presentation.win.titlePopSeconds", pw.titlePopSeconds, 0.0f, 10.0f);
    r.Read("presentation.win.confettiPieces", pw.confettiPieces, 0, 1000);
    r.Read("presentation.win.confettiLifetime", pw.confettiLifetime, 0.1f, 30.0f);
    r.Read("presentation.win.confettiSpeedMin", pw.confettiSpeedMin, 0.0f, 10000.0f);
    r.Read("presentation.win.confettiSpeedMax", pw.confettiSpeedMax, 0.0f, 10000.0f);
    r.Read("presentation.win.confettiPosition", pw.confettiPosition);
    // The emoji fields sit beside "presentation.win", not inside it, so they are reached through
    // `s.presentation` and not through `pw`.
    r.Read("presentation.emojis", s.presentation.emojis);
    Visit(s.presentation.emojiPlace, "presentation.emojiPlace", r);
    r.Read("presentation.emojiColor", s.presentation.emojiColor);
    r.Read("presentation.overlayWinSortOrder", s.presentation.overlayWinSortOrder, -1000, 1000);

    auto& dp = s.devPanel;
    r.Read("devPanel.enabled", dp.enabled);
    r.Read("devPanel.coinsToAdd", dp.coinsToAdd, 1, 100000000);
    r.Read("devPanel.tapsToOpen", dp.tapsToOpen, 1, 100);
    r.Read("devPanel.tapWindow", dp.tapWindow, 0.05f, 60.0f);
    r.Read("devPanel.sortOrder", dp.sortOrder, -1000, 1000);
    Visit(dp.panel, "devPanel.panel", r);
    r.Read("devPanel.fontSize", dp.fontSize, 1.0f, 500.0f);
    r.Read("devPanel.rowHeight", dp.rowHeight, 10.0f, 1000.0f);
    r.Read("devPanel.backdrop", dp.backdrop);
    r.Read("devPanel.panelColor", dp.panelColor);
    r.Read("devPanel.buttonColor", dp.buttonColor);
    r.Read("devPanel.onColor", dp.onColor);
    r.Read("devPanel.dangerColor", dp.dangerColor);
    r.Read("devPanel.textColor", dp.textColor);

    auto& d = s.dailyRewards;
    r.Read("dailyRewards.sortOrder", d.sortOrder, -1000, 1000);
    // Checked by the daily-rewards builder (a bad list stops the scene): read at any length.
    r.ReadAnyLength("dailyRewards.rewards", d.rewards);
    r.Read("dailyRewards.title", d.title);
    r.Read("dailyRewards.claimText", d.claimText);
    r.Read("dailyRewards.backdrop", d.backdrop);
    Visit(d.panel, "dailyRewards.panel", r);
    r.Read("dailyRewards.titleFontSize", d.titleFontSize, 1.0f, 500.0f);
    r.Read("dailyRewards.daySize", d.daySize);
    r.Read("dailyRewards.dayGap", d.dayGap, 0.0f, 500.0f);
    r.Read("dailyRewards.daysTop", d.daysTop, 0.0f, 1920.0f);
    r.Read("dailyRewards.dayFontSize", d.dayFontSize, 1.0f, 500.0f);
    r.Read("dailyRewards.rewardFontSize", d.rewardFontSize, 1.0f, 500.0f);
    r.Read("dailyRewards.availableColor", d.availableColor);
    r.Read("dailyRewards.claimedColor", d.claimedColor);
    r.Read("dailyRewards.lockedColor", d.lockedColor);
    r.Read("dailyRewards.statusFontSize", d.statusFontSize, 1.0f, 500.0f);
    Visit(d.claim, "dailyRewards.claim", r);
    r.Read("dailyRewards.claimFontSize", d.claimFontSize, 1.0f, 500.0f);
    Visit(d.close, "dailyRewards.close", r);
    r.Read("dailyRewards.markerSize", d.markerSize, 1.0f, 500.0f);
    r.Read("dailyRewards.markerColor", d.markerColor);
    r.Read("dailyRewards.percentFontSize", d.percentFontSize, 1.0f, 500.0f);
}

} // namespace

// A resource that cannot be loaded is only a warning, and the defaults are returned. Text that was
// loaded goes on to Parse, with the resource name passed along for its messages.
MainSceneSettings MainSceneSettings::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("Scene settings \"{}\" not found: using the defaults", resource);
        return {};
    }
    return Parse(*text, resource);
}

// Works in two stages, first text to JSON and then JSON to fields, each with its own handling of
// JSON errors. An empty text is not valid JSON and so ends in the defaults too. `file` does not
// open anything; it names the source in the log and for the reader.
MainSceneSettings MainSceneSettings::Parse(std::string_view text, const std::string& file) {
    MainSceneSettings s;
    nlohmann::json doc;
    try {
        // `doc` is declared outside the try block because the second stage still needs it while
        // the reader runs.
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // The parse error is caught before the general JSON exception, its base class; in the
        // other order this branch would not be reached. Only this type carries the byte position
        // that the message reports.
        engine::Debug::LogError("{}: not valid JSON (at byte {}): {}; using the defaults", file, e.byte,
                                e.what());
        // Nothing has been read into `s` yet, so it still holds the defaults.
        return s;
    } catch (const nlohmann::json::exception& e) {
        // For example a number too large for a double (1e400).
        engine::Debug::LogError("{}: cannot be read: {}; using the defaults", file, e.what());
        return s;
    }
    try {
        SettingsReader r(doc, file);
        Visit(s, r);
        // Must follow the visit: which keys went unread is known only once the whole list has been
        // asked for. Reported earlier, keys that are in use would count as unread.
        r.ReportUnread();
    } catch (const nlohmann::json::exception& e) {
        engine::Debug::LogError("{}: cannot be read: {}; using the defaults", file, e.what());
        // Returns a new struct and not `s`, which may be partly overwritten when the visit stops
        // halfway. The caller gets either the settings from a completed visit or the plain
        // defaults, not a mixture of the two.
        return {};
    }
    return s;
}

nlohmann::json MainSceneSettings::ToJson() const {
    // The shared list takes its fields by non-const reference, because the reader writes to them.
    // This method is const, so it visits a copy; the writer itself changes none of the values.
    MainSceneSettings copy = *this;
    SettingsWriter w;
    Visit(copy, w);
    // A member of a local object is not moved implicitly on return. Without std::move the whole
    // JSON tree would be copied.
    return std::move(w.root);
}

} // namespace beadloom
