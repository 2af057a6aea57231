/*
 * Turns a level's cell strings into a sorted row of colour buttons and replaces that row when the
 * level changes. GenerateInputColors reduces the cells to distinct ordered colours, spawns the
 * buttons, and then sends them their pixel counts through the event hub, so they must exist and be
 * listening by then. The preload events have to clear the old row first, because building only
 * adds. _colorsInLevel collects the colours during the spawn and is copied to GameData at the end.
 */
#include "gameplay/InputColorGenerator.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Debug.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/InputColor.h"
#include "level/ImagePixel.h"
#include "level/Level.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace beadloom {

std::optional<int32_t> InputColorGenerator::SortKey(std::string_view cell) {
    if (cell.size() != 8) {
        return std::nullopt;
    }
    uint32_t bits = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), bits, 16);
    // Eight hex digits always fit in 32 bits, so what fails here is a non-hex character: at the
    // start it gives an error, further on it leaves end short of the cell's end.
    if (error != std::errc() || end != cell.data() + cell.size()) {
        return std::nullopt;
    }
    // FF0000FF becomes -16776961 and so sorts before 00FF00FF, which is 16711935.
    return static_cast<int32_t>(bits); // two's complement (C++20)
}

std::vector<std::string> InputColorGenerator::OrderedColors(const std::vector<std::string>& colors) {
    std::vector<std::string> distinct;
    // The views point into colors, which does not change here; views into distinct could dangle
    // when it grows.
    std::unordered_set<std::string_view> seen;
    for (const std::string& cell : colors) {
        if (seen.insert(cell).second) {
            distinct.push_back(cell);
        }
    }
    std::stable_sort(distinct.begin(), distinct.end(), [](const std::string& a, const std::string& b) {
        const std::optional<int32_t> ka = SortKey(a);
        const std::optional<int32_t> kb = SortKey(b);
        if (!ka || !kb) {
            // A cell with a key precedes one without, and two without a key count as equal, which
            // keeps the strict weak ordering std::stable_sort requires.
            return ka.has_value() && !kb.has_value();
        }
        return *ka < *kb;
    });
    return distinct;
}

void InputColorGenerator::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &InputColorGenerator::ClearPalette);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &InputColorGenerator::ClearPalette);
}

void InputColorGenerator::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &InputColorGenerator::ClearPalette);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &InputColorGenerator::ClearPalette);
    // The two searches overlap when content lies below this object, so the lists are merged
    // without duplicates and each button is destroyed once.
    std::vector<InputColor*> buttons = gameObject().GetComponentsInChildren<InputColor>(true);
    for (InputColor* button : Buttons()) {
        if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) {
            buttons.push_back(button);
        }
    }
    for (InputColor* button : buttons) {
        scene().Destroy(button->gameObject());
    }
}

std::vector<InputColor*> InputColorGenerator::Buttons() const {
    engine::GameObject* root = content.Get();
    if (root == nullptr) {
        return {};
    }
    return root->GetComponentsInChildren<InputColor>(true);
}

void InputColorGenerator::ClearPalette() {
    engine::GameObject* root = content.Get();
    if (root == nullptr) {
        return;
    }
    // Taken off the content now, not at the end of the frame: the new level's buttons count
    // their siblings in this very frame (the middle button selects itself at its end).
    std::vector<engine::GameObject*> doomed;
    // Collected first, since SetParent below changes the child list being walked. Children without
    // an InputColor stay.
    for (engine::Transform* child : root->transform().Children()) {
        if (child->gameObject().GetComponent<InputColor>() != nullptr) {
            doomed.push_back(&child->gameObject());
        }
    }
    for (engine::GameObject* button : doomed) {
        // Switched off, the button leaves the hub, so it cannot count the new level's pixels or
        // select itself while it waits to be destroyed.
        button->SetActive(false);
        button->transform().SetParent(nullptr, false);
        scene().Destroy(*button);
    }
}

void InputColorGenerator::GenerateInputColors(const std::vector<std::string>& colors) {
    _colorsInLevel.clear();
    for (const std::string& cell : OrderedColors(colors)) {
        SpawnInputColor(cell);
    }
    // Copied so that a handler changing the shared list cannot disturb the walk.
    const std::vector<ImagePixel*> pixels = GameData::unpaintedPixelsGenerated;
    for (const ImagePixel* pixel : pixels) {
        if (pixel != nullptr) {
            EventsManager::OnSetPixelsRemain(pixel->PixelColor());
        }
    }
    if (engine::GameObject* root = content.Get()) {
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(engine::RectTransform::Of(*root));
    }
    GameData::colorsInGame = _colorsInLevel;
}

void InputColorGenerator::SpawnInputColor(const std::string& color) {
    // Checked before the set-up errors, so unpaintable cells pass silently even when content or
    // the template is missing.
    if (!Level::IsPaintableCell(color)) {
        return;
    }
    engine::GameObject* root = content.Get();
    if (root == nullptr || !inputColorTemplate) {
        engine::Debug::LogError("InputColorGenerator on '{}': no {} for the palette button of {}",
                                gameObject().Name(), root == nullptr ? "content" : "button template", color);
        return;
    }
    engine::GameObject& made = scene().Instantiate(inputColorTemplate, &root->transform());
    made.transform().SetAsLastSibling();
    _myColor = Level::ParseColorString(color);
    if (InputColor* button = made.GetComponent<InputColor>()) {
        button->SetColor(_myColor);
    } else {
        engine::Debug::LogError("InputColorGenerator on '{}': the button template makes no InputColor",
                                gameObject().Name());
    }
    _colorsInLevel.push_back(_myColor);
}

} // namespace beadloom
