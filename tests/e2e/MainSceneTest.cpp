// The built main scene, headless, from a fresh data folder: how its parts are wired together.

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "economy/PurchasesPercentage.h"
#include "economy/UpgradesManager.h"
#include "engine/PrefsStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/haptics/HapticsRecorder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SdfFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/HapticsManager.h"
#include "gameplay/SoundsManager.h"
#include "support/RealGameTest.h"
#include "ui/UIManager.h"

using namespace beadloom;

namespace {

// Starts the whole game headless, acts on it through its buttons and the event hub, and checks
// what the connected parts did. Loaded gives the scene a loopback audio device and a haptics
// recorder, both owned by the fixture, so sounds and vibrations can be counted. Preferences that
// must hold from the start are written before Loaded, and the scene is looked up and used only
// after it returns.
class MainScene : public testing_support::RealGameTest {
protected:
    // Loads the game and runs it until the main scene has loaded its level and chosen a colour.
    engine::Scene& Loaded() {
        SceneServices services = Headless();
        services.audio = audio.get();
        services.haptics = &haptics;
        StartGame(services);
        return RunUntilMainSceneReady();
    }
    // Static and free of fixture state, so it can initialise the member below while the fixture is
    // still being built. GoogleTest makes a new fixture object for each test, so each one opens
    // its own device.
    static std::unique_ptr<engine::AudioDevice> Loopback() {
        engine::AudioOptions options;
        options.loopbackOnly = true;
        return engine::AudioDevice::Open(options);
    }
    std::unique_ptr<engine::AudioDevice> audio = Loopback();
    engine::HapticsRecorder haptics;
};

} // namespace

TEST_F(MainScene, TheSelectedColourTintsTheTubeAndItsMouth) {
    engine::Scene& main = Loaded();
    const engine::Color c = GameData::currentColorSelected;
    // Clear would mean that no colour has been chosen yet, and the comparisons below would then
    // say nothing about tinting.
    ASSERT_FALSE(c == engine::Color::Clear());
    engine::GameObject* mouth = main.Find("Mouth");
    engine::GameObject* model = main.Find("TubeModel");
    ASSERT_NE(mouth, nullptr);
    ASSERT_NE(model, nullptr);
    const auto mouthLooks = mouth->GetComponentsInChildren<engine::MeshRenderer>(true);
    ASSERT_FALSE(mouthLooks.empty());
    for (const engine::MeshRenderer* look : mouthLooks) {
        // The mouth takes the selected red, green and blue but a fixed alpha of 0.5: a colour of
        // (1, 0, 0, 1) becomes (1, 0, 0, 0.5) here, while the tube below keeps it unchanged.
        EXPECT_EQ(look->GetColor("_Color"), engine::Color(c.r, c.g, c.b, 0.5f)) << look->gameObject().Name();
    }
    for (const engine::MeshRenderer* look : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        EXPECT_EQ(look->GetColor("_Color"), c) << look->gameObject().Name();
    }
}

// The options stored off before the game starts: nothing sounds or vibrates from the first frame
// on (the load, the first selection, a win); switched on through the hub, the next request plays
// and the option is stored.
TEST_F(MainScene, StoredSoundAndHapticsOffHoldFromTheFirstFrameAndTheTogglesApplyAtOnce) {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    ASSERT_TRUE(prefs.SetInt("Sound", 0));
    ASSERT_TRUE(prefs.SetInt("Haptics", 0));
    engine::Scene& main = Loaded();
    const auto sounds = main.FindObjectsOfType<SoundsManager>();
    const auto vibration = main.FindObjectsOfType<HapticsManager>();
    ASSERT_EQ(sounds.size(), 1u);
    ASSERT_EQ(vibration.size(), 1u);
    EXPECT_FALSE(sounds[0]->PlaySound());
    EXPECT_FALSE(vibration[0]->Vibrate());
    // Without this wait the throttle could be what holds the next haptic back, and the zero counts
    // would not show that the option does.
    for (int frame = 0; frame < 60; ++frame) { // past the haptics' throttle
        manager->RunFrame(1.0 / 60.0);
    }
    EventsManager::OnSendSound("Win");
    EventsManager::OnSendHaptic("Medium");
    EXPECT_EQ(RunStats::soundsPlayed, 0);
    // A request made while the option is off does not count as dropped either.
    EXPECT_EQ(RunStats::soundsDropped, 0);
    EXPECT_EQ(RunStats::hapticsPlayed, 0);
    EXPECT_TRUE(haptics.Played().empty());

    // No frame runs between the switch and the next request, so the change has to apply
    // immediately.
    EventsManager::OnEnableSound(true);
    EventsManager::OnEnableHaptics(true);
    EventsManager::OnSendSound("Win");
    EventsManager::OnSendHaptic("Medium");
    // Exactly one: the request made while sound was off was not kept back and played later.
    EXPECT_EQ(RunStats::soundsPlayed, 1);
    EXPECT_EQ(RunStats::hapticsPlayed, 1);
    EXPECT_EQ(haptics.Played().size(), 1u);
    EXPECT_EQ(prefs.GetInt("Sound", -1), 1);
    EXPECT_EQ(prefs.GetInt("Haptics", -1), 1);

    // Off again in the same run: the count stays at 1 and the stored option returns to 0.
    EventsManager::OnEnableSound(false);
    EventsManager::OnSendSound("Win");
    EXPECT_EQ(RunStats::soundsPlayed, 1);
    EXPECT_EQ(prefs.GetInt("Sound", -1), 0);
}

// The upgrades as the scene wires them: the start screen's button opens the window, its coin
// button buys the next suck-delay level, which the mouth uses, the tube's model pops and comes
// back to its size, and Home closes the window.
TEST_F(MainScene, AnUpgradeBoughtInTheWindowSpeedsTheSuctionAndPopsTheTube) {
    // Stored before loading, and enough for the first level at 40 coins, which leaves the 60
    // checked below.
    ASSERT_TRUE(engine::PrefsStore::Main().SetInt("Coins", 100));
    engine::Scene& main = Loaded();
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.14f);
    const auto* upgrades = main.FindObjectOfType<UpgradesManager>();
    ASSERT_NE(upgrades, nullptr);
    // Taken from the manager's own reference and kept, so the same object can be checked closed,
    // open and closed again.
    engine::GameObject* window = upgrades->upgradesWindow.Get(); // hidden: not found by name
    engine::GameObject* open = main.Find("UpgradesButton");
    engine::GameObject* model = main.Find("TubeModel");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(window->ActiveSelf());
    // The badge is on because 100 coins cover the price of 40.
    EXPECT_TRUE(open->transform().Find("NewUpgrade")->gameObject().ActiveSelf()) << "40 coins buy a level";
    open->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(window->ActiveSelf());

    engine::Transform* coin = window->transform().Find("SuckDelayPanel")->Find("CoinButton");
    ASSERT_NE(coin, nullptr);
    coin->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    // The level, the balance and the new delay are all in place when the click returns; no frame
    // has run since.
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("DelayReductionUpgrade", -1), 1);
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Coins", -1), 60);
    EXPECT_FLOAT_EQ(GameData::suckDelay, 0.125f);
    EXPECT_EQ(window->transform()
                  .Find("SuckDelayPanel")
                  ->Find("LevelValueText")
                  ->gameObject()
                  .GetComponent<engine::Text>()
                  ->text,
              "7.5 Beads/Sec");
    // The frame at which the pop peaks is not fixed, so the largest scale seen during one second
    // is kept. The last check on the model then shows that it has shrunk back to 1.
    float widest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        manager->RunFrame(1.0 / 60.0);
        widest = std::max(widest, model->transform().LocalScale().x);
    }
    EXPECT_GT(widest, 1.1f);
    // Read after the frames above, when the display has had time to follow the purchase.
    const auto* percentage = open->GetComponentInChildren<DisplayUpgradesPurchases>();
    ASSERT_NE(percentage, nullptr);
    EXPECT_EQ(percentage->GetComponent<engine::Text>()->text, "10%") << "1 of the 10 levels to buy";
    EXPECT_NEAR(model->transform().LocalScale().x, 1.0f, 1e-3f);

    // Called directly on the manager, without going through a button in the scene.
    main.FindObjectOfType<UIManager>()->HomeButton();
    EXPECT_FALSE(window->ActiveSelf());
}

TEST_F(MainScene, TheCollectionsCategoryTabsShowTheirNamesAtOneSizeThatFitsThemAll) {
    engine::Scene& main = Loaded();
    engine::GameObject* headers = main.Find("Headers");
    ASSERT_NE(headers, nullptr);
    // The measuring below needs a loaded font.
    ASSERT_NE(engine::Text::DefaultFont(), nullptr);
    std::vector<const engine::Text*> names;
    for (engine::Transform* tab : headers->transform().Children()) {
        const engine::Transform* name = tab->Find("Name");
        ASSERT_NE(name, nullptr);
        names.push_back(name->gameObject().GetComponent<engine::Text>());
    }
    // Comparing sizes means something only with two tabs or more.
    ASSERT_GE(names.size(), 2u);
    for (const engine::Text* t : names) {
        // Each size is compared with the first tab's, so together they show one common size.
        EXPECT_EQ(t->fontSize, names.front()->fontSize) << t->text;
        const glm::vec2 room = t->rectTransform().Size();
        // The text is measured within the width of its box. A name that wraps could still fit that
        // width and only grow taller, so the height is checked as well; the 0.01 allows for
        // rounding.
        const glm::vec2 used = t->EffectiveFont()->MeasureText(t->text, t->fontSize, room.x, t->lineSpacing);
        EXPECT_LE(used.x, room.x + 0.01f) << t->text;
        EXPECT_LE(used.y, room.y + 0.01f) << t->text;
    }
}

TEST_F(MainScene, TheSettingsPanelClosesWithItsCloseButton) {
    engine::Scene& main = Loaded();
    engine::GameObject* open = main.Find("SettingsButton");
    ASSERT_NE(open, nullptr);
    open->GetComponent<engine::Button>()->onClick.Invoke();
    manager->RunFrame(1.0 / 60.0);
    // Find returns only shown objects, so getting the screen here already proves that the button
    // opened it.
    engine::GameObject* settings = main.Find("SettingsScreen");
    ASSERT_NE(settings, nullptr) << "shown by its button";
    engine::Transform* panel = settings->transform().Find("Panel");
    ASSERT_NE(panel, nullptr);
    // Searched from this screen's own panel, so a button of the same name elsewhere cannot be
    // taken for it.
    engine::Transform* close = panel->Find("CloseButton");
    ASSERT_NE(close, nullptr);
    close->gameObject().GetComponent<engine::Button>()->onClick.Invoke();
    manager->RunFrame(1.0 / 60.0);
    // Uses the pointer from before the click, since Find would no longer return the hidden screen.
    EXPECT_FALSE(settings->ActiveSelf());
}
