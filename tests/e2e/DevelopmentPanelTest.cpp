// The development panel in the built main scene, headless: present only when asked for, stepping
// the levels in a ring, coins, and the reset of the whole progress behind its question.

#include "collection/PlayerCollection.h"
#include "collection/SaveSystem.h"
#include "core/GameData.h"
#include "economy/Booster.h"
#include "economy/BoosterManager.h"
#include "economy/CoinsManager.h"
#include "engine/PrefsStore.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/RealGameTest.h"
#include "ui/dev/DevelopmentUI.h"

#include <functional>
#include <string>

using namespace beadloom;

namespace {

// Drives the built main scene through its development panel and checks the outcome in the game
// data, the preferences and the save file. Loaded comes first in a test: it starts the game, runs
// it until the scene is ready and sets the two pointers that the other helpers and the tests use.
// Input then takes two routes: scripted keys, which the game sees when Frames runs it, and Click,
// which calls a button's handlers at once. Preferences that the game must find at start-up are
// written before Loaded.
class DevelopmentPanel : public testing_support::RealGameTest {
protected:
    // Either pointer can end up null: keys when the scene has no input system or its source is not
    // the scripted one, dev when the scene holds no panel. Both point into the scene loaded here
    // and are not looked up again when that scene is reloaded.
    engine::Scene& Loaded(bool devPanel = true) {
        SceneServices services = Headless();
        services.devPanel = devPanel;
        StartGame(services);
        engine::Scene& main = RunUntilMainSceneReady();
        auto* input = main.GetSystem<engine::InputSystem>();
        keys = input != nullptr ? dynamic_cast<engine::ScriptedInputSource*>(input->Source()) : nullptr;
        const auto panels = main.FindObjectsOfType<DevelopmentUI>(true);
        dev = panels.empty() ? nullptr : panels.front();
        return main;
    }
    // Each frame is a fixed 1/60 s, so 60 frames make one second of game time however fast the
    // machine runs.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            manager->RunFrame(1.0 / 60.0);
        }
    }
    // The first object of that name, shown or not.
    engine::GameObject* FindAny(const std::string& name) const {
        // A std::function because the search calls itself. It goes depth first and tests an object
        // before its children, so among equal names the one met first in that order wins.
        std::function<engine::GameObject*(engine::Transform&)> search = [&](engine::Transform& t) {
            if (t.gameObject().Name() == name) {
                return &t.gameObject();
            }
            for (engine::Transform* child : t.Children()) {
                if (engine::GameObject* found = search(*child)) {
                    return found;
                }
            }
            // The lambda's return type is deduced, and a bare nullptr would give a second type
            // beside the GameObject pointers returned above.
            return static_cast<engine::GameObject*>(nullptr);
        };
        // Walks down from the root objects because the scene's own Find does not return hidden
        // ones.
        for (engine::GameObject* root : manager->Current()->RootObjects()) {
            if (engine::GameObject* found = search(root->transform())) {
                return found;
            }
        }
        return nullptr;
    }
    // Clicks the panel's button of that name.
    void Click(const std::string& name) {
        engine::GameObject* go = FindAny(name);
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its next
        // line.
        ASSERT_NE(go, nullptr) << name;
        auto* button = go->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << name;
        // Calls the handlers directly, with no pointer or hit test, so what they do immediately
        // can be checked without running a frame.
        button->onClick.Invoke();
    }
    // Needs dev to be set. A panel without a label gives an empty text, which fails the comparison
    // instead of crashing.
    std::string Label() const { return dev->levelLabel.Get() != nullptr ? dev->levelLabel.Get()->text : ""; }

    engine::ScriptedInputSource* keys = nullptr;
    DevelopmentUI* dev = nullptr;
};

TEST_F(DevelopmentPanel, IsNotThereWithoutTheOption) {
    Loaded(false);
    EXPECT_EQ(dev, nullptr);
    EXPECT_EQ(FindAny("DevelopmentPanel"), nullptr);
    ASSERT_NE(keys, nullptr);
    const int level = GameData::currentLevel;
    // With the panel present the left arrow alone steps the level, so an unchanged level shows
    // that nothing listens to it.
    keys->KeyPress(engine::KeyCode::F1).KeyPress(engine::KeyCode::LeftArrow);
    Frames(2);
    EXPECT_EQ(GameData::currentLevel, level);
    // The version text is only a text.
    engine::GameObject* version = FindAny("Version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->GetComponent<engine::Button>(), nullptr);
}

TEST_F(DevelopmentPanel, ArrowsAndButtonsStepThroughTheLevelsInARing) {
    Loaded();
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(keys, nullptr);
    const int last = GameData::numberOfLevels;
    // With only two levels, back from 1 and forward from 1 would both give 2 and the directions
    // could not be told apart.
    ASSERT_GT(last, 2);
    ASSERT_EQ(GameData::currentLevel, 1);
    Frames(10); // the label is set shortly after start
    EXPECT_EQ(Label(), "LEVEL: 1");

    struct Step {
        const char* what;
        std::function<void()> act;
        int expected;
    };
    // The order matters, as each step starts from the level the one before it left: 1, last, 1, 2,
    // 1, last, 1. With both arrows down on level 2 the result must be 1; forward alone would give
    // 3, and both together would stay on 2.
    const Step steps[] = {
        {"left from 1", [&] { keys->KeyPress(engine::KeyCode::LeftArrow); }, last},
        {"right from the last", [&] { keys->KeyPress(engine::KeyCode::RightArrow); }, 1},
        {"right", [&] { keys->KeyPress(engine::KeyCode::RightArrow); }, 2},
        {"both arrows: back only",
         [&] { keys->KeyDown(engine::KeyCode::LeftArrow).KeyDown(engine::KeyCode::RightArrow); }, 1},
        {"back button from 1", [&] { Click("LevelBack"); }, last},
        {"forward button from the last", [&] { Click("LevelForward"); }, 1},
    };
    for (const Step& s : steps) {
        s.act();
        Frames(1);
        // The step with both arrows holds them down, so they are released here before the next
        // step acts.
        keys->KeyUp(engine::KeyCode::LeftArrow).KeyUp(engine::KeyCode::RightArrow);
        Frames(1);
        EXPECT_EQ(GameData::currentLevel, s.expected) << s.what;
        EXPECT_EQ(Label(), "LEVEL: " + std::to_string(s.expected)) << s.what;
    }
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Level", 1), 1); // stepping saves nothing
}

TEST_F(DevelopmentPanel, OpensWithF1OrFiveQuickTapsOnTheVersion) {
    Loaded();
    ASSERT_NE(dev, nullptr);
    EXPECT_FALSE(dev->PanelVisible());
    keys->KeyPress(engine::KeyCode::F1);
    Frames(1);
    EXPECT_TRUE(dev->PanelVisible());
    keys->KeyPress(engine::KeyCode::F1);
    Frames(1);
    EXPECT_FALSE(dev->PanelVisible());

    engine::GameObject* version = FindAny("Version");
    ASSERT_NE(version, nullptr);
    auto* tap = version->GetComponent<engine::Button>();
    ASSERT_NE(tap, nullptr);
    // Four taps, 6 frames (0.1 s) apart, are one short of opening the panel.
    for (int i = 0; i < 4; ++i) {
        tap->onClick.Invoke();
        Frames(6);
    }
    Frames(int(dev->tapWindow * 60.0f) + 10); // too slow: counting starts again
    // If the earlier four still counted, the first tap here would be the fifth and the panel would
    // be open when checked below.
    for (int i = 0; i < 4; ++i) {
        tap->onClick.Invoke();
        Frames(6);
    }
    EXPECT_FALSE(dev->PanelVisible());
    tap->onClick.Invoke(); // the fifth quick one
    // No frame has run since the tap: the panel opens inside the click handler.
    EXPECT_TRUE(dev->PanelVisible());
}

TEST_F(DevelopmentPanel, AddCoinsAwardsExactlyTheSetAmount) {
    Loaded();
    ASSERT_NE(dev, nullptr);
    const auto coins = manager->Current()->FindObjectsOfType<CoinsManager>();
    // Exactly one manager, so coins[0] is the one the panel pays into.
    ASSERT_EQ(coins.size(), 1u);
    const int before = coins[0]->PlayerCoins();
    Click("AddCoins");
    Click("AddCoins");
    // The balance in memory rises within the clicks, and two clicks in the same frame both count.
    // The stored balance follows later, hence the 4 s of frames before the next check.
    EXPECT_EQ(coins[0]->PlayerCoins(), before + 2 * dev->coinsToAdd);
    Frames(240); // the fly-up lands and stores the balance
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Coins", -1), before + 2 * dev->coinsToAdd);
}

TEST_F(DevelopmentPanel, BoosterSwitchesStartAndEndTheRealBoosters) {
    Loaded();
    ASSERT_NE(dev, nullptr);
    ASSERT_TRUE(dev->BoostersConnected());
    // Keeps the notices in order with their type, so one comparison at the end covers which
    // booster, how often and in what sequence.
    struct Recorder {
        std::vector<std::pair<BoosterType, bool>> notices;
        void On(BoosterType t) { notices.emplace_back(t, true); }
        void Off(BoosterType t) { notices.emplace_back(t, false); }
    } recorder;
    BoosterManager::OnBoosterActivate.Subscribe(&recorder, &Recorder::On);
    BoosterManager::OnBoosterDeactivate.Subscribe(&recorder, &Recorder::Off);

    engine::GameObject* pill = FindAny("SpeedBoosterToggle");
    ASSERT_NE(pill, nullptr);
    auto* toggle = pill->GetComponent<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    toggle->SetIsOn(true);
    EXPECT_TRUE(dev->IsBoosterActive(BoosterType::SPEED));
    EXPECT_FALSE(dev->IsBoosterActive(BoosterType::INCOME));
    toggle->SetIsOn(true); // already running: no second start
    toggle->SetIsOn(false);
    EXPECT_FALSE(dev->IsBoosterActive(BoosterType::SPEED));
    // A start repeated by the second SetIsOn(true) would show up as a third entry.
    const std::vector<std::pair<BoosterType, bool>> expected{{BoosterType::SPEED, true},
                                                             {BoosterType::SPEED, false}};
    EXPECT_EQ(recorder.notices, expected);
    // The events are static and outlast this test, so the subscriptions end before the local
    // recorder does.
    BoosterManager::OnBoosterActivate.Unsubscribe(&recorder, &Recorder::On);
    BoosterManager::OnBoosterDeactivate.Unsubscribe(&recorder, &Recorder::Off);
}

TEST_F(DevelopmentPanel, ResetAsksFirstThenClearsEveryPreferenceAndTheSaveFile) {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    // Stored before the game starts, so that it loads with level 3. The three keys stand for
    // progress, coins and an option, and the reset has to remove each of them.
    ASSERT_TRUE(prefs.SetInt("Level", 3));
    ASSERT_TRUE(prefs.SetInt("Coins", 777));
    ASSERT_TRUE(prefs.SetInt("Sound", 0));
    Loaded();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(GameData::currentLevel, 3);
    Click("AllPicturesOn");
    ASSERT_TRUE(SaveSystem::SaveProgress(*dev->collection)); // a save file with completed pictures
    // The baseline for telling whether the scene was loaded again.
    const int loads = manager->LoadCount();

    // Asked, then cancelled: nothing changes.
    Click("ResetProgress");
    EXPECT_TRUE(dev->ConfirmationVisible());
    EXPECT_EQ(prefs.GetInt("Coins", -1), 777);
    Click("CancelReset");
    EXPECT_FALSE(dev->ConfirmationVisible());
    dev->ConfirmResetProgress(); // not asked: ignored
    // Gives a wrongly requested reload time to show in the load count; a confirmed one shows after
    // a single frame.
    Frames(2);
    EXPECT_EQ(prefs.GetInt("Coins", -1), 777);
    EXPECT_EQ(prefs.GetInt("Level", -1), 3);
    EXPECT_EQ(manager->LoadCount(), loads);

    // Asked and confirmed.
    Click("ResetProgress");
    Click("ConfirmReset");
    // Checked before another frame runs, while the scene has not yet started again from the store.
    EXPECT_FALSE(prefs.HasKey("Coins"));
    EXPECT_FALSE(prefs.HasKey("Level"));
    EXPECT_FALSE(prefs.HasKey("Sound"));
    const auto saved = SaveSystem::LoadCollection();
    // The reset leaves a readable save file in which the pictures are listed but not completed.
    ASSERT_TRUE(saved.has_value());
    int pictures = 0;
    for (const CategoriesData& category : *saved) {
        for (const CollectionImageData& image : category.collectionData) {
            EXPECT_FALSE(image.isCompleted) << image.imageID;
            ++pictures;
        }
    }
    // An empty list would pass the loop above without checking a single picture.
    EXPECT_GT(pictures, 0);

    // The scene starts again from the emptied store: level 1, no coins.
    Frames(1);
    EXPECT_EQ(manager->LoadCount(), loads + 1);
    RunUntilMainSceneReady();
    EXPECT_EQ(GameData::currentLevel, 1);
    // Looked up afresh because the reload built a new scene; pointers taken from the earlier one
    // no longer apply.
    const auto coins = manager->Current()->FindObjectsOfType<CoinsManager>();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->PlayerCoins(), 0);
}

// "All pictures off" is the collection's alone: every picture not completed, in memory and in the
// save file, while the player's other progress stays and the scene goes on.
TEST_F(DevelopmentPanel, AllPicturesOffClearsThePicturesAndKeepsEveryPreference) {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    ASSERT_TRUE(prefs.SetInt("Level", 3));
    ASSERT_TRUE(prefs.SetInt("Coins", 777));
    Loaded();
    ASSERT_NE(dev, nullptr);
    Click("AllPicturesOn");
    ASSERT_TRUE(SaveSystem::SaveProgress(*dev->collection));
    // Some pictures must be completed first, or the zero after the click would prove nothing.
    ASSERT_GT(dev->collection->CompletedCount(), 0);
    const int loads = manager->LoadCount();

    Click("AllPicturesOff");
    // The collection in memory is already cleared when the click returns.
    EXPECT_EQ(dev->collection->CompletedCount(), 0);
    const auto saved = SaveSystem::LoadCollection();
    ASSERT_TRUE(saved.has_value());
    int pictures = 0;
    for (const CategoriesData& category : *saved) {
        for (const CollectionImageData& image : category.collectionData) {
            EXPECT_FALSE(image.isCompleted) << image.imageID;
            ++pictures;
        }
    }
    // The file still lists as many pictures as the collection holds: the completed marks go, the
    // entries stay.
    EXPECT_EQ(pictures, dev->collection->PictureCount());
    EXPECT_EQ(prefs.GetInt("Coins", -1), 777);
    EXPECT_EQ(prefs.GetInt("Level", -1), 3);
    // Long enough for a requested reload to raise the load count.
    Frames(2);
    EXPECT_EQ(manager->LoadCount(), loads) << "nothing to reload";
    EXPECT_EQ(GameData::currentLevel, 3);
}

} // namespace
