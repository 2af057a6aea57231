#pragma once

// Shared set-up of the palette and tutorial tests: a 1080 x 1920 screen (canvas units are screen
// pixels), scripted input through the engine's input and UI systems, an overlay canvas with the
// palette strip along the bottom, the palette builder and picture pixels as UI images in a row
// near the top.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/AssetCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/InputColor.h"
#include "gameplay/InputColorGenerator.h"
#include "gameplay/PaletteTemplates.h"
#include "level/ImagePixel.h"

#include "support/GameTest.h"

#include <string>
#include <vector>

namespace palette_rig {

namespace bl = beadloom;

// Records the selection events in order, with the colour GameData held when each arrived.
class SelectionLog {
public:
    struct Entry {
        std::string what;
        engine::Color color;
        engine::Color gameDataColor;
    };
    std::vector<Entry> entries;

    void Attach() {
        bl::EventsManager::ColorDeselectedEvent.Subscribe(this, &SelectionLog::Deselected);
        bl::EventsManager::ColorSelectedEvent.Subscribe(this, &SelectionLog::Selected);
    }
    void Deselected() { entries.push_back({"Deselected", {}, bl::GameData::currentColorSelected}); }
    void Selected(const engine::Color& c) {
        entries.push_back({"Selected", c, bl::GameData::currentColorSelected});
    }
    size_t Count(const std::string& what) const {
        size_t n = 0;
        for (const Entry& e : entries) {
            n += e.what == what ? 1 : 0;
        }
        return n;
    }
};

// Eight hex digits for a few colours, and their parsed values.
inline engine::Color Parse(const std::string& cell) {
    engine::Color c;
    engine::Color::TryParseHtml("#" + cell, c);
    return c;
}

class Rig : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::vec2(1080, 1920));
        input = source.get();
        scene->AddSystem<engine::InputSystem>(std::move(source));
        ui = &scene->AddSystem<engine::EventSystem>(*scene);
        ui->SetScreenSize({1080, 1920});

        canvasObject = &scene->CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        strip = bl::PaletteTemplates::BuildPaletteStrip(*scene, &canvasObject->transform());
        engine::GameObject& generatorObject = scene->CreateGameObject("PaletteBuilder");
        generator = &generatorObject.AddComponent<bl::InputColorGenerator>();
        generator->inputColorTemplate = bl::PaletteTemplates::InputColorButton();
        generator->content = strip.content;
        selections.Attach();
        Step(1);
    }

    // Picture pixels for the given cells, in a row of 40-unit squares near the top of the screen,
    // published as the level's unassigned pixels (only the paintable ones, in order).
    std::vector<bl::ImagePixel*> MakePixels(const std::vector<std::string>& cells) {
        std::vector<bl::ImagePixel*> all;
        std::vector<bl::ImagePixel*> paintable;
        for (size_t k = 0; k < cells.size(); ++k) {
            engine::GameObject& go =
                scene->CreateGameObject("ImagePixel" + std::to_string(k), &canvasObject->transform());
            engine::RectTransform::Of(go).Place({0.5f, 0.5f}, {40, 40},
                                                {-400.0f + 50.0f * static_cast<float>(k), 700.0f});
            go.AddComponent<engine::Image>();
            auto& px = go.AddComponent<bl::ImagePixel>();
            px.SetPixel(cells[k]);
            all.push_back(&px);
            if (px.IsPaintable()) {
                paintable.push_back(&px);
            }
        }
        bl::GameData::unpaintedPixelsGenerated = paintable;
        return all;
    }

    // Cells for a level: each colour repeated `count` times, in this order.
    static std::vector<std::string> Cells(const std::vector<std::pair<std::string, int>>& colours) {
        std::vector<std::string> out;
        for (const auto& [cell, n] : colours) {
            out.insert(out.end(), static_cast<size_t>(n), cell);
        }
        return out;
    }

    // Builds a palette the way a level load does: pixels, the builder, then the post-load raise.
    void LoadPalette(const std::vector<std::string>& cells) {
        pixels = MakePixels(cells);
        generator->GenerateInputColors(cells);
        bl::EventsManager::OnLevelPostLoad();
    }

    // The palette's buttons in order.
    std::vector<bl::InputColor*> Buttons() const {
        std::vector<bl::InputColor*> out;
        for (engine::Transform* child : strip.content->transform().Children()) {
            if (auto* b = child->gameObject().GetComponent<bl::InputColor>()) {
                out.push_back(b);
            }
        }
        return out;
    }

    // The screen pixel over an element's pivot (the canvas is at the origin, 1 unit = 1 pixel).
    static glm::vec2 ScreenOf(const engine::GameObject& go) {
        const glm::vec3 p = go.transform().Position();
        return {540.0f + p.x, 960.0f - p.y};
    }
    // A tap (down and up in one frame, spread by the input over two) and the frames it takes.
    void Tap(glm::vec2 screen) {
        input->Tap(screen);
        Step(2);
    }
    void Tap(const engine::GameObject& go) { Tap(ScreenOf(go)); }

    engine::ScriptedInputSource* input = nullptr;
    engine::EventSystem* ui = nullptr;
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    bl::PaletteTemplates::PaletteStrip strip;
    bl::InputColorGenerator* generator = nullptr;
    std::vector<bl::ImagePixel*> pixels;
    SelectionLog selections;
};

} // namespace palette_rig
