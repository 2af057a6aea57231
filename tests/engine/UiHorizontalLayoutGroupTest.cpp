/*
 * Arranges a row of child rects and compares the resulting slots with hand-computed ones. The
 * fixture builds a canvas holding one 1000 x 200 row whose layout group has fixed padding and
 * spacing; the tests add children, change settings or sibling order, then trigger layout either by
 * a forced rebuild or by stepping a frame. Positions are read back through Slot, which converts
 * from the row's y-up local space to offsets from its upper-left corner. Children must be laid out
 * before they are measured, since they are created at the row's centre.
 */
#include "support/SceneTest.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <vector>

using namespace engine;

namespace {

class HorizontalLayoutGroup_ : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        GameObject& canvas = scene->CreateGameObject("Canvas");
        canvas.AddComponent<Canvas>();
        GameObject& row = scene->CreateGameObject("Row", &canvas.transform());
        group = &row.AddComponent<HorizontalLayoutGroup>();
        rowRect = &RectTransform::Of(row);
        rowRect->Place({0.5f, 0.5f}, {1000, 200});
        // The first value insets the left edge by 20 and the third the top by 10. The zeros leave
        // the right and bottom edges flush, so a lower-right row ends exactly at x 1000 and y 200.
        group->padding = {20, 0, 10, 0};
        group->spacing = 10;
    }
    RectTransform& AddChild(glm::vec2 size) {
        GameObject& go = scene->CreateGameObject("Child", &group->transform());
        RectTransform& rt = RectTransform::Of(go);
        rt.Place({0.5f, 0.5f}, size);
        return rt;
    }
    // Left and top edges and size of a child, from the row's upper-left corner (y down).
    static glm::vec4 Slot(const RectTransform& row, const RectTransform& child) {
        const Rect rr = row.GetRect();
        const Rect r = child.GetRect();
        // The rect is relative to the child's own origin, so its local position must be added. A
        // 100 x 50 child centred at (-430, 65) gives -430 - 50 + 500 = 20 from the left and 100 -
        // (65 + 25) = 10 from the top. Rotation and scale are ignored.
        const glm::vec3 p = child.transform().LocalPosition();
        return {p.x + r.x - rr.x, rr.YMax() - (p.y + r.YMax()), r.width, r.height};
    }
    // Results follow the order of the given list, not the sibling order, so expectations stay tied
    // to particular children.
    std::vector<glm::vec4> Slots(const std::vector<RectTransform*>& children) const {
        std::vector<glm::vec4> out;
        for (const RectTransform* c : children) {
            out.push_back(Slot(*rowRect, *c));
        }
        return out;
    }

    HorizontalLayoutGroup* group = nullptr;
    RectTransform* rowRect = nullptr;
};

} // namespace

TEST_F(HorizontalLayoutGroup_, LinesChildrenUpByPaddingSpacingAndAlignment) {
    std::vector<RectTransform*> c = {&AddChild({100, 50}), &AddChild({200, 80}), &AddChild({100, 50})};
    struct Case {
        const char* name;
        ChildAlignment alignment;
        bool controlWidth, controlHeight, fit;
        std::vector<glm::vec4> expected;
        float rowWidth;
    };
    // Each x is the previous one plus width plus spacing: 20, 20 + 100 + 10 = 130, 130 + 200 + 10
    // = 340. Controlled widths share what spacing leaves: (980 - 20) / 3 = 320. The fitted width
    // is 20 + 400 + 20 = 440.
    const Case cases[] = {
        {"upper left",
         ChildAlignment::UpperLeft,
         false,
         false,
         false,
         {{20, 10, 100, 50}, {130, 10, 200, 80}, {340, 10, 100, 50}},
         1000},
        // Padded box 980 x 190 from (20, 10); the row of 420 starts 280 further in.
        {"middle centre",
         ChildAlignment::MiddleCenter,
         false,
         false,
         false,
         {{300, 80, 100, 50}, {410, 65, 200, 80}, {620, 80, 100, 50}},
         1000},
        {"lower right",
         ChildAlignment::LowerRight,
         false,
         false,
         false,
         {{580, 150, 100, 50}, {690, 120, 200, 80}, {900, 150, 100, 50}},
         1000},
        {"controls sizes",
         ChildAlignment::UpperLeft,
         true,
         true,
         false,
         {{20, 10, 320, 190}, {350, 10, 320, 190}, {680, 10, 320, 190}},
         1000},
        {"fits its width to the children",
         ChildAlignment::UpperLeft,
         false,
         false,
         true,
         {{20, 10, 100, 50}, {130, 10, 200, 80}, {340, 10, 100, 50}},
         440},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        rowRect->SetSizeDelta({1000, 200});
        for (RectTransform* child : c) {
            // Sizes have to be restored because the size-controlling case overwrites them.
            // Otherwise the fitting case would start from three 320-wide children and come out at
            // 20 + 960 + 20 = 1000 instead of 440.
            child->Place({0.5f, 0.5f}, child == c[1] ? glm::vec2(200, 80) : glm::vec2(100, 50));
        }
        group->childAlignment = k.alignment;
        group->controlChildWidth = k.controlWidth;
        group->controlChildHeight = k.controlHeight;
        group->fitWidthToChildren = k.fit;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rowRect);
        EXPECT_EQ(Slots(c), k.expected);
        EXPECT_FLOAT_EQ(rowRect->Size().x, k.rowWidth);
    }
}

TEST_F(HorizontalLayoutGroup_, ForcedRebuildPlacesNewChildrenAtOnceAndSkipsLeavingOnes) {
    std::vector<RectTransform*> c = {&AddChild({100, 50}), &AddChild({100, 50})};
    Step();
    // Built mid-frame: without a rebuild the new child would sit at the row's centre until the
    // next layout pass.
    c.push_back(&AddChild({100, 50}));
    c[0]->gameObject().SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rowRect);
    // The inactive first child takes neither a slot nor spacing, so the second starts at the
    // padding and the new one follows at 20 + 100 + 10 = 130.
    EXPECT_EQ(Slot(*rowRect, *c[1]), glm::vec4(20, 10, 100, 50));
    EXPECT_EQ(Slot(*rowRect, *c[2]), glm::vec4(130, 10, 100, 50));

    scene->Destroy(c[1]->gameObject()); // deferred: still a child until the end of the frame
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rowRect);
    EXPECT_EQ(Slot(*rowRect, *c[2]), glm::vec4(20, 10, 100, 50));
}

TEST_F(HorizontalLayoutGroup_, EveryLayoutPassArrangesTheRow) {
    // This test never forces a rebuild: the slots have to come from the layout done while a frame
    // is stepped with the event system present.
    scene->AddSystem<EventSystem>(*scene);
    RectTransform& a = AddChild({100, 50});
    RectTransform& b = AddChild({100, 50});
    Step();
    EXPECT_EQ(Slot(*rowRect, a), glm::vec4(20, 10, 100, 50));
    EXPECT_EQ(Slot(*rowRect, b), glm::vec4(130, 10, 100, 50));
    // Slots follow sibling order, so moving b to the front swaps the two positions at the next
    // step, with no explicit request for a rebuild.
    b.transform().SetAsFirstSibling();
    Step();
    EXPECT_EQ(Slot(*rowRect, b), glm::vec4(20, 10, 100, 50));
    EXPECT_EQ(Slot(*rowRect, a), glm::vec4(130, 10, 100, 50));
}
