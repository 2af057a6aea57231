#include "economy/ShopPage.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "economy/ShopRig.h"
#include "engine/Debug.h"
#include "support/GameTest.h"

#include <map>

using namespace beadloom;
using engine::LogLevel;
using P = PRODUCTTYPE;
using testing_support::ShopRig;

namespace {

// Records what a notification delivers (delegates take a receiver, not a lambda).
struct Recorder {
    std::vector<std::string> meshes;
    int count = 0;
    void Mesh(const std::string& m) { meshes.push_back(m); }
    void Count() { ++count; }
};

class ShopPageTest : public testing_support::GameTest {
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
    // Two pages as the game has them: round shapes and gems.
    void BuildTwoPages(uint64_t seed = 1) {
        rig.Build(*scene,
                  {{"Round", {P::BeadsBall, P::BeadsCapsule, P::BeadsDonut}, {0, 60, 150}},
                   {"Gems", {P::BeadsDiamondG, P::BeadsDiamondB, P::BeadsDiamondR}, {0, 100, 220}}},
                  seed);
        Step();
    }
    // Takes the rig's objects away, as a quit does, so a new rig reads the store afresh.
    void Restart(uint64_t seed = 1) {
        rig.Unhook();
        if (rig.root != nullptr) {
            scene->Destroy(*rig.root);
            Step();
        }
        GameData::currentBeadMesh.clear();
        rig = ShopRig{};
        BuildTwoPages(seed);
    }
    ShopRig rig;
};

} // namespace

// A first start unlocks and selects every page's free product, stores each name with its comma
// (the text ends with ','), and the beads take page 0's shape.
TEST_F(ShopPageTest, FirstStartUnlocksTheFreeProductsWithTheirTrailingCommas) {
    Recorder recorder;
    EventsManager::OnChangeBeadMesh.Subscribe(&recorder, &Recorder::Mesh);
    BuildTwoPages();
    EXPECT_EQ(ShopRig::ShopText(), "BeadsBall,BeadsDiamondG,");
    EXPECT_EQ(ShopPage::SplitShopText(ShopRig::ShopText()),
              (std::vector<std::string>{"BeadsBall", "BeadsDiamondG", ""}));
    for (ShopPage* page : rig.pages) {
        EXPECT_EQ(page->ReturnUnlockedItems(), 1);
        ASSERT_NE(page->SelectedButton(), nullptr);
        EXPECT_EQ(page->SelectedButton(), page->productButtons.front());
        EXPECT_TRUE(page->productButtons.front()->selectedFrame.Get()->ActiveSelf());
        EXPECT_FALSE(page->productButtons.front()->lockedFrame.Get()->ActiveSelf());
        EXPECT_TRUE(page->productButtons[1]->lockedFrame.Get()->ActiveSelf());
    }
    EXPECT_EQ(GameData::currentBeadMesh, "BeadsBall");
    EXPECT_EQ(recorder.meshes, std::vector<std::string>{"BeadsBall"})
        << "the shape is set once, not once per page";
    EventsManager::OnChangeBeadMesh.Unsubscribe(&recorder, &Recorder::Mesh);
    EXPECT_FLOAT_EQ(rig.manager->ReturnUnlockedItems(), 2.0f);
    EXPECT_FLOAT_EQ(rig.manager->ReturnTotalItems(), 6.0f);
    // A restart keeps the text as it is.
    Restart();
    EXPECT_EQ(ShopRig::ShopText(), "BeadsBall,BeadsDiamondG,");
}

// Each purchase costs the next entry of the page's list (entry 0 never); once all are bought the
// button is gone and a press that still arrives spends nothing. Too few coins: nothing happens.
TEST_F(ShopPageTest, PurchasesPayThePagesPriceSequenceAndStopWhenAllAreBought) {
    ShopRig::SetCoins(59);
    BuildTwoPages();
    ShopPage& round = *rig.pages[0];
    EXPECT_EQ(round.ReturnNextPrice(), 60);
    EXPECT_EQ(round.unlockButtonText.Get()->text, "60");
    EXPECT_FALSE(round.CheckIfPlayerCanBuy());
    EXPECT_FALSE(rig.marker->ActiveSelf());
    EXPECT_FLOAT_EQ(round.coinButtonBackground.Get()->color.a, 0.5f);
    rig.manager->OnBuyRandomProduct(round);
    EXPECT_TRUE(rig.spent.empty());
    EXPECT_EQ(round.ReturnUnlockedItems(), 1);
    EXPECT_EQ(ShopRig::ShopText(), "BeadsBall,BeadsDiamondG,");

    ShopRig::SetCoins(1000);
    CoinsManager::OnCoinsCollected.Raise();
    EXPECT_TRUE(rig.marker->ActiveSelf());
    EXPECT_FLOAT_EQ(round.coinButtonBackground.Get()->color.a, 1.0f);
    Recorder purchases;
    ShopManager::OnItemPurchased.Subscribe(&purchases, &Recorder::Count);
    rig.manager->OnBuyRandomProduct(round);
    EXPECT_EQ(round.unlockButtonText.Get()->text, "150");
    rig.manager->OnBuyRandomProduct(round);
    EXPECT_EQ(rig.spent, (std::vector<int>{60, 150}));
    EXPECT_EQ(ShopRig::Coins(), 790);
    EXPECT_EQ(purchases.count, 2);
    ShopManager::OnItemPurchased.Unsubscribe(&purchases, &Recorder::Count);
    EXPECT_EQ(round.ReturnUnlockedItems(), 3);
    EXPECT_EQ(round.ReturnNextPrice(), -1);
    EXPECT_FALSE(round.unlockButton.Get()->ActiveSelf());
    EXPECT_FALSE(round.CheckIfPlayerCanBuy());
    rig.manager->OnBuyRandomProduct(round);
    EXPECT_EQ(rig.spent.size(), 2u) << "a press after the last purchase spends nothing";
    // The gems page is still affordable; once it is bought out too the markers go dark.
    rig.manager->CheckForNewItemsAvailable();
    EXPECT_TRUE(rig.marker->ActiveSelf());
    rig.manager->OnBuyRandomProduct(*rig.pages[1]);
    rig.manager->OnBuyRandomProduct(*rig.pages[1]);
    rig.manager->CheckForNewItemsAvailable();
    EXPECT_FALSE(rig.marker->ActiveSelf());
    EXPECT_EQ(rig.spent, (std::vector<int>{60, 150, 100, 220}));
}

// The unlocked product is drawn uniformly from the locked ones (seeded): over many starts each
// locked product comes first about equally often, the free one is never charged for, and every
// purchase selects the new product, which the beads take at once.
TEST_F(ShopPageTest, RandomUnlockIsUniformOverTheLockedProducts) {
    constexpr int kTrials = 300;
    engine::PrefsStore::Main().Close(); // in memory: the draws are what is tested here
    std::map<P, int> first;
    for (int trial = 0; trial < kTrials; ++trial) {
        engine::PrefsStore::Main().DeleteAll();
        ShopRig::SetCoins(100);
        rig = ShopRig{};
        rig.Build(*scene,
                  {{"Page", {P::BeadsBall, P::BeadsCapsule, P::BeadsDonut, P::BeadsHeart}, {0, 1, 2, 3}}},
                  static_cast<uint64_t>(trial) + 1);
        Step();
        ShopPage& page = *rig.pages[0];
        ASSERT_TRUE(page.UnlockRandomProduct());
        const P bought = page.SelectedButton()->ProductType();
        ++first[bought];
        EXPECT_EQ(GameData::currentBeadMesh, ProductTypeName(bought));
        ASSERT_TRUE(page.UnlockRandomProduct());
        ASSERT_TRUE(page.UnlockRandomProduct());
        EXPECT_EQ(ShopRig::Unlocked(page).size(), 4u);
        EXPECT_EQ(rig.spent, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(ShopPage::SplitShopText(ShopRig::ShopText()).size(), 5u) << ShopRig::ShopText();
        rig.Unhook();
        scene->Destroy(*rig.root);
        Step();
    }
    EXPECT_EQ(first.count(P::BeadsBall), 0u);
    for (P locked : {P::BeadsCapsule, P::BeadsDonut, P::BeadsHeart}) {
        // Expected 100 each; the bounds are more than three standard deviations (8.2) away.
        EXPECT_GT(first[locked], 70) << ProductTypeName(locked);
        EXPECT_LT(first[locked], 130) << ProductTypeName(locked);
    }
}

// Each page's selection is stored under its id and restored; the shape in use after a restart is
// the one selected last, whichever page it is on.
TEST_F(ShopPageTest, SelectionsSurviveARestart) {
    ShopRig::SetCoins(1000);
    BuildTwoPages(7);
    rig.pages[0]->UnlockRandomProduct();
    const P roundPick = rig.pages[0]->SelectedButton()->ProductType();
    rig.pages[1]->UnlockRandomProduct();
    ShopRig::Tile(*rig.pages[1], P::BeadsDiamondG)->OnItemSelected(); // back to the free gem
    EXPECT_EQ(GameData::currentBeadMesh, "BeadsDiamondG");
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Round", -1), static_cast<int>(roundPick));
    EXPECT_EQ(engine::PrefsStore::Main().GetInt("Gems", -1), static_cast<int>(P::BeadsDiamondG));
    const auto unlockedRound = ShopRig::Unlocked(*rig.pages[0]);

    Restart(99);
    EXPECT_EQ(rig.pages[0]->SelectedButton()->ProductType(), roundPick);
    EXPECT_EQ(rig.pages[1]->SelectedButton()->ProductType(), P::BeadsDiamondG);
    EXPECT_EQ(ShopRig::Unlocked(*rig.pages[0]), unlockedRound);
    EXPECT_EQ(rig.pages[1]->ReturnUnlockedItems(), 2);
    EXPECT_EQ(GameData::currentBeadMesh, "BeadsDiamondG") << "the most recent selection, on page 1";
    // A tap on a locked tile changes nothing.
    ShopProductButton* locked = nullptr;
    for (ShopProductButton* b : rig.pages[0]->productButtons) {
        locked = b->Unlocked() ? locked : b;
    }
    ASSERT_NE(locked, nullptr);
    locked->OnItemSelected();
    EXPECT_EQ(rig.pages[0]->SelectedButton()->ProductType(), roundPick);
    EXPECT_EQ(GameData::currentBeadMesh, "BeadsDiamondG");
}

// Damaged or foreign stored values: a "Shop" part that names no product of a page is kept in the
// text but counts for no page; a stored selection that is not an unlocked product of its page
// selects the page's free product (with a warning).
TEST_F(ShopPageTest, StoredFaultsAreKeptButIgnored) {
    struct Case {
        const char* what;
        std::string shop;
        int roundSelection; // -1: absent
        int roundUnlocked;
        P roundSelected;
    };
    const std::vector<Case> cases = {
        {"unknown shape", "BeadsBall,BeadsSquare,BeadsDiamondG,", -1, 1, P::BeadsBall},
        {"a shape no page holds", "BeadsBall,BeadsStar,", -1, 1, P::BeadsBall},
        {"a name twice", "BeadsBall,BeadsDonut,BeadsDonut,", static_cast<int>(P::BeadsDonut), 2,
         P::BeadsDonut},
        {"selection off the enumeration", "BeadsBall,BeadsDonut,", 99, 2, P::BeadsBall},
        {"selection of another page", "BeadsBall,BeadsDonut,", static_cast<int>(P::BeadsDiamondG), 2,
         P::BeadsBall},
        {"selection still locked", "BeadsBall,", static_cast<int>(P::BeadsCapsule), 1, P::BeadsBall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PrefsStore::Main().DeleteAll();
        engine::PrefsStore::Main().SetString(PlayerData::Keys::Shop, c.shop);
        if (c.roundSelection >= 0) {
            engine::PrefsStore::Main().SetInt("Round", c.roundSelection);
        }
        log->Clear();
        Restart();
        const std::string expectedText =
            c.shop.find("BeadsDiamondG") == std::string::npos ? c.shop + "BeadsDiamondG," : c.shop;
        EXPECT_EQ(ShopRig::ShopText(), expectedText);
        EXPECT_EQ(rig.pages[0]->ReturnUnlockedItems(), c.roundUnlocked);
        EXPECT_EQ(rig.pages[1]->ReturnUnlockedItems(), 1);
        EXPECT_EQ(rig.pages[0]->SelectedButton()->ProductType(), c.roundSelected);
        const bool warned = log->Contains(LogLevel::Warning, "Shop page \"Round\": the stored selection");
        EXPECT_EQ(warned, c.roundSelection >= 0 && c.roundSelected == P::BeadsBall);
    }
}
