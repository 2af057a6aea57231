/*
 * Checks that the save notice follows the state of the main preferences store. The test opens the
 * store at a good path, a bad one and the good one again, stepping the scene after each so the
 * notice can react.
 */
#include "scene/SaveNotice.h"

#include "engine/PrefsStore.h"
#include "engine/ui/Text.h"
#include "scene/SaveNoticeTemplates.h"
#include "support/SceneTest.h"

#include <fstream>

namespace {

class SaveNoticeTest : public testing_support::SceneTest {
protected:
    // The store is shared by the whole program and its file lies in the test's data folder, so it
    // is closed before the base class tears down.
    void TearDown() override {
        engine::PrefsStore::Main().Close();
        SceneTest::TearDown();
    }
};

TEST_F(SaveNoticeTest, ShowsOnlyWhileWritesFail) {
    engine::GameObject& root = scene->Instantiate(beadloom::SaveNoticeTemplates::SaveNotice());
    engine::GameObject* panel =
        root.transform().Find("Panel") != nullptr ? &root.transform().Find("Panel")->gameObject() : nullptr;
    ASSERT_NE(panel, nullptr);
    const auto* text = panel->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Progress can't be saved");

    ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
    Step(2);
    EXPECT_FALSE(panel->ActiveSelf());

    // A store that cannot be opened keeps changes in memory: the notice shows.
    std::ofstream(dataDir->Path() / "blocker") << "a file where its folder should be";
    // "blocker" is a plain file, so no database can be created beneath it.
    engine::PrefsStore::Main().Open(dataDir->Path() / "blocker" / "prefs.sqlite3");
    Step();
    EXPECT_TRUE(panel->ActiveSelf());

    engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3");
    Step();
    EXPECT_FALSE(panel->ActiveSelf());
}

} // namespace
