#include "support/SceneTest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <vector>

using namespace engine;

namespace {

// A horizontal palette: a 600 x 200 viewport at the canvas centre holding 1800-wide content
// anchored at its left edge, with a button inside the content. Screen is 1080 x 1920 (canvas
// units are pixels; canvas (x, y) is screen (540 + x, 960 - y)).
class ScrollRect_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        events = &scene->AddSystem<EventSystem>(*scene);
        events->SetScreenSize({1080, 1920});
        events->SetPointerSource([this] { return pointer; });
        GameObject& canvas = scene->CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& view = scene->CreateGameObject("Palette", &canvas.transform());
        view.AddComponent<Image>();
        RectTransform::Of(view).Place({0.5f, 0.5f}, {600, 200});
        scroll = &view.AddComponent<ScrollRect>();
        scroll->vertical = false;
        GameObject& contentObject = scene->CreateGameObject("Content", &view.transform());
        content = &RectTransform::Of(contentObject);
        content->SetAnchors({0, 0}, {0, 1});
        content->SetPivot({0, 0.5f});
        content->SetSizeDelta({1800, 0});
        scroll->SetContent(content);
        GameObject& b = scene->CreateGameObject("Colour", &contentObject.transform());
        b.AddComponent<Image>();
        RectTransform::Of(b).Place({0, 0.5f}, {100, 100}, {100, 0}); // canvas x -250..-150 at the start
        button = &b.AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        scroll->onValueChanged.AddListener([this](glm::vec2 p) { changes.push_back(p.x); });
        Step();
    }
    void Pointer(bool down, bool held, bool up, float canvasX) {
        pointer = {down, held, up, {540 + canvasX, 960}};
        Step();
    }

    EventSystem* events = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* button = nullptr;
    PointerState pointer;
    int clicks = 0;
    std::vector<float> changes;
};

} // namespace

TEST_F(ScrollRect_, DraggingMovesTheContentAndReportsTheNormalizedPosition) {
    EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(changes.empty()); // nothing moved yet
    scroll->inertia = false;
    Pointer(true, true, false, -200); // on the button
    Pointer(false, true, false, -240);
    Pointer(false, true, false, -440); // 240 units left of the press
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -240.0f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 240.0f / 1200.0f, 1e-5f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back(), 0.2f, 1e-5f);
    Pointer(false, false, true, -440);
    EXPECT_EQ(clicks, 0); // the drag took the press over from the button
    EXPECT_FALSE(scroll->IsDragging());

    // Clamped at both ends.
    Pointer(true, true, false, 0);
    Pointer(false, true, false, -2000);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -1200.0f);
    EXPECT_FLOAT_EQ(changes.back(), 1.0f);
    Pointer(false, true, false, 2000);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f);
    Pointer(false, false, true, 2000);

    const size_t before = changes.size();
    Step(3);
    EXPECT_EQ(changes.size(), before); // no change, no notice

    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -600.0f);
    Step();
    EXPECT_FLOAT_EQ(changes.back(), 0.5f);

    // A small wobble below the drag threshold still clicks the button.
    scroll->SetHorizontalNormalizedPosition(0.0f);
    const glm::vec3 buttonAt = button->transform().Position();
    Pointer(true, true, false, buttonAt.x);
    Pointer(false, true, false, buttonAt.x + 5);
    Pointer(false, false, true, buttonAt.x + 5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRect_, ReleasedWithSpeedTheContentGlidesAndSlowsDown) {
    Pointer(true, true, false, 200);
    for (int i = 1; i <= 5; ++i) {
        Pointer(false, true, false, 200.0f - 20.0f * static_cast<float>(i)); // 20 units a frame
    }
    Pointer(false, false, true, 100);
    const float released = content->AnchoredPosition().x;
    EXPECT_LT(scroll->Velocity().x, -300.0f);
    Step(10);
    const float glided = content->AnchoredPosition().x;
    EXPECT_LT(glided, released - 50.0f);
    const float slower = scroll->Velocity().x;
    EXPECT_GT(slower, -600.0f);
    StepSeconds(10.0);
    EXPECT_EQ(scroll->Velocity().x, 0.0f);
    EXPECT_GE(content->AnchoredPosition().x, -1200.0f);
}

TEST_F(ScrollRect_, ContentOutsideTheViewportIsClippedForPointers) {
    // The content runs past the viewport's right edge (canvas x 300); its parts there are not hit.
    GameObject& far = scene->CreateGameObject("Far", &content->transform());
    far.AddComponent<Image>();
    RectTransform::Of(far).Place({0, 0.5f}, {100, 100}, {650, 0}); // canvas x 300..400
    auto names = [&](float x) {
        std::vector<std::string> out;
        for (const auto& r : events->RaycastAll({540 + x, 960})) {
            out.push_back(r.gameObject->Name());
        }
        return out;
    };
    EXPECT_EQ(names(290), (std::vector<std::string>{"Palette"}));
    EXPECT_TRUE(names(320).empty());
    scroll->SetHorizontalNormalizedPosition(100.0f / 1200.0f);
    EXPECT_EQ(names(290), (std::vector<std::string>{"Far", "Palette"}));
}

TEST_F(ScrollRect_, TheMouseWheelOverTheViewScrollsItWithinItsEdges) {
    scroll->scrollSensitivity = 100.0f;
    auto wheel = [this](glm::vec2 notches, float canvasX) {
        pointer = {false, false, false, {540 + canvasX, 960}};
        pointer.scroll = notches;
        Step();
    };
    wheel({0, -3}, 0); // towards the user: shows more of the right
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -300.0f);
    wheel({1, 0}, 0); // a sideways wheel moves the same way as its turn
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -400.0f);
    wheel({0, 2}, 0);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -200.0f);
    wheel({0, 50}, 0);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f) << "held at the edge";
    wheel({0, -3}, 400); // outside the view: nothing under the pointer takes it
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(clicks, 0);
}
