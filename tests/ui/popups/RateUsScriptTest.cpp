// The rate popup offered once after a number of wins, on the popup the game ships.

#include "ui/popups/RateUsScript.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/GameTest.h"
#include "ui/popups/PopupsTemplates.h"
#include "ui/popups/RatePopup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace beadloom;

namespace {

// Plays the app's life through Launch, PlayLevel and WinLevel. Preferences and the static counters
// outlive a Launch within a test, while the scene and its components do not, which is what makes a
// second Launch act as a restart.
class RateUs : public testing_support::GameTest {
protected:
    // Builds the rate canvas as the game does, in a fresh scene: a start of the app.
    void Launch(int threshold) {
        // Cleared before the scene it belongs to is replaced. The canvas and popup pointers are
        // reassigned below, so references taken from an earlier Launch must not be used after this
        // one.
        script = nullptr;
        scene = std::make_unique<engine::Scene>("Test");
        {
            // The inner block ends the construction scope before the first step, so the script
            // starts with its threshold and popup already set.
            engine::Scene::ConstructionScope building(*scene);
            engine::GameObject& root = scene->CreateGameObject("RateCanvas");
            canvas = &root.AddComponent<engine::Canvas>();
            popup = &PopupsTemplates::BuildRatePopup(*scene, root.transform(), PopupsLook{});
            popup->storeUrl = "https://store.example.com/app";
            script = &root.AddComponent<RateUsScript>();
            script->showWindowAfterLevel = threshold;
            script->popup = popup;
            // The canvas starts disabled, so showing the popup also requires enabling the canvas.
            canvas->SetEnabled(false);
        }
        Step();
    }
    // A level loads and, some frames later, the player starts playing it.
    void PlayLevel() {
        // Play starts only some steps after the preload, because the popup has to wait for it; the
        // last two steps give the script time to react to the flag.
        EventsManager::OnLevelPreload();
        GameData::gameStarted = false;
        Step(3);
        GameData::gameStarted = true;
        Step(2);
    }
    void WinLevel() {
        // Play stops before the win is announced, so listeners find the game no longer running.
        GameData::gameStarted = false;
        EventsManager::OnLevelWon();
    }
    // Both parts are needed, since a popup marked as shown on a disabled canvas would not be
    // visible.
    bool Shown() const { return popup->IsShown() && canvas->Enabled(); }
    engine::Button& ButtonNamed(const char* path) {
        return *popup->transform().Find(path)->gameObject().GetComponent<engine::Button>();
    }

    engine::Canvas* canvas = nullptr;
    RatePopup* popup = nullptr;
    RateUsScript* script = nullptr;
};

TEST_F(RateUs, OffersThePopupOnceAfterTheThresholdOfWinsAndNeverAfterARestart) {
    Launch(3);
    // Each level is checked before its own win, so the stored count at the checks is 0, 1 and 2,
    // all under the threshold of 3.
    for (int level = 1; level <= 3; ++level) {
        PlayLevel();
        EXPECT_FALSE(Shown()) << "level " << level;
        WinLevel();
    }
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("CompletedPictures", 0), 3);
    // The 4th level: not before play starts, then once it has.
    EventsManager::OnLevelPreload();
    Step(3);
    EXPECT_FALSE(Shown()) << "waits for play to start";
    GameData::gameStarted = true;
    Step();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(RunStats::popupsShown["rate"], 1);

    ButtonNamed("Backdrop/Card/NotNowButton").onClick.Invoke();
    EXPECT_FALSE(Shown());
    // The default of -1 would reveal an absent key, so 1 proves that the flag was written by the
    // time the popup closed.
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("RateUs", -1), 1);
    WinLevel();
    PlayLevel();
    EXPECT_FALSE(Shown()) << "never again in this run";

    // A new scene over the same preferences: the stored flag and count are what keep the popup
    // away now.
    Launch(3);
    PlayLevel();
    EXPECT_FALSE(Shown()) << "nor after a restart";
    EXPECT_EQ(RunStats::popupsShown["rate"], 1);
}

TEST_F(RateUs, AStoredCountAboveTheThresholdAtLaunchNeverListens) {
    // The threshold is 3. A stored 5 is already past it, so further wins change nothing. A stored
    // 3 is due on the first level. A stored 2 listens but is not yet due; the win raises it to 3
    // and the second level shows the popup.
    const struct {
        int stored;
        bool listening;
        bool shownOnFirstLevel;
    } cases[] = {{5, false, false}, {3, true, true}, {2, true, false}};
    for (const auto& c : cases) {
        // Wipes what the previous case stored, so each launch sees only its own count.
        engine::PrefsStore::Main().DeleteAll();
        engine::PrefsStore::Main().SetInt("CompletedPictures", c.stored);
        Launch(3);
        EXPECT_EQ(script->Listening(), c.listening) << c.stored;
        PlayLevel();
        EXPECT_EQ(Shown(), c.shownOnFirstLevel) << c.stored;
        WinLevel();
        PlayLevel();
        EXPECT_EQ(Shown(), c.listening) << c.stored << ": stays up, or shows after one more win";
    }
}

TEST_F(RateUs, EveryChoiceClosesItAndOnlyStarsOpenTheStore) {
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::UrlOpener::SetBackend(opener);
    const struct {
        const char* button;
        PopupOptions choice;
        size_t opened;
    } cases[] = {{"Backdrop/Card/Star4", PopupOptions::Rated, 1},
                 {"Backdrop/Card/NotNowButton", PopupOptions::NotNow, 0},
                 {"Backdrop/Card/NeverButton", PopupOptions::Never, 0}};
    for (const auto& c : cases) {
        Launch(3);
        // The recorder is shared by all cases, so addresses opened by an earlier one must go
        // before this choice is counted.
        opener->opened.clear();
        // Stays empty until the callback runs, so the comparison below also fails when no choice
        // is reported.
        std::optional<PopupOptions> got;
        popup->Show([&](PopupOptions o) { got = o; });
        ButtonNamed(c.button).onClick.Invoke();
        StepSeconds(1.0); // the stars' fill and hold
        EXPECT_EQ(got, c.choice) << c.button;
        EXPECT_FALSE(popup->IsShown()) << c.button;
        // An assertion, not an expectation, because the first entry is read next and must exist.
        ASSERT_EQ(opener->opened.size(), c.opened) << c.button;
        if (c.opened > 0) {
            EXPECT_EQ(opener->opened[0], "https://store.example.com/app");
        }
    }
}

TEST_F(RateUs, ABadStoreUrlIsAWarningAndOpensNothing) {
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::UrlOpener::SetBackend(opener);
    // The addresses fail in different ways: no text, two schemes that are not web ones, and an
    // https address with an empty host.
    for (const char* url : {"", "ftp://store.example.com/app", "javascript:alert(1)", "https:///nohost"}) {
        Launch(3);
        popup->storeUrl = url;
        std::optional<PopupOptions> got;
        popup->Show([&](PopupOptions o) { got = o; });
        // Counted after the launch and the showing, so only a warning caused by the choice itself
        // is measured.
        const int warnings = log->Count(engine::LogLevel::Warning);
        popup->ChooseStars(5);
        StepSeconds(1.0);
        EXPECT_EQ(log->Count(engine::LogLevel::Warning), warnings + 1) << url;
        EXPECT_EQ(got, PopupOptions::Rated) << url << ": the choice is made all the same";
    }
    // The recorder is never cleared in this test, so one look covers all four addresses.
    EXPECT_TRUE(opener->opened.empty());
}

// A chosen rating shows first: the stars up to the chosen one fill and stay up for a moment, and
// only then does the store open and the card close with Rated. Other taps meanwhile change nothing.
TEST_F(RateUs, ChosenStarsFillAndHoldBeforeTheStoreOpensAndTheCardCloses) {
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    engine::UrlOpener::SetBackend(opener);
    Launch(3);
    // Fill and hold add up to 0.7 s. The checks fall at 0.35 s, with the fill done and the hold
    // running, at 0.65 s, still held, and at 0.75 s, closed.
    popup->starFillSeconds = 0.3f;
    popup->starHoldSeconds = 0.4f;
    std::vector<std::string> order;
    // The callback notes how many addresses were open at the moment it ran, which fixes the order
    // of store and close, not merely that both happened.
    popup->Show([&](PopupOptions o) {
        order.push_back(o == PopupOptions::Rated ? "closed Rated" : "closed otherwise");
        order.push_back(opener->opened.size() == 1 ? "after the store" : "before the store");
    });
    // Draws the row as text, a star for each image whose color equals starOn exactly, so one with
    // any other color reads as a dot. Three lit stars give "***..".
    auto lit = [&] {
        std::string out;
        for (const auto& star : popup->stars) {
            out += star.Get()->color == popup->starOn ? '*' : '.';
        }
        return out;
    };
    // No step runs between the three clicks, so the second and third arrive while the first choice
    // is still pending; only the third star's rating may count.
    ButtonNamed("Backdrop/Card/Star3").onClick.Invoke();
    ButtonNamed("Backdrop/Card/Star5").onClick.Invoke();
    ButtonNamed("Backdrop/Card/NeverButton").onClick.Invoke();
    StepSeconds(0.35);
    EXPECT_EQ(lit(), "***..") << "filled up to the first choice";
    EXPECT_TRUE(popup->IsShown()) << "held up";
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_TRUE(order.empty());
    StepSeconds(0.3);
    EXPECT_TRUE(popup->IsShown());
    StepSeconds(0.1);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_EQ(order, (std::vector<std::string>{"closed Rated", "after the store"}));
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], "https://store.example.com/app");

    // Shown again, it starts with empty stars.
    popup->Show({});
    // No step runs between the showing and this check, so the stars must already be empty when
    // Show returns.
    EXPECT_EQ(lit(), ".....");
}

} // namespace
