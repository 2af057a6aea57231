/*
 * Drives the on-screen hand with a scripted pointer and game events, then checks its position,
 * scale, colour and visibility. The single test is one continuous story of press, release, win,
 * fade and return, so each stage starts from the state the previous one left. The browser canvas
 * starts disabled because, once enabled, it lets sideways movement bring the hand back.
 */
#include "PaletteRig.h"

#include "gameplay/TutorialTemplates.h"
#include "gameplay/VideoCursor.h"

#include <gtest/gtest.h>

namespace {

class VideoCursor : public palette_rig::Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        engine::GameObject& browserObject = scene->CreateGameObject("CollectionsCanvas");
        browser = &browserObject.AddComponent<engine::Canvas>();
        browser->SetEnabled(false);
        engine::GameObject& go = scene->CreateGameObject("VideoCursor");
        go.SetActive(false);
        cursor = &go.AddComponent<beadloom::VideoCursor>();
        cursor->handCanvas = canvas;
        cursor->videoHandTemplate = beadloom::TutorialTemplates::VideoHand();
        cursor->fadeSpeed = 4.0f;
        cursor->collectionsCanvas = browser;
        go.SetActive(true);
    }
    // Passing true includes inactive objects, so the image can still be read after the fade has
    // hidden the hand.
    engine::Image& HandImage() { return *cursor->Hand()->GetComponentInChildren<engine::Image>(true); }

    engine::Canvas* browser = nullptr;
    beadloom::VideoCursor* cursor = nullptr;
};

} // namespace

TEST_F(VideoCursor, FollowsTheFingerShrinksWhilePressedAndFadesOutAfterAWin) {
    ASSERT_NE(cursor->Hand(), nullptr);
    input->Press({300, 500});
    Step(1);
    // The hand's pivot (its fingertip) is under the pointer.
    EXPECT_NEAR(ScreenOf(*cursor->Hand()).x, 300.0f, 0.01f);
    EXPECT_NEAR(ScreenOf(*cursor->Hand()).y, 500.0f, 0.01f);
    EXPECT_FLOAT_EQ(cursor->Hand()->transform().LocalScale().x, 0.8f);
    input->Release();
    Step(1);
    EXPECT_FLOAT_EQ(cursor->Hand()->transform().LocalScale().x, 1.0f);

    beadloom::EventsManager::OnLevelWon();
    // One step at once, in the frame of the win, and one in each frame after.
    Step(10);
    EXPECT_TRUE(cursor->Hand()->ActiveSelf());
    // Eleven steps of 4/60 leave an alpha of about 0.27.
    EXPECT_NEAR(HandImage().color.a, 1.0f - 4.0f * 11.0f / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(HandImage().color.r, 1.0f);
    Step(10);
    // Alpha runs out after 15 steps, and 21 have passed by now.
    EXPECT_FALSE(cursor->Hand()->ActiveSelf());

    // Hidden until a level is prepared again, or until the pointer moves sideways over the browser.
    input->MoveTo({400, 500});
    Step(2);
    EXPECT_FALSE(cursor->Hand()->ActiveSelf());
    browser->SetEnabled(true);
    input->MoveTo({500, 500});
    Step(2);
    EXPECT_TRUE(cursor->Hand()->ActiveSelf());
    EXPECT_EQ(HandImage().color, engine::Color::White());

    beadloom::EventsManager::OnLevelWon();
    // Thirty frames are enough to finish the fade, so the preload has to bring back a hidden hand,
    // and without another frame.
    Step(30);
    beadloom::EventsManager::OnLevelPreload();
    EXPECT_TRUE(cursor->Hand()->ActiveSelf());
    EXPECT_EQ(HandImage().color, engine::Color::White());
}
