/*
 * Builds a hidden panel of development actions on its own canvas and ties it to a DevelopmentUI
 * component, which carries out what the buttons ask for. The component gets its settings,
 * collection and boosters first, because the rows built afterwards capture a pointer to it and the
 * booster rows query it at once. Rows are stacked down the card by a running height. The panel and
 * its confirmation box are switched off and handed to the component at the end, and the version
 * text is made tappable if there is one.
 */
#include "scene/DevPanelBuilder.h"

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "scene/GameScenes.h"
#include "scene/ScreensBuilder.h"
#include "scene/UiPieces.h"
#include "ui/dev/DevelopmentUI.h"

#include <functional>
#include <string>

namespace beadloom {

namespace {

using DevPanel = MainSceneSettings::DevPanel;

// A labelled button of the panel, `width` wide at height `y` from the card's centre.
engine::Button& PanelButton(UiPieces& ui, const DevPanel& d, engine::Transform& parent,
                            const std::string& name, const std::string& label, engine::Color color,
                            glm::vec2 size, glm::vec2 position, std::function<void()> onClick) {
    // The anchor is the parent's centre, so `position` is an offset from there and negative x lies
    // to the left.
    engine::Button& b = ui.Button(parent, name, color, {{0.5f, 0.5f}, size, position});
    b.transition = engine::Selectable::Transition::Scale;
    ui.FullText(b.transform(), "Label", label, d.fontSize, d.textColor);
    b.onClick.AddListener(std::move(onClick));
    return b;
}

} // namespace

DevPanelParts BuildDevPanel(const SceneContext& ctx, const ScreensParts& screens,
                            std::shared_ptr<PlayerCollection> collection, BoosterSwitches* boosters) {
    const DevPanel& d = ctx.settings.devPanel;
    DevPanelParts parts;
    // Either switch is enough to build the panel. Returning before anything is created also leaves
    // the version text without a tap handler.
    if (!ctx.services.devPanel && !d.enabled) {
        return parts;
    }
    engine::Scene& scene = ctx.scene;
    UiPieces ui{scene};

    engine::GameObject& root = scene.CreateGameObject("DevelopmentCanvas");
    root.AddComponent<engine::Canvas>().sortOrder = d.sortOrder;
    auto& dev = root.AddComponent<DevelopmentUI>();
    dev.coinsToAdd = d.coinsToAdd;
    dev.tapsToOpen = d.tapsToOpen;
    dev.tapWindow = d.tapWindow;
    // The shared pointer is moved into the component, so `collection` must not be used below this
    // line. `boosters` is a plain pointer and has to outlive the component.
    dev.collection = std::move(collection);
    dev.boosters = boosters;
    // The manager is looked up when the reload is asked for, not now, and without one the call
    // does nothing.
    dev.reloadScene = [] {
        if (engine::SceneManager* manager = engine::SceneManager::Instance()) {
            manager->LoadScene(kMainSceneName);
        }
    };
    // The handlers below copy this pointer, so they are valid only as long as the component is.
    DevelopmentUI* u = &dev;

    // The panel: a backdrop that takes every tap, the card with one row per action.
    engine::GameObject& panel = scene.CreateGameObject("DevelopmentPanel", &root.transform());
    engine::RectTransform::Of(panel).FillParent();
    panel.AddComponent<engine::Image>().color = d.backdrop;
    engine::Image& card = ui.Image(panel.transform(), "Card", "Panel", d.panelColor, d.panel, true);
    engine::Transform& c = card.transform();
    // Rows are centred, so the 100 units are split into a margin of 50 on each side: a card 900
    // wide gives rows 800 wide.
    const float w = d.panel.size.x - 100.0f;
    const float row = d.rowHeight;
    const float gap = row * 0.25f;
    float y = d.panel.size.y * 0.5f - row * 0.9f;
    // Returns the centre of the current row and moves down by 1.25 rows, so call it once per row,
    // in top-to-bottom order. With a row height of 80 and a panel height of 1200 the centres are
    // 528, 428, 328 and so on. The eleven rows need about 13.9 row heights of card, so a new row
    // may need a taller panel.
    auto next = [&] {
        const float at = y;
        y -= row + gap;
        return at;
    };
    const glm::vec2 full{w, row};
    ui.Text(c, "Title", "DEVELOPMENT", d.fontSize * 1.3f, d.textColor, {{0.5f, 0.5f}, full, {0.0f, next()}});

    // Kept in a variable because both arrows and the label share this one row.
    const float levelY = next();
    const glm::vec2 arrow{row * 1.4f, row};
    // Half of the row's width less the arrow's puts the arrow flush with the row's edge: with w =
    // 800 and an arrow 112 wide the centre is at -344 and the left edge at -400. The label takes
    // the 576 left between the two arrows.
    PanelButton(ui, d, c, "LevelBack", "<", d.buttonColor, arrow, {-(w - arrow.x) * 0.5f, levelY},
                [u] { u->DevelopmentLoadLevel(-1); });
    PanelButton(ui, d, c, "LevelForward", ">", d.buttonColor, arrow, {(w - arrow.x) * 0.5f, levelY},
                [u] { u->DevelopmentLoadLevel(1); });
    dev.levelLabel = &ui.Text(c, "LevelLabel", "LEVEL: ", d.fontSize, d.textColor,
                              {{0.5f, 0.5f}, {w - 2.0f * arrow.x, row}, {0.0f, levelY}});

    PanelButton(ui, d, c, "AddCoins", "ADD " + std::to_string(d.coinsToAdd) + " COINS", d.buttonColor, full,
                {0.0f, next()}, [u] { u->AddCoins(); });
    PanelButton(ui, d, c, "AllPicturesOn", "ALL PICTURES ON", d.buttonColor, full, {0.0f, next()},
                [u] { u->EnableAllImages(); });
    PanelButton(ui, d, c, "AllPicturesOff", "ALL PICTURES OFF", d.buttonColor, full, {0.0f, next()},
                [u] { u->DisableAllImages(); });
    PanelButton(ui, d, c, "ResetProgress", "RESET PROGRESS", d.dangerColor, full, {0.0f, next()},
                [u] { u->RequestResetProgress(); });

    // The booster switches: a pill that is green while the booster runs.
    auto boosterRow = [&](const std::string& name, const std::string& label, BoosterType type) {
        // Measured from the centre, the label spans -0.5w to 0.1w and the pill 0.2w to 0.5w, which
        // leaves a gap of 0.1w between them.
        const float at = next();
        engine::Text& text = ui.Text(c, name + "Label", label, d.fontSize, d.textColor,
                                     {{0.5f, 0.5f}, {w * 0.6f, row}, {-w * 0.2f, at}});
        text.alignH = engine::TextAlignH::Left;
        engine::Image& pill = ui.Image(c, name + "Toggle", "Button", d.buttonColor,
                                       {{0.5f, 0.5f}, {w * 0.3f, row}, {w * 0.35f, at}}, true);
        engine::Image& on = ui.FullImage(pill.transform(), "On", "Button", d.onColor, false);
        engine::Text& state = ui.FullText(pill.transform(), "State", "", d.fontSize, d.textColor);
        auto& toggle = pill.gameObject().AddComponent<engine::Toggle>();
        toggle.transition = engine::Selectable::Transition::Scale;
        toggle.SetCheckmark(&on);
        // The starting state is read from the component and set before the listener is attached,
        // so building the row does not write back to the boosters.
        const bool active = u->IsBoosterActive(type);
        toggle.SetIsOnWithoutNotify(active);
        state.text = active ? "ON" : "OFF";
        toggle.SetInteractable(u->BoostersConnected());
        engine::Text* stateText = &state;
        // The text is read back from the component after the change, so it shows the state the
        // booster really has, not the one asked for. The text is captured as a pointer by value
        // because this lambda outlives the row's locals.
        toggle.onValueChanged.AddListener([u, type, stateText](bool on) {
            u->SetBoosterActive(type, on);
            stateText->text = u->IsBoosterActive(type) ? "ON" : "OFF";
        });
    };
    boosterRow("SpeedBooster", "SPEED BOOSTER", BoosterType::SPEED);
    boosterRow("IncomeBooster", "INCOME BOOSTER", BoosterType::INCOME);

    engine::Button& log = PanelButton(ui, d, c, "KitLogLevel", "", d.buttonColor, full, {0.0f, next()},
                                      [u] { u->CycleLogLevel(); });
    // PanelButton returns only the button, so its label is fetched as the first child. Anything
    // placed before the label in the button would break this lookup.
    dev.logLevelLabel = log.transform().Children().front()->gameObject().GetComponent<engine::Text>();
    dev.debugText =
        &ui.Text(c, "DebugText", "", d.fontSize * 0.7f, d.textColor, {{0.5f, 0.5f}, full, {0.0f, next()}});
    PanelButton(ui, d, c, "Close", "CLOSE", d.buttonColor, {w * 0.5f, row}, {0.0f, next()},
                [u] { u->SetPanelVisible(false); });

    // The reset's question, over the card.
    engine::GameObject& question = scene.CreateGameObject("ResetConfirmation", &panel.transform());
    engine::RectTransform::Of(question).FillParent();
    question.AddComponent<engine::Image>().color = d.backdrop;
    engine::Image& box = ui.Image(question.transform(), "Card", "Panel", d.panelColor,
                                  {{0.5f, 0.5f}, {d.panel.size.x, row * 5.0f}, {0.0f, 0.0f}}, true);
    ui.Text(box.transform(), "Question", "RESET ALL PROGRESS?", d.fontSize * 1.1f, d.textColor,
            {{0.5f, 0.5f}, full, {0.0f, row * 1.5f}});
    ui.Text(box.transform(), "Detail", "Level, coins, upgrades, options and pictures", d.fontSize * 0.7f,
            d.textColor, {{0.5f, 0.5f}, full, {0.0f, row * 0.5f}});
    PanelButton(ui, d, box.transform(), "ConfirmReset", "RESET", d.dangerColor, {w * 0.45f, row},
                {-w * 0.26f, -row * 1.2f}, [u] { u->ConfirmResetProgress(); });
    PanelButton(ui, d, box.transform(), "CancelReset", "CANCEL", d.buttonColor, {w * 0.45f, row},
                {w * 0.26f, -row * 1.2f}, [u] { u->CancelResetProgress(); });
    // Only these two objects are switched off. DevelopmentUI sits on the canvas root, which stays
    // active, so it is not disabled along with the panel it has to open.
    question.SetActive(false);
    panel.SetActive(false);
    dev.panel = &panel;
    dev.confirmation = &question;

    // Taps on the version text count towards opening the panel.
    if (engine::Text* version = screens.version) {
        // The text has to be a raycast target or the button added to it would get no taps. The
        // button has no transition, so the text looks the same when pressed.
        version->raycastTarget = true;
        auto& tap = version->gameObject().AddComponent<engine::Button>();
        tap.transition = engine::Selectable::Transition::None;
        tap.onClick.AddListener([u] { u->VersionTapped(); });
    }
    parts.ui = &dev;
    parts.panel = &panel;
    parts.confirmation = &question;
    return parts;
}

} // namespace beadloom
