/*
 * Checks that beads leaving the tube paint the picture's pixels of the selected colour, and what
 * becomes of beads and pixels when the selection changes or a level preload arrives while beads
 * are under way. The tests build a picture, select a colour, then raise OnPixelPaint by hand or
 * send a floor bead through the tube, and step the scene. Results are read from Painted(), from
 * GameData::unpaintedPixelsGenerated and from the recorded event lines. A pixel leaves that list
 * when a bead is assigned to it, which can be long before the bead lands.
 */
#include "GameplayRig.h"

#include <algorithm>

namespace {

using namespace gameplay_rig;

class PixelPainter : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        MakeBeadPool(8);
        MakeTube();
        MakePainter();
        Step(1);
    }
    // Cells 0..12 with red at 3, 7 and 12 and blue elsewhere.
    std::vector<bl::ImagePixel*> RedAt3And7And12() {
        std::vector<std::string> cells(13, "0000ffff");
        cells[3] = cells[7] = cells[12] = "ff0000ff";
        return MakePixels(cells);
    }
    // Separates assignment from painting: a pixel missing from the list may still be unpainted
    // because its bead is flying.
    static bool Unassigned(const bl::ImagePixel* p) {
        const auto& list = bl::GameData::unpaintedPixelsGenerated;
        return std::find(list.begin(), list.end(), p) != list.end();
    }
};

} // namespace

TEST_F(PixelPainter, PaintsAColoursPixelsInPictureOrderWhicheverBeadArrivesFirst) {
    const auto px = RedAt3And7And12();
    Select(kRed);
    EXPECT_EQ(painter->PixelsToPaintCount(), 3u);

    // The first bead to leave the tube is far away; the second one starts right by pixel 7.
    bl::PelletMove& far = BeadLeavingTube(kRed, {0, 0, -200});
    // Starts 0.1 units from pixel 7, so it can land within two steps while the first bead, 200
    // units out, cannot.
    bl::PelletMove& near = BeadLeavingTube(kRed, px[7]->transform().Position() + glm::vec3(0, 0, -0.1f));
    bl::EventsManager::OnPixelPaint(far);
    EXPECT_FALSE(Unassigned(px[3])) << "taken when the bead leaves the tube";
    EXPECT_TRUE(Unassigned(px[7]));
    bl::EventsManager::OnPixelPaint(near);
    EXPECT_FALSE(Unassigned(px[7]));

    Step(2);
    EXPECT_TRUE(px[7]->Painted());
    EXPECT_FALSE(px[3]->Painted()) << "the far bead is still flying";
    Step(60 * 12);
    EXPECT_TRUE(px[3]->Painted());
    EXPECT_FALSE(px[12]->Painted());

    bl::PelletMove& third = BeadLeavingTube(kRed, {0, 0, 0});
    bl::EventsManager::OnPixelPaint(third);
    StepSeconds(3);
    for (size_t k = 0; k < px.size(); ++k) {
        EXPECT_EQ(px[k]->Painted(), k == 3 || k == 7 || k == 12) << "pixel " << k;
    }
    // Thirteen cells less the three red ones leaves the ten blue.
    EXPECT_EQ(bl::GameData::unpaintedPixelsGenerated.size(), 10u);
}

TEST_F(PixelPainter, TheLastBeadRaisesColorCompletedBeforePixelPaintedZero) {
    RedAt3And7And12();
    Select(kRed);
    for (int i = 0; i < 3; ++i) {
        bl::EventsManager::OnPixelPaint(BeadLeavingTube(kRed, {0, 3, 2}));
    }
    // Particle lines and the PixelPaint lines raised by the loop above are filtered out, leaving
    // only what the requests set off. No step runs before the comparison, so these events do not
    // wait for a bead to land.
    std::vector<std::string> painterLines;
    for (const auto& l : events.lines) {
        if (l.rfind("Particle", 0) != 0 && l != "PixelPaint") {
            painterLines.push_back(l);
        }
    }
    const std::vector<std::string> expected = {"PixelPainted 2", "PixelPainted 1", "ColorCompleted",
                                               "Haptic Light", "PixelPainted 0"};
    EXPECT_EQ(painterLines, expected);
}

TEST_F(PixelPainter, BeadsOfADeselectedColourDropAtTheExitAndAreOfferedAgain) {
    const auto px = RedAt3And7And12();
    Select(kRed);
    bl::PelletMove& bead = FloorBead(kRed, {0, 0, 0});
    GetSucked(bead);
    Step(10);
    ASSERT_NE(bead.transform().Parent(), nullptr) << "still in the tube";
    Select(kBlue);
    StepSeconds(2);
    EXPECT_FALSE(bead.IsMoving()) << "released at the exit";
    EXPECT_EQ(bead.transform().Parent(), nullptr);
    EXPECT_FALSE(bead.GetComponent<engine::Rigidbody>()->IsKinematic());
    EXPECT_TRUE(bead.Setup()->IsSet()) << "back on the floor, not in the pool";
    // A pixel is taken only when a bead leaves the tube with its colour still selected, so the
    // drop has nothing to give back.
    EXPECT_TRUE(Unassigned(px[3]) && Unassigned(px[7]) && Unassigned(px[12]));
    EXPECT_EQ(events.Count("PixelPainted 2"), 0u);

    Select(kRed);
    EXPECT_EQ(painter->PixelsToPaintCount(), 3u);
    GetSucked(bead);
    StepSeconds(8);
    EXPECT_TRUE(px[3]->Painted());
    EXPECT_EQ(events.Count("PixelPainted 2"), 1u);
}

TEST_F(PixelPainter, APreloadWhileBeadsAreInFlightLeavesThePixelsUnpaintedAndTheBeadsPooled) {
    const auto px = RedAt3And7And12();
    Select(kRed);
    bl::PelletMove& flying = BeadLeavingTube(kRed, {0, 0, -100});
    bl::EventsManager::OnPixelPaint(flying);
    bl::PelletMove& inTube = FloorBead(kRed, {0, 0, 0});
    GetSucked(inTube);
    Step(2);
    // The two beads are at different stages, one flying to its pixel and one still parented to the
    // tube, and the preload has to recover both.
    ASSERT_TRUE(flying.IsMoving());
    ASSERT_EQ(inTube.transform().Parent(), entryPoint);

    bl::EventsManager::OnLevelPreload();
    EXPECT_FALSE(flying.IsMoving());
    EXPECT_FALSE(inTube.IsMoving());
    EXPECT_EQ(beadPool->IdleCount(), 8u);
    EXPECT_EQ(inTube.transform().Parent(), nullptr) << "not left hanging in the tube";
    EXPECT_TRUE(inTube.Setup()->model->GetComponent<engine::MeshRenderer>()->visible);
    // Gives a flight that had not been cancelled time to land and paint.
    StepSeconds(15);
    for (const bl::ImagePixel* p : px) {
        EXPECT_FALSE(p->Painted());
    }
    EXPECT_EQ(events.Count("PixelPaint"), 1u) << "only the one raised by the test";
}
