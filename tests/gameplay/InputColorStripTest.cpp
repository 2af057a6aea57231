/*
 * Checks how the button row adapts to its strip: short rows fit, long ones shrink to a lower limit
 * and then scroll, with a fade on each side that hides more buttons. The second test drives the
 * strip with drag, wheel and tap, and checks that scrolling and selecting stay apart.
 */
#include "PaletteRig.h"

#include "engine/ui/ScrollRect.h"
#include "gameplay/InputColorStrip.h"

#include <gtest/gtest.h>

namespace {

class InputColorStrip : public palette_rig::Rig {
protected:
    // `n` distinct colours of two pixels each.
    void Load(int n) {
        std::vector<std::pair<std::string, int>> colours;
        for (int i = 0; i < n; ++i) {
            // Red rises and green falls by 15 per button, so no two colours match. Both stay
            // within two hex digits for up to 17 colours; the sixteenth is eb0f80ff.
            colours.push_back({fmt::format("{:02x}{:02x}80ff", 10 + 15 * i, 240 - 15 * i), 2});
        }
        LoadPalette(Cells(colours));
        Step(3); // selected, then scaled to fit and laid out again
    }
    // The viewport's extent in screen x.
    std::pair<float, float> ViewX() const {
        const auto corners = engine::RectTransform::Of(*strip.viewport).GetWorldCorners();
        // Corners 0 and 2 are opposite ones, giving left and right; adding 540 moves them to the
        // screen x that ScreenOf returns.
        return {540.0f + corners[0].x, 540.0f + corners[2].x};
    }
    int ButtonsInView() const {
        const auto [left, right] = ViewX();
        int n = 0;
        for (const auto* b : Buttons()) {
            const float x = ScreenOf(b->gameObject()).x;
            n += x > left && x < right ? 1 : 0;
        }
        return n;
    }
    bool Faded(bool left) const { return (left ? strip.fit->leftFade : strip.fit->rightFade)->ActiveSelf(); }
};

} // namespace

TEST_F(InputColorStrip, UpToNineButtonsFitTheStripAndLongerRowsScrollWithFadedEdges) {
    // colours -> all in view, edges faded (left, right)
    struct Case {
        int colours;
        bool allInView;
        bool fadedLeft;
        bool fadedRight;
    };
    const std::vector<Case> cases = {
        {5, true, false, false}, {9, true, false, false}, {16, false, true, true}};
    for (const Case& c : cases) {
        beadloom::EventsManager::OnLevelPreload();
        for (auto* b : Buttons()) {
            scene->Destroy(b->gameObject());
        }
        Step(1);
        Load(c.colours);
        // Compares two truths, so the row of 16 passes just when some of its buttons lie outside
        // the view.
        EXPECT_EQ(ButtonsInView() == c.colours, c.allInView) << c.colours << " colours";
        EXPECT_EQ(Faded(true), c.fadedLeft) << c.colours;
        EXPECT_EQ(Faded(false), c.fadedRight) << c.colours;
        EXPECT_GE(strip.fit->RowScale(), 0.7f - 1e-4f) << "buttons stay big enough to tap";
    }
    // The scale is view width over row width, held between the minimum and 1: 1000/500 is cut to
    // 1, 1000/1250 gives 0.8, and 1000/3000 is raised to 0.7.
    EXPECT_FLOAT_EQ(beadloom::InputColorStrip::FitScale(500, 1000, 0.7f), 1.0f);
    EXPECT_FLOAT_EQ(beadloom::InputColorStrip::FitScale(1250, 1000, 0.7f), 0.8f);
    EXPECT_FLOAT_EQ(beadloom::InputColorStrip::FitScale(3000, 1000, 0.7f), 0.7f);
}

TEST_F(InputColorStrip, ADragScrollsWithoutSelectingAndTheWheelScrollsToTheEnds) {
    Load(16);
    const auto buttons = Buttons();
    beadloom::InputColor* start = buttons[5]; // not the middle one, which selected itself
    ASSERT_FALSE(start->IsSelected());
    const glm::vec2 from = ScreenOf(start->gameObject());
    const float contentBefore = strip.scroll->Content()->AnchoredPosition().x;
    // Loading made the middle button select itself, so those entries are dropped before the drag
    // is judged.
    selections.entries.clear();
    input->Drag(from, from + glm::vec2(-300, 0), 6).NextFrame();
    Step(9);
    EXPECT_LT(strip.scroll->Content()->AnchoredPosition().x, contentBefore - 100.0f) << "it scrolled";
    EXPECT_TRUE(selections.entries.empty()) << "a drag selects nothing";
    EXPECT_FALSE(start->IsSelected());

    // The wheel over the strip: away from the user shows the left end, towards it the right.
    const glm::vec2 over = ScreenOf(buttons[0]->gameObject());
    // Forty notches are meant to go past the end, where the position must stop at exactly 0.
    for (int i = 0; i < 40; ++i) {
        input->MoveTo({540, over.y}).Scroll({0, 1}).NextFrame();
        Step(1);
    }
    EXPECT_FLOAT_EQ(strip.scroll->HorizontalNormalizedPosition(), 0.0f);
    EXPECT_FALSE(Faded(true));
    EXPECT_TRUE(Faded(false));
    // The pointer still rests over the strip from the loop above, so scrolling alone is enough
    // here.
    for (int i = 0; i < 40; ++i) {
        input->Scroll({0, -1}).NextFrame();
        Step(1);
    }
    Step(1);
    EXPECT_FLOAT_EQ(strip.scroll->HorizontalNormalizedPosition(), 1.0f);
    EXPECT_TRUE(Faded(true));
    EXPECT_FALSE(Faded(false));

    // A still tap selects.
    Tap(Buttons().back()->gameObject());
    // The strip now stands at its right end, which brings the last button into view for the tap.
    EXPECT_TRUE(Buttons().back()->IsSelected());
}
