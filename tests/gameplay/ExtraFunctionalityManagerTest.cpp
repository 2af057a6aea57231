/*
 * Checks that the first instance stays registered while a duplicate takes its own object out of
 * the scene, that a flag reaches an ImagePixel, and that destroying the first clears the instance.
 */
#include "gameplay/ExtraFunctionalityManager.h"

#include "level/ImagePixel.h"

#include "support/GameTest.h"

#include <gtest/gtest.h>

namespace bl = beadloom;

namespace {
class ExtraFunctionalityManager : public testing_support::GameTest {};
} // namespace

TEST_F(ExtraFunctionalityManager, TheFirstInstanceStaysALaterOneRemovesItsObject) {
    EXPECT_EQ(bl::ExtraFunctionalityManager::Instance(), nullptr);
    EXPECT_FALSE(bl::ExtraFunctionalityManager::HighlightPixelsOn());
    auto& first = scene->CreateGameObject("First").AddComponent<bl::ExtraFunctionalityManager>();
    first.HighlightPixels = true;
    engine::GameObject& second = scene->CreateGameObject("Second");
    second.AddComponent<bl::ExtraFunctionalityManager>();
    // The handle can still be asked once the object is gone, whereas the plain reference would
    // dangle after the step.
    engine::Handle<engine::GameObject> secondHandle(second);
    Step(1);
    EXPECT_EQ(bl::ExtraFunctionalityManager::Instance(), &first);
    EXPECT_TRUE(bl::ExtraFunctionalityManager::HighlightPixelsOn());
    EXPECT_FALSE(secondHandle.IsAlive());

    first.PixelsWithHoles = true;
    auto& pixel = scene->CreateGameObject("ImagePixel").AddComponent<bl::ImagePixel>();
    first.ApplyLooks(pixel);
    EXPECT_TRUE(pixel.pixelsWithHoles);
    // fillPixels was not set on the manager, so just the flag switched on above may show on the
    // pixel.
    EXPECT_FALSE(pixel.fillPixels);

    scene->Destroy(first.gameObject());
    Step(1);
    EXPECT_EQ(bl::ExtraFunctionalityManager::Instance(), nullptr);
}
