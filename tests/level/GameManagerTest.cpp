/*
 * Drives the level flow through a small hand-built scene, from loading the saved level to the win
 * animation and the next picture. The tests raise the game's static events and paint pixels as
 * play would, step the clock, and then read GameData, the manager's state and the events a
 * Recorder caught. GameData, the events and the loaded XML are shared static state, so they are
 * cleared between scenes, while the preference store stays open and carries the saved level over a
 * Restart. Timing matters: a win goes through pauses of 1.0 s and 0.5 s and then a one-second
 * animation.
 */
#include "level/GameManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/PlayerDataManager.h"
#include "level/ImageGenerator.h"
#include "level/ImagePixel.h"
#include "level/LevelLoader.h"
#include "level/WinAnimation.h"
#include "level/XMLLoader.h"
#include "support/GameTest.h"

#include "engine/PrefsStore.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::GameManager;
using beadloom::ImageGenerator;
using beadloom::ImagePixel;
using beadloom::LevelLoader;
using beadloom::PlayerDataManager;
using beadloom::WinAnimation;
using beadloom::XMLLoader;
using Item = beadloom::PlayerData::PLAYERDATA;
using engine::Color;
using engine::PrefsStore;

namespace {

using Trace = std::vector<std::string>;

// The flow's outward events, in the order they were raised.
class Recorder {
public:
    Recorder() {
        EventsManager::LevelProgressEvent.Subscribe(this, &Recorder::Progress);
        EventsManager::StoreIntPrefsEvent.Subscribe(this, &Recorder::StoreInt);
        EventsManager::StoreCompletedImageEvent.Subscribe(this, &Recorder::StoreImage);
        EventsManager::LevelWonEvent.Subscribe(this, &Recorder::Won);
        EventsManager::SendSoundEvent.Subscribe(this, &Recorder::Sound);
        EventsManager::WinAnimationFinishedEvent.Subscribe(this, &Recorder::AnimationEnd);
    }
    void Progress(float p) { progress.push_back(p); }
    // The item is written as its enum number, so "StoreIntPrefs 0 21" means item 0 with the value
    // 21.
    void StoreInt(Item item, int value) {
        trace.push_back(fmt::format("StoreIntPrefs {} {}", static_cast<int>(item), value));
    }
    void StoreImage(const std::string& id, const std::string& category) {
        trace.push_back("StoreCompletedImage " + id + "/" + category);
    }
    void Won() { trace.push_back("LevelWon"); }
    void Sound(const std::string& clip) { trace.push_back("SendSound " + clip); }
    void AnimationEnd() { trace.push_back("WinAnimationFinished"); }

    // Kept apart from trace because progress arrives with every bead and every load, and would
    // break the exact comparisons of trace.
    std::vector<float> progress;
    Trace trace;
};

// The level flow over the twenty-level fixture: 20 levels, picture "pNN" of level NN has NN
// paintable cells, category "cat" + ((NN - 1) / 5 + 1).
class GameManagerTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Resources::SetRoot(std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "flow" / "twenty");
        // The preferences must be open before Build, whose first frame reads the saved level from
        // them. They are opened here and not in Build, so that a Restart finds what was stored
        // before it.
        ASSERT_TRUE(PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
        Build();
    }
    void TearDown() override {
        TearDownScene();
        GameTest::TearDown();
    }
    // Clears the static state along with the scene, so that no subscription, loaded XML or
    // GameData value of one run reaches the next. The preferences are left alone on purpose, since
    // Restart depends on them.
    void TearDownScene() {
        recorder.reset();
        scene.reset();
        XMLLoader::Clear();
        EventsManager::ResetAllForTests();
        GameData::ResetForTests();
    }

    // A fresh run of the game over the same preferences: builds the scene and runs its first frame.
    void Build() {
        EventsManager::ResetAllForTests();
        GameData::ResetForTests();
        // Made after the reset, which would drop its subscriptions, and before the scene, so that
        // it also hears the events of the first load.
        recorder = std::make_unique<Recorder>();
        {
            // The references between the objects are set inside this scope, so the components are
            // fully wired by the time Step runs the first frame.
            engine::Scene::ConstructionScope construct(*scene);
            scene->CreateGameObject("PlayerData").AddComponent<PlayerDataManager>();
            engine::GameObject& canvas = scene->CreateGameObject("PictureCanvas");
            auto& generator = scene->CreateGameObject("ImageGenerator").AddComponent<ImageGenerator>();
            generator.CreatePixels(canvas.transform(), 1.0f);
            loader = &scene->CreateGameObject("LevelLoader").AddComponent<LevelLoader>();
            loader->imageGenerator = generator;
            inputs = &scene->CreateGameObject("Inputs");
            winScreen = &scene->CreateGameObject("WinScreen");
            winScreen->SetActive(false);
            engine::GameObject& pictureCanvas = scene->CreateGameObject("LevelImagesCanvas");
            imagesCanvas = &pictureCanvas.AddComponent<engine::Canvas>();
            imagesCanvas->renderMode = engine::Canvas::RenderMode::WorldSpace;
            engine::GameObject& levelImages =
                scene->CreateGameObject("LevelImages", &pictureCanvas.transform());
            animation = &levelImages.AddComponent<WinAnimation>();
            animator = &levelImages.AddComponent<engine::Animator>();
            WinAnimation::Timeline timeline;
            // The gaps between the marks let a test stop between two of them. Counted from the
            // last bead, with 1.5 s of pauses in front, the sound comes at 1.6 s, the confetti at
            // 1.8 s and the end at 2.5 s.
            timeline.winSoundTime = 0.1f;
            timeline.confettiTime = 0.3f;
            timeline.length = 1.0f;
            WinAnimation::AddStates(*animator, levelImages.transform(), *animation, timeline);
            tagPlate =
                &scene->CreateGameObject("NameTag", &levelImages.transform()).AddComponent<engine::Image>();
            tagText =
                &scene->CreateGameObject("NameText", &tagPlate->transform()).AddComponent<engine::Text>();

            manager = &scene->CreateGameObject("GameManager").AddComponent<GameManager>();
            manager->levelLoader = loader;
            manager->inputs = inputs;
            manager->winScreen = winScreen;
            // The manager is given only this child object, yet the sort order has to reach the
            // Canvas on its parent, which is why tests read imagesCanvas->sortOrder as well as the
            // manager's own value.
            manager->levelImages = levelImages;
            manager->imageNameTagBackground = tagPlate;
            manager->imageNameTagText = tagText;
            manager->winScreenDelay = 1.0f;
            manager->winSequenceDelay = 0.5f;
            manager->imageNameTagFadeInSpeed = 2.0f;
            manager->loadCollection = [this] { ++collectionLoads; };
            manager->setLevelImagesWin = [this](bool win) { animator->SetBool("Win", win); };
        }
        Step(); // the first frame loads the saved level
    }
    void Restart() {
        TearDownScene();
        // TearDownScene has destroyed the old scene, and Build needs one to exist, as it only
        // fills it.
        scene = std::make_unique<engine::Scene>("Test");
        Build();
    }

    // Gives `count` pixels their beads, the way the painter does: take the pixel out of the list,
    // then raise PixelPainted.
    void Paint(int count) {
        // The list is looked at again on each turn, so a count larger than what is left stops
        // early instead of calling front() on an empty vector.
        for (int i = 0; i < count && !GameData::unpaintedPixelsGenerated.empty(); ++i) {
            ImagePixel* pixel = GameData::unpaintedPixelsGenerated.front();
            GameData::unpaintedPixelsGenerated.erase(GameData::unpaintedPixelsGenerated.begin());
            pixel->PaintPixel();
            EventsManager::OnPixelPainted(3);
        }
    }
    void PaintAll() { Paint(static_cast<int>(GameData::unpaintedPixelsGenerated.size())); }
    // The default of -100 means that no level was saved. It has to differ from the values the
    // tests store, which include 0 and -3.
    int StoredLevel() const { return PrefsStore::Main().GetInt("Level", -100); }

    LevelLoader* loader = nullptr;
    GameManager* manager = nullptr;
    engine::GameObject* inputs = nullptr;
    engine::GameObject* winScreen = nullptr;
    WinAnimation* animation = nullptr;
    engine::Animator* animator = nullptr;
    engine::Canvas* imagesCanvas = nullptr;
    engine::Image* tagPlate = nullptr;
    engine::Text* tagText = nullptr;
    std::unique_ptr<Recorder> recorder;
    int collectionLoads = 0;
};

} // namespace

TEST_F(GameManagerTest, StartsAtTheSavedLevelWrapped) {
    EXPECT_EQ(collectionLoads, 1);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_EQ(GameData::numberOfLevels, 20);
    EXPECT_EQ(GameData::currentLevel, 1); // nothing saved yet
    EXPECT_EQ(GameData::currentImageID, "p01");

    // A win on level 20 saves 21, which comes round to 1. Zero and negative numbers go to the last
    // level and are not counted back: -3 gives 20, where a plain modulo would give 17.
    const struct {
        int stored;
        int level;
    } cases[] = {{7, 7}, {21, 1}, {0, 20}, {-3, 20}, {20, 20}};
    for (const auto& c : cases) {
        ASSERT_TRUE(PrefsStore::Main().SetInt("Level", c.stored));
        Restart();
        EXPECT_EQ(GameData::currentLevel, c.level) << c.stored;
        EXPECT_EQ(GameData::currentImageID, fmt::format("p{:02d}", c.level)) << c.stored;
    }
}

TEST_F(GameManagerTest, LevelNumbersWrapAroundTwentyLevels) {
    const struct {
        int from;
        int step; // 0: LoadNextLevel, otherwise a development step
        int to;
    } cases[] = {{20, 0, 1}, {5, 0, 6}, {1, -1, 20}, {20, 1, 1}, {7, -1, 6}, {3, 2, 5}};
    for (const auto& c : cases) {
        GameData::currentLevel = c.from;
        // A value other than zero, so that the 0 expected below proves the load has reset it.
        GameData::timeInLevel = 9.0f;
        // A step is added to the current level and wraps at both ends: 1 - 1 = 0 becomes 20, and
        // 20 + 1 = 21 becomes 1.
        c.step == 0 ? EventsManager::OnLoadNextLevel() : EventsManager::OnDevelopmentLoadLevel(c.step);
        EXPECT_EQ(GameData::currentLevel, c.to) << c.from << " " << c.step;
        EXPECT_EQ(GameData::currentImageID, fmt::format("p{:02d}", c.to));
        EXPECT_EQ(GameData::timeInLevel, 0.0f);
        EXPECT_FALSE(GameData::levelLoadedFromImage);
    }
    // Restart reloads the current level.
    EventsManager::OnLevelRestart();
    // The last case went from level 3 by 2 to level 5, hence p05.
    EXPECT_EQ(GameData::currentImageID, "p05");
}

TEST_F(GameManagerTest, ProgressIsTheShareOfUsablePixelsWithBeads) {
    GameData::currentLevel = 6;
    EventsManager::OnLoadNextLevel(); // level 7: seven usable pixels
    ASSERT_EQ(GameData::usablePixelsInLevel, 7);
    // Drops what the loads so far have reported, so that entry k - 1 belongs to bead k.
    recorder->progress.clear();
    Paint(7);
    ASSERT_EQ(recorder->progress.size(), 7u);
    for (int k = 1; k <= 7; ++k) {
        // The comparison is exact, so the share has to come from a fresh division k / 7 for each
        // bead; adding 1 / 7 step by step could pick up rounding errors.
        EXPECT_EQ(recorder->progress[static_cast<size_t>(k - 1)], static_cast<float>(k) / 7.0f) << k;
    }
    recorder->progress.clear();
    EventsManager::OnLevelRestart();
    EXPECT_EQ(recorder->progress, std::vector<float>{0.0f}); // every preload resets the bar
}

TEST_F(GameManagerTest, WinStartsOnceSavesAtOnceAndStoresThePictureBeforeLevelWon) {
    GameData::currentLevel = 19;
    EventsManager::OnLoadNextLevel(); // level 20 of 20
    GameData::gameStarted = true;
    Paint(19);
    EXPECT_TRUE(recorder->trace.empty());
    Paint(1);
    // The number is 20 + 1, stored without wrapping. It is saved before the pauses begin, so
    // leaving the game during them does not lose the win.
    EXPECT_EQ(recorder->trace, Trace{"StoreIntPrefs 0 21"}); // saved at once
    EXPECT_EQ(StoredLevel(), 21);
    EXPECT_FALSE(GameData::gameStarted);
    EXPECT_TRUE(manager->WinStarted());
    // No unpainted pixel is left at this point, so without a check that the win has already
    // started this event would look like a second win.
    EventsManager::OnPixelPainted(0); // a bead still flying: nothing starts again
    EXPECT_EQ(recorder->trace.size(), 1u);

    StepSeconds(1.4);
    EXPECT_EQ(recorder->trace.size(), 1u); // still in the two pauses
    EXPECT_TRUE(inputs->ActiveSelf());
    StepSeconds(0.15); // the pauses end at 1.5 s; the animation's first mark is 0.1 s later
    // With the picture stored first, whoever handles LevelWon can already count on it being
    // recorded as complete.
    EXPECT_EQ(recorder->trace, (Trace{"StoreIntPrefs 0 21", "StoreCompletedImage p20/cat4", "LevelWon"}));
    EXPECT_FALSE(inputs->ActiveSelf());
    EXPECT_EQ(manager->LevelImagesSortingOrder(), 2);
    EXPECT_EQ(imagesCanvas->sortOrder, 2);
    EXPECT_TRUE(manager->LevelImagesWin());

    // The win screen's "Win" waits until the screen is shown.
    Step(3);
    EXPECT_FALSE(manager->WinScreenWin());
    winScreen->SetActive(true);
    Step();
    EXPECT_TRUE(manager->WinScreenWin());

    // The next start reads the saved 21 as level 1.
    Restart();
    EXPECT_EQ(GameData::currentLevel, 1);
}

TEST_F(GameManagerTest, ReplayWinSavesNothingAndNextReturnsToTheEndlessLevel) {
    GameData::currentLevel = 4;
    EventsManager::OnLoadNextLevel(); // level 5
    // A picture from a collection is played beside the endless run: currentLevel stays 5 while the
    // image id changes. Its win therefore stores the picture, in cat3 because 11 / 5 + 1 = 3, but
    // no level number.
    EventsManager::OnLoadLevelFromCollections("p12");
    EXPECT_TRUE(GameData::levelLoadedFromImage);
    EXPECT_EQ(GameData::currentImageToLoadLevelFrom, "p12");
    EXPECT_EQ(GameData::currentImageID, "p12");
    EXPECT_EQ(GameData::usablePixelsInLevel, 12);
    PaintAll();
    // Two seconds cover the pauses and half of the animation, so the sounds at 1.6 s and 1.8 s may
    // follow; only the first two entries are compared.
    StepSeconds(2.0);
    ASSERT_GE(recorder->trace.size(), 2u); // then the win animation's sounds
    EXPECT_EQ(Trace(recorder->trace.begin(), recorder->trace.begin() + 2),
              (Trace{"StoreCompletedImage p12/cat3", "LevelWon"}));
    for (const std::string& line : recorder->trace) {
        EXPECT_EQ(line.find("StoreIntPrefs"), std::string::npos) << line;
    }
    EXPECT_EQ(StoredLevel(), -100);

    // Next after a replay goes back to level 5 and not on to 6, since level 5 itself has not been
    // won yet.
    EventsManager::OnLoadNextLevel();
    EXPECT_FALSE(GameData::levelLoadedFromImage);
    EXPECT_EQ(GameData::currentLevel, 5);
    EXPECT_EQ(GameData::currentImageID, "p05");

    EventsManager::OnLoadLevelFromCollections("p02");
    // The other way out of a replay: it also leads to level 5, and the remembered picture id must
    // be emptied with it.
    EventsManager::OnReturnToEndless();
    EXPECT_FALSE(GameData::levelLoadedFromImage);
    EXPECT_EQ(GameData::currentImageToLoadLevelFrom, "");
    EXPECT_EQ(GameData::currentImageID, "p05");
}

TEST_F(GameManagerTest, NameTagStaysHiddenUntilTheWinAnimationHasFinished) {
    PaintAll(); // level 1: win sound at 0.1 s, confetti at 0.3 s, end at 1.0 s
    StepSeconds(1.55);
    ASSERT_EQ(recorder->trace.back(), "LevelWon");
    // At 60 frames a second, 55 frames last about 0.92 s, so the loop ends near 2.47 s, just short
    // of the animation's end at 2.5 s. The 0.1 s after the loop crosses that end.
    for (int frame = 0; frame < 55; ++frame) { // the animation runs for one second
        EXPECT_EQ(manager->NameTagBackgroundColor().a, 0.0f) << frame;
        EXPECT_EQ(manager->NameTagTextColor().a, 0.0f) << frame;
        // The manager's colours and those on the components are checked side by side, because a
        // tag that was never given the manager's colour would show at once.
        EXPECT_EQ(tagPlate->color.a, 0.0f) << frame;
        EXPECT_EQ(tagText->color.a, 0.0f) << frame;
        Step();
    }
    StepSeconds(0.1);
    EXPECT_EQ(recorder->trace, (Trace{"StoreIntPrefs 0 2", "StoreCompletedImage p01/cat1", "LevelWon",
                                      "SendSound Win", "SendSound Confetti", "WinAnimationFinished"}));
    EXPECT_GT(manager->NameTagBackgroundColor().a, 0.0f);
    StepSeconds(0.6); // 2 colour units per second: half a second to show
    const Color background = manager->NameTagBackgroundColor();
    const Color text = manager->NameTagTextColor();
    EXPECT_EQ(background.r, 1.0f);
    EXPECT_EQ(background.a, 1.0f);
    // The text fades in to a dark grey, not to white like its plate, so alpha is its only channel
    // that reaches 1.
    EXPECT_EQ(text.r, 0.3f);
    EXPECT_EQ(text.g, 0.3f);
    EXPECT_EQ(text.b, 0.3f);
    EXPECT_EQ(text.a, 1.0f);
    EXPECT_EQ(tagPlate->color.a, 1.0f);
    EXPECT_EQ(tagText->color.a, 1.0f);

    EventsManager::OnLoadNextLevel(); // hidden again for the next picture
    EXPECT_EQ(manager->NameTagBackgroundColor().a, 0.0f);
    EXPECT_EQ(manager->NameTagTextColor().a, 0.0f);
    // The animator changes state when it is next updated, so one frame has to pass before it reads
    // Idle.
    Step();
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(GameManagerTest, LevelLoadDuringTheWinCancelsIt) {
    PaintAll();
    // This falls inside the first pause of 1.0 s. The 2.0 s after the restart reach past the
    // moment when LevelWon would have come, so a trace with nothing but the save shows that the
    // pending win was dropped. The save itself is not taken back.
    StepSeconds(0.75);
    EventsManager::OnLevelRestart();
    StepSeconds(2.0);
    EXPECT_EQ(recorder->trace, Trace{"StoreIntPrefs 0 2"});
    EXPECT_FALSE(manager->WinStarted());
    EXPECT_TRUE(inputs->ActiveSelf());
    EXPECT_EQ(manager->LevelImagesSortingOrder(), 0);
    EXPECT_EQ(imagesCanvas->sortOrder, 0);

    // The reloaded level can be won again.
    PaintAll();
    StepSeconds(1.55);
    EXPECT_EQ(recorder->trace.back(), "LevelWon");
}

TEST_F(GameManagerTest, TimeInLevelGrowsOnlyDuringPlay) {
    // Frames pass here while gameStarted is still false, and they must add nothing to the time.
    StepSeconds(0.5);
    EXPECT_EQ(GameData::timeInLevel, 0.0f);
    GameData::gameStarted = true;
    // Thirty frames of 1/60 s make 0.5 s; the tolerance allows for rounding over thirty additions.
    Step(30);
    EXPECT_NEAR(GameData::timeInLevel, 0.5f, 1e-4f);
    EventsManager::OnLevelRestart();
    EXPECT_EQ(GameData::timeInLevel, 0.0f); // LevelStart of the new load
    // The load clears this flag too, so the clock stands still until play begins again.
    EXPECT_FALSE(GameData::gameStarted);
}
