/*
 * Runs one fade component through two overlapping waits by stepping scene time, and checks that
 * the image hides at each call, returns when the earlier wait ends, and that the component keeps
 * reporting a wait until the later one is over.
 */
#include "ui/popups/FadeInAfterSeconds.h"
#include "engine/GameObject.h"
#include "support/GameTest.h"

using namespace beadloom;

namespace {

using FadeIn = testing_support::GameTest;

TEST_F(FadeIn, HidesNowAndShowsAfterTheDelayAndASecondCallEndsWithTheFirst) {
    engine::GameObject& button = scene->CreateGameObject("Button");
    engine::GameObject& image = scene->CreateGameObject("Image", &button.transform());
    auto& fade = button.AddComponent<FadeInAfterSeconds>();
    fade.showAfterSeconds = 1.0f;
    fade.buttonImage = &image;
    Step();

    fade.Fade();
    EXPECT_FALSE(image.ActiveSelf());
    StepSeconds(0.5);
    fade.Fade(); // a second wait, started while the first runs
    EXPECT_FALSE(image.ActiveSelf());
    // This reaches 0.95 s, just short of the first wait's 1.0 s. The next step reaches 1.05 s,
    // while the wait begun at 0.5 s lasts until 1.5 s.
    StepSeconds(0.45);
    EXPECT_FALSE(image.ActiveSelf());
    StepSeconds(0.1);
    EXPECT_TRUE(image.ActiveSelf()) << "shows when the first wait ends";
    EXPECT_TRUE(fade.Waiting()) << "the second still runs";
    StepSeconds(0.5);
    EXPECT_TRUE(image.ActiveSelf());
    EXPECT_FALSE(fade.Waiting());
}

} // namespace
