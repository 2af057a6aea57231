/*
 * Tests which menus of the collection stay active: first during the warm-up behind a cover, then
 * as the current menu changes. The fixture builds a row of inactive menus and reads their states
 * back as a string of digits, so that a whole window can be compared at once. A last test checks
 * the text of the completion percentage.
 */
#include "collection/CollectionsOptimizer.h"
#include "collection/DisplayImagesCompleted.h"
#include "engine/ui/Canvas.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

namespace {

using beadloom::CollectionsOptimizer;

class CollectionsOptimizerTest : public testing_support::SceneTest {
protected:
    // Menus and cover start switched off, so whatever is live later was switched on by the
    // optimizer.
    CollectionsOptimizer& Build(int menus) {
        engine::GameObject& root = scene->CreateGameObject("Collection");
        engine::GameObject& content = scene->CreateGameObject("Menus", &root.transform());
        for (int i = 0; i < menus; ++i) {
            scene->CreateGameObject("Menu" + std::to_string(i), &content.transform()).SetActive(false);
        }
        engine::GameObject& cover = scene->CreateGameObject("Cover", &root.transform());
        coverCanvas = &cover.AddComponent<engine::Canvas>();
        coverCanvas->SetEnabled(false);
        auto& optimizer = root.AddComponent<CollectionsOptimizer>();
        optimizer.menusContent = &content;
        optimizer.foregroundCanvas = coverCanvas;
        menusRoot = &content;
        return optimizer;
    }
    // One digit per menu in child order, 1 for active: "010" means that only the second of three
    // is live.
    std::string Live() const {
        std::string s;
        for (engine::Transform* t : menusRoot->transform().Children()) {
            s += t->gameObject().ActiveSelf() ? '1' : '0';
        }
        return s;
    }
    engine::GameObject* menusRoot = nullptr;
    engine::Canvas* coverCanvas = nullptr;
};

TEST_F(CollectionsOptimizerTest, WarmsUpEveryMenuBehindTheCoverThenKeepsAWindowOfFive) {
    CollectionsOptimizer& optimizer = Build(9);
    Step(1);
    EXPECT_TRUE(coverCanvas->IsActiveAndEnabled());
    EXPECT_EQ(Live(), "000000001"); // last menu first, one per frame
    // Nine frames more finish the warm-up of nine menus; the cover goes and the window around the
    // first menu remains.
    Step(9);
    EXPECT_FALSE(coverCanvas->IsActiveAndEnabled());
    EXPECT_EQ(Live(), "111000000");
    // Menus are numbered from 1 and the window is n - 2 to n + 2, cut at the ends: 5 keeps 3 to 7,
    // 9 keeps 7 to 9, and 2 keeps 1 to 4.
    const std::pair<int, const char*> cases[] = {
        {5, "001111100"}, {9, "000000111"}, {1, "111000000"}, {2, "111100000"}};
    for (const auto& [n, live] : cases) {
        optimizer.AdjustActiveMenus(n);
        EXPECT_EQ(Live(), live) << n;
    }
}

// The window is cut on both sides here, and the warm-up must not leave the sole menu off.
TEST_F(CollectionsOptimizerTest, OneCategoryStaysLive) {
    Build(1);
    Step(3);
    EXPECT_EQ(Live(), "1");
}

TEST(DisplayImagesCompleted, FormatsTwoDecimals) {
    EXPECT_EQ(beadloom::DisplayImagesCompleted::Format(0, 46), "0.00%");
    EXPECT_EQ(beadloom::DisplayImagesCompleted::Format(1, 8), "12.50%");
    EXPECT_EQ(beadloom::DisplayImagesCompleted::Format(46, 46), "100.00%");
    // An empty collection gives zero, not the result of dividing by zero.
    EXPECT_EQ(beadloom::DisplayImagesCompleted::Format(0, 0), "0.00%");
}

} // namespace
