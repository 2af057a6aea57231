/*
 * Checks a booster from the rewarded video to the notice that ends it. SetUp builds a page of
 * buttons under a manager and takes one step; the tests then press through OnActivateBooster, move
 * game time with Step and StepSeconds, and read texts, icons and recorded notices. Callbacks that
 * count stand in for the video service and the tube animation. Level events and
 * GameData::gameStarted decide whether the page shows, and a countdown moves only while it does.
 */
#include "economy/Booster.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "economy/BoosterManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"

using namespace beadloom;

namespace {

// The booster page with two buttons (SPEED 7.5 s, INCOME 30 s) under its manager, a fake video
// service that rewards at once, and a record of the notices.
class BoosterTest : public testing_support::GameTest {
protected:
    struct Button {
        Booster* booster = nullptr;
        engine::Button* button = nullptr;
        engine::GameObject* adIcon = nullptr;
        engine::Text* start = nullptr;
        engine::Text* counter = nullptr;
    };
    // The subscriptions come before the objects are built, so a notice sent during the first step
    // would be recorded too. The manager gets its page before Step(), its first frame.
    void SetUp() override {
        GameTest::SetUp();
        BoosterManager::OnBoosterActivate.Subscribe(this, &BoosterTest::Activated);
        BoosterManager::OnBoosterDeactivate.Subscribe(this, &BoosterTest::Deactivated);
        engine::GameObject& root = scene->CreateGameObject("Boosters");
        page = &scene->CreateGameObject("Page", &root.transform());
        speed = Make(BoosterType::SPEED, 7.5f);
        income = Make(BoosterType::INCOME, 30.0f);
        manager = &root.AddComponent<BoosterManager>();
        manager->boosterPage = page;
        Step();
    }
    // The counter starts hidden while the ad icon and start text are visible, which is how a
    // button that can be pressed looks. References and callbacks are all set before the first
    // Step(), so the booster's first frame finds them in place.
    Button Make(BoosterType type, float seconds) {
        Button b;
        engine::GameObject& go = scene->CreateGameObject("Booster", &page->transform());
        go.AddComponent<engine::Image>();
        b.button = &go.AddComponent<engine::Button>();
        b.adIcon = &scene->CreateGameObject("Ad", &go.transform());
        b.start = &scene->CreateGameObject("Start", &go.transform()).AddComponent<engine::Text>();
        b.counter = &scene->CreateGameObject("Counter", &go.transform()).AddComponent<engine::Text>();
        b.counter->gameObject().SetActive(false);
        b.booster = &go.AddComponent<Booster>();
        b.booster->boosterType = type;
        b.booster->boosterTimer = seconds;
        b.booster->adIcon = b.adIcon;
        b.booster->boosterStartTimer = b.start;
        b.booster->boosterCounter = b.counter;
        b.booster->button = b.button;
        b.booster->buttonBackground = go.GetComponent<engine::Image>();
        b.booster->tubeAnimation = [this] { ++animations; };
        // The lambda reads the fixture's flag at the time of the call, so a test can change
        // videoReady later and the booster sees the new value when it next asks.
        b.booster->isRewardedReady = [this] { return videoReady; };
        // The reward arrives inside the call, before it returns true, so a booster is already
        // running when OnActivateBooster returns and the tests can check it without a step.
        b.booster->showRewarded = [this](std::function<void()> onRewarded) {
            ++videos;
            onRewarded();
            onRewarded(); // a service that calls back twice credits once
            return true;
        };
        return b;
    }
    void Activated(BoosterType t) { notices.push_back({true, t}); }
    void Deactivated(BoosterType t) { notices.push_back({false, t}); }

    // The defaulted comparison lets a test compare the whole list of notices at once, their order
    // included.
    struct Notice {
        bool on;
        BoosterType type;
        bool operator==(const Notice&) const = default;
    };
    engine::GameObject* page = nullptr;
    BoosterManager* manager = nullptr;
    Button speed, income;
    std::vector<Notice> notices;
    bool videoReady = true;
    int videos = 0;
    int animations = 0;
};

} // namespace

// The duration keeps a fraction only where there is one. The countdown rounds down, not to the
// nearest second: 7.5 gives 7 and 0.99 gives 0, so 0s stays up through the whole last second.
TEST(BoosterTexts, DurationInShortestFormAndCountdownInWholeSeconds) {
    EXPECT_EQ(Booster::DurationText(30.0f), "30s");
    EXPECT_EQ(Booster::DurationText(7.5f), "7.5s");
    EXPECT_EQ(Booster::CounterText(7.5f), "7s");
    EXPECT_EQ(Booster::CounterText(0.99f), "0s");
}

// Both boosters run side by side, each with its own countdown; the 7.5 s one counts 7s ... 0s and
// ends with its notice, the button available again.
TEST_F(BoosterTest, BothRunWithTheirOwnCountdownsAndEndWithTheirNotices) {
    EXPECT_EQ(speed.start->text, "7.5s");
    speed.booster->OnActivateBooster();
    income.booster->OnActivateBooster();
    EXPECT_EQ(videos, 2);
    EXPECT_EQ(animations, 2);
    EXPECT_EQ(notices, (std::vector<Notice>{{true, BoosterType::SPEED}, {true, BoosterType::INCOME}}));
    EXPECT_EQ(speed.counter->text, "7s");
    EXPECT_TRUE(speed.counter->gameObject().ActiveSelf());
    EXPECT_FALSE(speed.adIcon->ActiveSelf());
    EXPECT_FALSE(speed.start->gameObject().ActiveSelf());
    EXPECT_FALSE(speed.button->Interactable());

    speed.booster->OnActivateBooster(); // running: no second video, no restart
    EXPECT_EQ(videos, 2);

    // 7.5 - 7.0 leaves 0.5 s, shown as 0s while the booster still runs, so there are still just
    // the two activation notices. The next 0.6 s pass the end, and the income booster then has 30
    // - 7.6 = 22.4 s, shown as 22s.
    StepSeconds(7.0);
    EXPECT_EQ(speed.counter->text, "0s");
    EXPECT_EQ(notices.size(), 2u);
    StepSeconds(0.6);
    EXPECT_EQ(notices.back(), (Notice{false, BoosterType::SPEED}));
    EXPECT_TRUE(speed.button->Interactable());
    EXPECT_TRUE(speed.adIcon->ActiveSelf());
    EXPECT_FALSE(speed.counter->gameObject().ActiveSelf());
    EXPECT_TRUE(income.booster->Running());
    EXPECT_EQ(income.counter->text, "22s");
}

// The page shows 0.1 s after the first touch of a level and hides at the win; a running booster
// pauses while it is hidden and goes on in the next level.
TEST_F(BoosterTest, ThePageFollowsTheLevelAndARunningBoosterPausesWhileHidden) {
    EventsManager::OnLevelPreload();
    Step(3);
    EXPECT_FALSE(page->ActiveSelf());
    GameData::gameStarted = true;
    // Three frames after the touch still lie within the 0.1 s delay, so the page must not be there
    // yet.
    Step(3);
    EXPECT_FALSE(page->ActiveSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(page->ActiveSelf());

    speed.booster->OnActivateBooster();
    StepSeconds(2.0);
    EventsManager::OnLevelWon();
    EXPECT_FALSE(page->ActiveSelf());
    GameData::gameStarted = false;
    const float left = speed.booster->TimeLeft();
    // About 5.5 s are left at the win, so 10 s of running time would end the booster and add a
    // second notice.
    StepSeconds(10.0);
    EXPECT_FLOAT_EQ(speed.booster->TimeLeft(), left);
    EXPECT_EQ(notices.size(), 1u) << "still running";

    EventsManager::OnLevelPreload();
    GameData::gameStarted = true;
    // The page needs 0.1 s of this half second to appear; the rest is enough for the countdown to
    // fall below the value kept at the win.
    StepSeconds(0.5);
    EXPECT_TRUE(page->ActiveSelf());
    EXPECT_LT(speed.booster->TimeLeft(), left);
}

TEST_F(BoosterTest, SwitchedOffThePageNeverShows) {
    manager->useBoosters = false;
    EventsManager::OnLevelPreload();
    GameData::gameStarted = true;
    // One second is ten times the page's delay, so a page still hidden here is held back by the
    // flag and not merely late.
    StepSeconds(1.0);
    EXPECT_FALSE(page->ActiveSelf());
}

TEST_F(BoosterTest, TheButtonIsDimmedWhileNoVideoIsReady) {
    videoReady = false;
    // No event announces that videoReady changed, so the booster has to ask again by itself; the
    // waits give it time for that. Alpha 0.5 is the dimmed button, 1.0 the normal one.
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(speed.booster->buttonBackground.Get()->color.a, 0.5f);
    videoReady = true;
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(speed.booster->buttonBackground.Get()->color.a, 1.0f);
}
