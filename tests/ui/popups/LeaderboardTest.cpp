// The leaderboard popup's rank: drawn once, kept, and rolled up by a tenth of the level's pixels
// each time its object shows.

#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "ui/popups/LeaderboardManager.h"
#include "ui/popups/LeaderboardPopup.h"
#include "ui/popups/PopupsTemplates.h"

using namespace beadloom;

namespace {

class Leaderboard : public testing_support::GameTest {
protected:
    // The win object is switched off before the construction scope closes, so nothing rolls until
    // a test activates it. The popup hangs under the canvas, not under the win object, and is
    // reached through the manager's pointer.
    void SetUp() override {
        GameTest::SetUp();
        engine::Scene::ConstructionScope building(*scene);
        engine::GameObject& canvas = scene->CreateGameObject("Canvas");
        popup = &PopupsTemplates::BuildLeaderboardPopup(*scene, canvas.transform(), PopupsLook{});
        popup->rollSeconds = 0.5f;
        win = &scene->CreateGameObject("WinScreen");
        manager = &win->AddComponent<LeaderboardManager>();
        manager->leaderboard = popup;
        win->SetActive(false);
    }
    // Returns a reference to the string held by the Text component, so it reads what is on screen;
    // LeaderboardPopup::RankText only formats a number.
    const std::string& RankText() const {
        return popup->transform().Find("Holder/Card/Rank")->gameObject().GetComponent<engine::Text>()->text;
    }

    LeaderboardPopup* popup = nullptr;
    LeaderboardManager* manager = nullptr;
    engine::GameObject* win = nullptr;
};

TEST_F(Leaderboard, NewRankGainsTheWholeTenthsOfTheUsablePixels) {
    // 405 pixels hold 40 whole tenths, so 1000 becomes 960, and 409 gives the same. Fewer than ten
    // pixels gain nothing. 50 with 625 gives 50 - 62 = -12: NewRank sets no lower bound, and the
    // floor of 1 is applied after it.
    const struct {
        int old, pixels, expected;
    } cases[] = {{1000, 405, 960}, {1000, 409, 960}, {1000, 9, 1000}, {1000, 0, 1000}, {50, 625, -12}};
    for (const auto& c : cases) {
        EXPECT_EQ(LeaderboardManager::NewRank(c.old, c.pixels), c.expected) << c.old << " " << c.pixels;
    }
}

TEST_F(Leaderboard, ShowingItsObjectRollsTheRankEasedAfterTheDelay) {
    engine::PrefsStore::Main().SetInt("LeaderboardRank", 1000);
    GameData::usablePixelsInLevel = 405;
    win->SetActive(true);
    // This step and the next bracket the delay: still hidden at 0.25 s, shown by 0.35 s.
    StepSeconds(0.25);
    EXPECT_FALSE(popup->IsShown()) << "waits leaderboardShowDelay";
    StepSeconds(0.1);
    ASSERT_TRUE(popup->IsShown());
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("LeaderboardRank", 0), 960) << "stored at once";
    // Eased out: past the half-way mark of the distance before half the time.
    StepSeconds(0.2);
    // The roll runs from 1000 down to 960, so 980 is half the distance. Staying above 960 shows
    // that the number is still moving and has not jumped to its end.
    const int midway = popup->ShownRank();
    EXPECT_LT(midway, 980);
    EXPECT_GT(midway, 960);
    StepSeconds(0.4);
    EXPECT_EQ(popup->ShownRank(), 960);
    EXPECT_EQ(RankText(), "#960");
    EXPECT_EQ(RunStats::popupsShown["leaderboard"], 1);

    win->SetActive(false);
    EXPECT_FALSE(popup->IsShown()) << "hidden with its object";
    win->SetActive(true);
    StepSeconds(1.0);
    // The stored 960 is the new starting point and the level still has 405 pixels, so another 40
    // come off: 960 - 40 = 920.
    EXPECT_EQ(popup->ShownRank(), 920) << "one step each time it shows";
}

TEST_F(Leaderboard, TheStartingRankIsDrawnOnceFromItsRangeAndKept) {
    popup->minStartRank = 500;
    popup->maxStartRank = 520;
    const int first = popup->ReturnRank();
    EXPECT_GE(first, 500);
    EXPECT_LE(first, 520);
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("LeaderboardRank", 0), first);
    // A range of one value would force 7000 on a fresh draw, so getting the first rank back proves
    // that the stored one was used.
    popup->minStartRank = popup->maxStartRank = 7000;
    EXPECT_EQ(popup->ReturnRank(), first) << "kept in its preference";
}

TEST_F(Leaderboard, TheRankNeverGoesBelowOne) {
    // 625 pixels take off 62, which would leave 30 - 62 = -32; both the shown number and its text
    // must stop at 1.
    engine::PrefsStore::Main().SetInt("LeaderboardRank", 30);
    GameData::usablePixelsInLevel = 625;
    win->SetActive(true);
    StepSeconds(1.5);
    EXPECT_EQ(popup->ShownRank(), 1);
    EXPECT_EQ(RankText(), "#1");
    EXPECT_EQ(LeaderboardPopup::RankText(1234567), "#1,234,567");
}

} // namespace
