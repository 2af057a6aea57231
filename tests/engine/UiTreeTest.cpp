#include "engine/ui/UiTree.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/SceneTest.h"

using namespace engine;

namespace {

class UiTreeTest : public testing_support::SceneTest {
protected:
    GameObject& MakeCanvas(const char* name, int images) {
        GameObject& go = scene->CreateGameObject(name);
        go.AddComponent<Canvas>();
        for (int i = 0; i < images; ++i) {
            GameObject& image = scene->CreateGameObject("Image", &go.transform());
            image.AddComponent<Image>();
            RectTransform::Of(image).Place({0.5f, 0.5f}, {10.0f, 10.0f});
        }
        return go;
    }
};

} // namespace

// The element lists are kept from pass to pass (no allocation per frame), each with its own
// canvas: passes over the same screens never make the lists longer than the canvases need, and a
// canvas no longer shown gives its list up.
TEST_F(UiTreeTest, KeepsEachCanvasItsOwnElementListFromPassToPass) {
    GameObject& big = MakeCanvas("Big", 300);
    GameObject& small = MakeCanvas("Small", 1);
    MakeCanvas("Other", 2);
    UiTree tree;
    tree.Build(*scene, {1080, 1920});
    ASSERT_EQ(tree.Canvases().size(), 3u);
    const size_t first = tree.ElementCapacity();
    EXPECT_GE(first, 303u);
    for (int pass = 0; pass < 6; ++pass) {
        // Screens come and go, so the order of the lists changes.
        small.SetActive(pass % 2 == 0);
        tree.Build(*scene, {1080, 1920});
        EXPECT_LE(tree.ElementCapacity(), first) << "pass " << pass;
    }
    big.SetActive(false);
    tree.Build(*scene, {1080, 1920});
    tree.Build(*scene, {1080, 1920});
    EXPECT_LT(tree.ElementCapacity(), 300u);
}
