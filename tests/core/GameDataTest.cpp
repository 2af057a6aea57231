/*
 * Checks the static game state shared by the whole program: resetting it, filtering the pixel list
 * through an installed paintability rule, and changing the bead mesh name. The tests write the
 * static fields directly, call one GameData function and read the fields back. Because the rule is
 * a static function pointer that outlives a test, the fixture saves it and puts it back around
 * each one.
 */
#include "core/GameData.h"

#include "core/EventsManager.h"
#include "engine/Debug.h"

#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::ImagePixel;

namespace {

// Stand-ins for the picture grid's pixels: the list only stores pointers, and the installed rule
// is the only code that looks through them.
struct FakePixel {
    bool paintable;
};
// The result serves as an address to store and compare. Reading it as an ImagePixel would look
// into the wrong type, so FakeRule casts back before it reads.
ImagePixel* AsPixel(FakePixel& p) {
    return reinterpret_cast<ImagePixel*>(&p);
}
// Dereferences its argument without a null check, so a list holding nullptr passes the tests only
// if RemoveUnusedPixels skips null entries before asking the rule.
bool FakeRule(const ImagePixel* p) {
    return reinterpret_cast<const FakePixel*>(p)->paintable;
}

class GameDataTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        _savedRule = GameData::isPixelPaintable;
    }
    void TearDown() override {
        GameData::isPixelPaintable = _savedRule;
        GameTest::TearDown();
    }

private:
    bool (*_savedRule)(const ImagePixel*) = nullptr;
};

TEST_F(GameDataTest, ResetForTestsRestoresEveryInitialValue) {
    // Each field set below gets a value that differs from the one expected after the reset, so a
    // field the reset forgot would show up.
    FakePixel p{true};
    GameData::gameStarted = true;
    GameData::numberOfLevels = 30;
    GameData::currentLevel = 4;
    GameData::unpaintedPixelsGenerated = {AsPixel(p)};
    GameData::usablePixelsInLevel = 1;
    GameData::currentColorSelected = engine::Color(1, 0, 0, 1);
    GameData::currentBeadMesh = "Cube";
    GameData::colorsInGame = {engine::Color::White()};
    GameData::levelLoadedFromImage = true;
    GameData::currentImageToLoadLevelFrom = "cat";
    GameData::currentImageCategory = "animals";
    GameData::currentImageID = "cat";
    GameData::timeInLevel = 3.5f;
    GameData::suckDelay = 0.2f;
    GameData::incomeMultiplier = 1.5f;

    GameData::ResetForTests();

    EXPECT_EQ(GameData::IncomeBoostAmount, 5);
    EXPECT_FALSE(GameData::gameStarted);
    EXPECT_EQ(GameData::numberOfLevels, 0);
    EXPECT_EQ(GameData::currentLevel, 0);
    EXPECT_TRUE(GameData::unpaintedPixelsGenerated.empty());
    EXPECT_EQ(GameData::usablePixelsInLevel, 0);
    const engine::Color c = GameData::currentColorSelected;
    // All four channels start at zero, alpha included, so the initial colour is fully transparent
    // and not opaque black.
    EXPECT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f);
    EXPECT_EQ(GameData::currentBeadMesh, "");
    EXPECT_TRUE(GameData::colorsInGame.empty());
    EXPECT_FALSE(GameData::levelLoadedFromImage);
    EXPECT_EQ(GameData::currentImageToLoadLevelFrom, "");
    EXPECT_EQ(GameData::currentImageCategory, "");
    EXPECT_EQ(GameData::currentImageID, "");
    EXPECT_EQ(GameData::timeInLevel, 0.0f);
    EXPECT_EQ(GameData::suckDelay, 0.0f);
    EXPECT_EQ(GameData::incomeMultiplier, 0.0f);
}

TEST_F(GameDataTest, RemoveUnusedPixelsKeepsThePaintableOnesInOrderAndCountsThem) {
    FakePixel p[5] = {{true}, {false}, {true}, {false}, {true}};
    GameData::isPixelPaintable = &FakeRule;
    GameData::unpaintedPixelsGenerated = {AsPixel(p[0]), AsPixel(p[1]), nullptr,
                                          AsPixel(p[2]), AsPixel(p[3]), AsPixel(p[4])};
    // A wrong starting count shows that the result is assigned afresh: 99 must become 3, the
    // number of pixels left, and not 99 less the three entries removed.
    GameData::usablePixelsInLevel = 99;

    GameData::RemoveUnusedPixels();

    EXPECT_EQ(GameData::unpaintedPixelsGenerated,
              (std::vector<ImagePixel*>{AsPixel(p[0]), AsPixel(p[2]), AsPixel(p[4])}));
    EXPECT_EQ(GameData::usablePixelsInLevel, 3);

    // When the rule refuses every pixel, the list ends up empty and the count falls from the
    // earlier 3 to 0.
    FakePixel none[2] = {{false}, {false}};
    GameData::unpaintedPixelsGenerated = {AsPixel(none[0]), AsPixel(none[1])};
    GameData::RemoveUnusedPixels();
    EXPECT_TRUE(GameData::unpaintedPixelsGenerated.empty());
    EXPECT_EQ(GameData::usablePixelsInLevel, 0);
}

TEST_F(GameDataTest, RemoveUnusedPixelsWithoutARuleLogsAnErrorAndKeepsThePixels) {
    FakePixel p[2] = {{false}, {true}};
    GameData::isPixelPaintable = nullptr;
    // With no rule to ask, the unpaintable p[0] stays as well, but the null entry still goes, so
    // three entries become two and the count is 2.
    GameData::unpaintedPixelsGenerated = {AsPixel(p[0]), nullptr, AsPixel(p[1])};
    engine::LogCapture log;

    GameData::RemoveUnusedPixels();

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "isPixelPaintable"));
    EXPECT_EQ(GameData::unpaintedPixelsGenerated, (std::vector<ImagePixel*>{AsPixel(p[0]), AsPixel(p[1])}));
    EXPECT_EQ(GameData::usablePixelsInLevel, 2);
}

struct MeshListener {
    std::vector<std::string> heard;
    // Copy of GameData::currentBeadMesh taken inside the handler, which lets the test tell whether
    // the name was stored before or after the event went out.
    std::string storedWhenHeard;
    void ChangeMesh(const std::string& mesh) {
        heard.push_back(mesh);
        storedWhenHeard = GameData::currentBeadMesh;
    }
};

TEST_F(GameDataTest, SetNewBeadMeshStoresTheNameWithOrWithoutHandlers) {
    GameData::SetNewBeadMesh("Star");
    EXPECT_EQ(GameData::currentBeadMesh, "Star");

    MeshListener listener;
    EventsManager::OnChangeBeadMesh.Subscribe(&listener, &MeshListener::ChangeMesh);
    GameData::SetNewBeadMesh("Heart");
    EXPECT_EQ(GameData::currentBeadMesh, "Heart");
    // "Star" was set before the subscription, so the listener has heard one name, and heard it
    // once.
    EXPECT_EQ(listener.heard, std::vector<std::string>{"Heart"});
    EXPECT_EQ(listener.storedWhenHeard, "Heart"); // stored before the handlers run
}

} // namespace
