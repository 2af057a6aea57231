/*
 * Checks the drag that moves the suction tube over the floor. Scripted pointer events pass through
 * the input and UI systems, and floor points are turned into screen points by the camera, so tests
 * can speak in floor units. A press starts the drag and the suction, later pointer positions move
 * the tube by the same floor distance within its limits, and a release ends both. Level events and
 * GameData::gameStarted decide whether a press counts at all: winning locks the tube, preload
 * unlocks and resets it.
 */
#include "gameplay/PipeControl.h"
#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/Selector.h"

#include "support/GameTest.h"

// Collider.h declares its constructor inline over Bullet types it only forward-declares.
#include <btBulletCollisionCommon.h>

#include <glm/geometric.hpp>

namespace bl = beadloom;

namespace {

// The tube's inputLayer is a bit mask, so layer 8 is passed as 1u << 8; the floor gets the plain
// number.
constexpr int kInputLayer = 8;

// A tube over a floor on the input layer, seen by the main camera looking straight down; the
// screen is 1080 x 1920, so canvas units are screen pixels.
class PipeControl : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::vec2(1080, 1920));
        input = source.get();
        scene->AddSystem<engine::InputSystem>(std::move(source));
        ui = &scene->AddSystem<engine::EventSystem>(*scene);
        engine::Screen::SetSize(1080, 1920);
        engine::GameObject& cameraObject = scene->CreateGameObject("Main Camera");
        cameraObject.transform().SetPosition({0, 30, 0});
        // The view runs straight down, so +z is given as the up direction; the usual +y would be
        // parallel to the view and leave the camera's roll undefined.
        cameraObject.transform().LookAt({0, 0, 0}, {0, 0, 1});
        camera = &cameraObject.AddComponent<engine::SceneCamera>();

        engine::GameObject& floor = scene->CreateGameObject("Floor");
        floor.SetLayer(kInputLayer);
        // The box is one unit high and centred at -0.5, so its top lies at y = 0, the height S()
        // uses for its points.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>().SetSize({60, 1, 60});

        engine::GameObject& tube = scene->CreateGameObject("Tube");
        // The tube stays inactive while its limits, mask, model and mouth are filled in, and is
        // switched on only when they are complete.
        tube.SetActive(false);
        model = &scene->CreateGameObject("Model", &tube.transform());
        model->AddComponent<engine::MeshRenderer>();
        scene->CreateGameObject("Ring", &model->transform()).AddComponent<engine::MeshRenderer>();
        engine::GameObject& mouthObject = scene->CreateGameObject("Mouth", &tube.transform());
        mouthObject.AddComponent<engine::MeshRenderer>();
        mouth = &mouthObject.AddComponent<bl::Selector>();
        pipe = &tube.AddComponent<bl::PipeControl>();
        pipe->horizontalThreshold = 3;
        pipe->verticalThreshold = 4;
        pipe->inputLayer = 1u << kInputLayer;
        pipe->tubeModel = model;
        pipe->selector = mouth;
        tube.SetActive(true);

        bl::EventsManager::OnLevelPreload(); // unlocks the tube
        // Presses are ignored until the game has started, so tests would see no drag without this.
        bl::GameData::gameStarted = true;
        Step(1);
    }

    // The screen point over a floor point.
    glm::vec2 S(float x, float z) const {
        const glm::vec3 p = camera->WorldToScreenPoint({x, 0, z});
        return {p.x, p.y};
    }
    glm::vec3 TubeAt() const { return pipe->transform().Position(); }
    // A UI image of the given name centred at a screen point.
    void MakeImage(const char* name, glm::vec2 screen, glm::vec2 size) {
        engine::GameObject& canvas = scene->CreateGameObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        engine::GameObject& go = scene->CreateGameObject(name, &canvas.transform());
        go.AddComponent<engine::Image>();
        // Turns a screen point, measured from the top left with y down, into an offset from the
        // canvas centre with y up: (540, 960) becomes (0, 0).
        engine::RectTransform::Of(go).Place({0.5f, 0.5f}, size, {screen.x - 540, 960 - screen.y});
    }
    // Press at a floor point, then move to each of the points, one frame each.
    void Drag(glm::vec2 from, std::vector<glm::vec2> to) {
        // The script is filled first and Step then consumes it, one NextFrame per stepped frame.
        // The press has a frame to itself, so the first move already has a starting point to be
        // measured from.
        input->Press(S(from.x, from.y)).NextFrame();
        Step(1);
        for (glm::vec2 p : to) {
            input->MoveTo(S(p.x, p.y)).NextFrame();
            Step(1);
        }
    }
    void Release() {
        input->Release().NextFrame();
        Step(1);
    }

    engine::ScriptedInputSource* input = nullptr;
    engine::EventSystem* ui = nullptr;
    engine::SceneCamera* camera = nullptr;
    engine::GameObject* model = nullptr;
    bl::Selector* mouth = nullptr;
    bl::PipeControl* pipe = nullptr;
};

// The expected values are floor points that went through the screen projection, so a thousandth of
// a unit is allowed for rounding.
void ExpectAt(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

} // namespace

TEST_F(PipeControl, TheTubeFollowsTheDragOneToOneWithSuctionUntilRelease) {
    input->Press(S(1, 1)).NextFrame();
    Step(1);
    EXPECT_TRUE(mouth->Suck()) << "suction starts on the press frame";
    // The press is at (1, 1) and the tube at the origin: it must not jump to the finger.
    ExpectAt(TubeAt(), {0, 0, 0});
    input->MoveTo(S(2.5f, 0)).NextFrame();
    Step(1);
    // Only the finger's movement counts: from (1, 1) to (2.5, 0) is 1.5 in x and -1 in z.
    ExpectAt(TubeAt(), {1.5f, 0, -1});
    Release();
    EXPECT_FALSE(mouth->Suck());
    EXPECT_FALSE(pipe->VacuumOn());
    // The pointer moves on with no finger down, which must leave the tube where it was released.
    input->MoveTo(S(-5, -5)).NextFrame();
    Step(2);
    ExpectAt(TubeAt(), {1.5f, 0, -1});
}

TEST_F(PipeControl, TheTubeIsHeldInsideItsLimitsAndComesBackAtOnce) {
    const struct {
        const char* name;
        glm::vec2 pushTo;     // from (0, 0)
        glm::vec2 thenBackTo; // one unit back
        glm::vec3 atLimit;
        glm::vec3 afterBack;
    } cases[] = {
        {"right", {10, 0}, {9, 0}, {3, 0, 0}, {2, 0, 0}},
        {"left", {-10, 0}, {-9, 0}, {-3, 0, 0}, {-2, 0, 0}},
        {"forward", {0, 10}, {0, 9}, {0, 0, 4}, {0, 0, 3}},
        {"back", {0, -10}, {0, -9}, {0, 0, -4}, {0, 0, -3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the tube back at the origin, so each direction starts from the same place.
        bl::EventsManager::OnLevelPreload();
        Drag({0, 0}, {c.pushTo});
        ExpectAt(TubeAt(), c.atLimit);
        input->MoveTo(S(c.thenBackTo.x, c.thenBackTo.y)).NextFrame();
        Step(1);
        // The distance pushed beyond the limit is not stored up. Pushed to x = 10 the tube stops
        // at 3, and one unit back takes it to 2 at once, although the finger at 9 is still far
        // outside.
        ExpectAt(TubeAt(), c.afterBack);
        Release();
    }
}

TEST_F(PipeControl, ThePressDecidesWhetherTheInterfaceBlocksTheDrag) {
    const glm::vec2 button = S(-2, -2);
    MakeImage("PaletteButton", button, {200, 200});

    // Pressed on a button: no move, no suction, not even once the finger reaches open floor.
    input->Press(button).NextFrame();
    Step(1);
    // Two moves are scripted here, so two frames are stepped below to play them both.
    input->MoveTo(S(2, 2)).NextFrame().MoveTo(S(3, 3)).NextFrame();
    Step(2);
    EXPECT_FALSE(mouth->Suck());
    ExpectAt(TubeAt(), {0, 0, 0});
    Release();

    // Pressed on open floor: passing over the button keeps the drag and the suction.
    Drag({0, 0}, {{-1, -1}, {-2, -2}});
    EXPECT_TRUE(mouth->Suck());
    ExpectAt(TubeAt(), {-2, 0, -2});
    Release();
}

TEST_F(PipeControl, ADragMayBeginOnTheStartScreen) {
    MakeImage("StartScreen", {540, 960}, {1080, 1920});
    // The image covers the full screen, so wherever the pointer is it lies over StartScreen; that
    // image must not count as blocking interface.
    EXPECT_FALSE(pipe->IsPointerOverUIElement());
    Drag({0, 0}, {{1, 2}});
    EXPECT_TRUE(mouth->Suck());
    ExpectAt(TubeAt(), {1, 0, 2});
}

TEST_F(PipeControl, TheTubeAlwaysFacesAPointAhead) {
    Drag({0, 0}, {{3, 0}});
    // Gives the tube one more frame at its final place before its direction is read.
    Step(1);
    const glm::vec3 forward = pipe->transform().Forward();
    // The tube is at (3, 0, 0), so this direction fits a target at (0, 0, 20): moved to the right,
    // the tube turns slightly left.
    const glm::vec3 expected = glm::normalize(glm::vec3(-3, 0, 20));
    EXPECT_NEAR(glm::dot(forward, expected), 1.0f, 1e-5f);
    EXPECT_LT(forward.x, 0.0f);
}

TEST_F(PipeControl, AWonLevelLocksAndHidesTheTubeUntilTheNextLevelIsPrepared) {
    Drag({0, 0}, {{2, 1}});
    bl::EventsManager::OnLevelWon();
    EXPECT_FALSE(model->ActiveSelf());
    EXPECT_FALSE(mouth->gameObject().ActiveSelf());
    // The finger is still down from the drag above, so this shows that winning stops a drag
    // already under way; the new press below shows that no other can begin.
    input->MoveTo(S(0, 3)).NextFrame();
    Step(1);
    ExpectAt(TubeAt(), {2, 0, 1});
    Release();
    Drag({0, 0}, {{1, 0}});
    ExpectAt(TubeAt(), {2, 0, 1});
    Release();

    bl::EventsManager::OnLevelPreload();
    EXPECT_TRUE(pipe->CanMove());
    EXPECT_TRUE(model->ActiveSelf());
    EXPECT_TRUE(mouth->gameObject().ActiveSelf());
    EXPECT_FALSE(mouth->Suck());
    // Preload also resets place and rotation, so the next level does not start from (2, 0, 1).
    ExpectAt(TubeAt(), {0, 0, 0});
    EXPECT_EQ(pipe->transform().LocalEulerAngles(), glm::vec3(0.0f));
}

TEST_F(PipeControl, AFingerAlreadyDownWhenTheLevelStartsDragsAtOnce) {
    bl::GameData::gameStarted = false;
    input->Press(S(1, 1)).NextFrame();
    Step(1);
    EXPECT_FALSE(pipe->VacuumOn()) << "not started: the press is not seen";
    // The level start picks up the finger that is already held, since its press was ignored while
    // the game had not started.
    bl::EventsManager::OnLevelStart();
    EXPECT_TRUE(pipe->VacuumOn());
    bl::GameData::gameStarted = true;
    input->MoveTo(S(2, 1)).NextFrame();
    Step(1);
    // The finger goes from (1, 1) to (2, 1) and the tube moves one unit, so the drag is measured
    // from where the finger rested at the level start.
    ExpectAt(TubeAt(), {1, 0, 0});
    EXPECT_TRUE(mouth->Suck());
}

TEST_F(PipeControl, ALevelStartWithTheFingerUpBeginsNoDrag) {
    // The pointer rests over the floor where the last finger was lifted.
    input->Press(S(1, 1)).NextFrame();
    Step(1);
    Release();
    ASSERT_FALSE(pipe->VacuumOn());
    bl::GameData::gameStarted = false;
    bl::EventsManager::OnLevelPreload();
    bl::EventsManager::OnLevelStart();
    EXPECT_FALSE(pipe->VacuumOn()) << "no finger is down";
    // The tap that starts play, held still elsewhere: the start gate runs after the tube.
    input->Press(S(-2, 2)).NextFrame();
    Step(1);
    bl::GameData::gameStarted = true;
    for (int i = 0; i < 3; ++i) {
        input->NextFrame();
        Step(1);
    }
    // The finger went down at (-2, 2) while the pointer had last rested at (1, 1). A drag measured
    // from that old point would have shifted the tube by (-3, 0, 1).
    ExpectAt(TubeAt(), {0, 0, 0});
}

TEST_F(PipeControl, SelectingAColourTintsTheTubeAndTheMouth) {
    const engine::Color green{0.2f, 0.8f, 0.3f, 1.0f};
    bl::EventsManager::OnColorSelected(green);
    // The search covers the model's children too, so the ring must take the tint along with the
    // tube body.
    for (engine::MeshRenderer* look : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        EXPECT_EQ(look->GetColor(), green);
    }
    // The mouth takes the same red, green and blue but an alpha of 0.5, where the tube keeps the
    // selected colour's alpha of 1.
    EXPECT_EQ(mouth->GetComponent<engine::MeshRenderer>()->GetColor(), engine::Color(0.2f, 0.8f, 0.3f, 0.5f));
    EXPECT_TRUE(engine::Input::MultiTouchEnabled() == false);
}
