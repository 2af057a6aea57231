/*
 * Shows the level's name and its share of painted pixels, driven by two global events while the
 * component is enabled. The post-load handler reads GameData and passes its result to the progress
 * handler, so both paths set the bar in one place.
 */
#include "scene/LevelHud.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace beadloom {

void LevelHud::OnEnable() {
    EventsManager::LevelPostLoadEvent.Subscribe(this, &LevelHud::LevelPostLoad);
    EventsManager::LevelProgressEvent.Subscribe(this, &LevelHud::LevelProgress);
}

void LevelHud::OnDisable() {
    // Mirrors OnEnable, so a disabled header gets no events and enabling it again does not
    // subscribe twice.
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &LevelHud::LevelPostLoad);
    EventsManager::LevelProgressEvent.Unsubscribe(this, &LevelHud::LevelProgress);
}

void LevelHud::LevelPostLoad() {
    if (engine::Text* label = levelLabel.Get()) {
        label->text = GameData::levelLoadedFromImage ? std::string("Collection")
                                                     : "Level " + std::to_string(GameData::currentLevel);
    }
    // 0 for a fresh picture; the restored share when saved progress was laid onto it.
    const int usable = GameData::usablePixelsInLevel;
    const int remaining = static_cast<int>(GameData::unpaintedPixelsGenerated.size());
    // With 200 usable pixels and 50 left, the bar starts at 150 / 200 = 0.75. A level with 0
    // usable pixels skips the division and shows 0.
    LevelProgress(usable > 0 ? static_cast<float>(usable - remaining) / static_cast<float>(usable) : 0.0f);
}

void LevelHud::LevelProgress(float progress) {
    if (engine::Image* fill = progressFill.Get()) {
        fill->fillAmount = std::clamp(progress, 0.0f, 1.0f);
    }
}

} // namespace beadloom
