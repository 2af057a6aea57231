#include "economy/ShopManager.h"

#include "core/EventsManager.h"
#include "economy/ShopRig.h"
#include "engine/Debug.h"
#include "support/GameTest.h"

using namespace beadloom;
using engine::LogLevel;
using P = PRODUCTTYPE;
using testing_support::ShopRig;

namespace {

class ShopManagerTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
    }
    void TearDown() override {
        rig.Unhook();
        GameTest::TearDown();
        engine::PrefsStore::Main().Close();
    }
    void Build(std::vector<int> rewards) {
        rig.Build(*scene,
                  {{"Round", {P::BeadsBall, P::BeadsCapsule}, {0, 50}},
                   {"Fun", {P::BeadsHeart, P::BeadsStar}, {0, 80}}},
                  1, std::move(rewards));
        Step();
    }
    std::string RewardText(int page) const {
        return rig.pages[static_cast<size_t>(page)]->rewardButtonText.Get()->text;
    }
    ShopRig rig;
};

} // namespace

// Each video pays the next amount, the last one forever after; the step is stored and every page's
// button shows the next amount. No video ready: the buttons are dimmed and nothing is paid.
TEST_F(ShopManagerTest, VideoRewardsGrowAndTheLastRepeats) {
    Build({10, 25, 40});
    EXPECT_EQ(RewardText(0), "+10");
    for (int i = 0; i < 5; ++i) {
        rig.manager->OnWatchShopReward();
    }
    EXPECT_EQ(rig.awarded, (std::vector<int>{10, 25, 40, 40, 40}));
    EXPECT_EQ(engine::PrefsStore::Main().GetInt(PlayerData::Keys::RewardsScale, -1), 2);
    EXPECT_EQ(RewardText(0), "+40");
    EXPECT_EQ(RewardText(1), "+40");

    rig.videoReady = false;
    rig.pages[0]->RefreshPurchaceButtons();
    EXPECT_FLOAT_EQ(rig.pages[0]->rewardButtonBackground.Get()->color.a, 0.5f);
    rig.manager->OnWatchShopReward();
    EXPECT_EQ(rig.awarded.size(), 5u);
}

// A stored step beyond the list (a shorter list in a later version) reads as its last entry.
TEST_F(ShopManagerTest, AStoredRewardStepBeyondTheListReadsAsTheLast) {
    engine::PrefsStore::Main().SetInt(PlayerData::Keys::RewardsScale, 9);
    Build({10, 25});
    EXPECT_EQ(rig.manager->rewardsScale, 1);
    EXPECT_EQ(RewardText(1), "+25");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"RewardsScale\" 9 lies outside the 2 video rewards"));
}

// The markers light while any page's next product is affordable, checked after each level load
// and when the shop closes; the window shows page 0 when it opens and hides every page when it
// closes.
TEST_F(ShopManagerTest, MarkersFollowAffordabilityAndTheWindowShowsPageZero) {
    Build({10});
    EXPECT_FALSE(rig.marker->ActiveSelf());
    ShopRig::SetCoins(80);
    EventsManager::OnLevelPostLoad();
    EXPECT_TRUE(rig.marker->ActiveSelf());

    rig.manager->OpenShop();
    EXPECT_TRUE(rig.manager->IsOpen());
    EXPECT_TRUE(rig.pages[0]->gameObject().ActiveSelf());
    EXPECT_FALSE(rig.pages[1]->gameObject().ActiveSelf());
    rig.manager->ShowPage(1);
    rig.manager->OnBuyRandomProduct(*rig.pages[1]);
    EXPECT_EQ(rig.spent, std::vector<int>{80});
    rig.manager->OnCloseShop();
    EXPECT_FALSE(rig.pages[1]->gameObject().ActiveSelf());
    EXPECT_FALSE(rig.marker->ActiveSelf()) << "0 coins left for page 0's 50";
    EXPECT_FLOAT_EQ(rig.manager->ReturnUnlockedItems(), 3.0f);
}
