/*
 * Feeds scripted and SDL-style events through an InputSystem in a test scene and checks what the
 * static Input queries report after each frame. A test first adds the system with its source, then
 * queues events, calls Step and reads Input. Pointer() folds the pointer state into one line, so
 * that whole sequences of frames can be compared. The pointer keeps its position from frame to
 * frame, so an expected dx depends on the steps before it, and the blocks of a test cannot be
 * reordered freely.
 */
#include "support/SceneTest.h"

#include "engine/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/SdlInputSource.h"

#include <SDL.h>

#include <string>
#include <vector>

using engine::Input;
using engine::InputSystem;
using engine::KeyCode;
using engine::PlatformEvent;
using engine::ScriptedInputSource;
using engine::SdlInputSource;

namespace {

// The pointer as one readable line: "down held up x,y dx touches".
std::string Pointer() {
    // The words are not exclusive: a frame with both a release and a new press reads "down held
    // up". Positions and dx are cut to whole numbers.
    const glm::vec2 p = Input::MousePosition();
    return std::string(Input::GetMouseButtonDown(0) ? "down " : "") +
           (Input::GetMouseButton(0) ? "held " : "") + (Input::GetMouseButtonUp(0) ? "up " : "") +
           std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) + " dx" +
           std::to_string(static_cast<int>(Input::PointerDeltaX())) + " t" +
           std::to_string(Input::TouchCount());
}

class InputSystem_ : public testing_support::SceneTest {
protected:
    ScriptedInputSource& Scripted() {
        // The system takes ownership of the source, but the object itself stays where it is, so
        // the reference taken before the move can still queue events.
        auto source = std::make_unique<ScriptedInputSource>(glm::vec2(540, 960));
        ScriptedInputSource& ref = *source;
        scene->AddSystem<InputSystem>(std::move(source));
        return ref;
    }

    // Runs frames and records the pointer line of each.
    std::vector<std::string> Frames(int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            Step();
            out.push_back(Pointer());
        }
        return out;
    }
};

} // namespace

TEST_F(InputSystem_, ScriptedPressDragAndReleaseAppearFrameByFrame) {
    ScriptedInputSource& input = Scripted();
    // Four frames are queued and five are run: the last one shows that the pointer rests where it
    // was let go. The first dx is 10 because the pointer starts at x = 0.
    input.MoveTo({10, 20}).NextFrame().Press({100, 200}).NextFrame().MoveTo({130, 200}).NextFrame().Release();
    EXPECT_EQ(Frames(5),
              (std::vector<std::string>{"10,20 dx10 t0", "down held 100,200 dx90 t1", "held 130,200 dx30 t1",
                                        "up 130,200 dx0 t0", "130,200 dx0 t0"}));
    EXPECT_EQ(input.PendingFrames(), 0u);
}

TEST_F(InputSystem_, PressAndReleaseWithinOneFrameAreSpreadOverTwoFrames) {
    ScriptedInputSource& input = Scripted();
    // Tap queues press and release together; the release is held back a frame, or a caller asking
    // once per frame would never see the button held.
    input.Tap({50, 60});
    EXPECT_EQ(Frames(3),
              (std::vector<std::string>{"down held 50,60 dx50 t1", "up 50,60 dx0 t0", "50,60 dx0 t0"}));

    // A release and a new press in one frame: both are seen, and the pointer stays down.
    input.Press({10, 10}).NextFrame().Release().Press({20, 10});
    EXPECT_EQ(Frames(2),
              (std::vector<std::string>{"down held 10,10 dx-40 t1", "down held up 20,10 dx10 t1"}));

    // Several taps in one frame still give one press per frame, in order.
    input.Release().NextFrame().Tap({1, 1}).Tap({2, 2});
    EXPECT_EQ(Frames(4), (std::vector<std::string>{"up 20,10 dx0 t0", "down held 1,1 dx-19 t1",
                                                   "down held up 2,2 dx1 t1", "up 2,2 dx0 t0"}));
}

TEST_F(InputSystem_, SetPointerReachesTheStateItNames) {
    ScriptedInputSource& input = Scripted();
    input.SetPointer({100, 100}, true, false);
    Step();
    EXPECT_EQ(Pointer(), "down held 100,100 dx100 t0"); // a mouse: no touch counted
    // The button is already held, so asking for held again is a plain move and reports no second
    // press.
    input.SetPointer({140, 100}, true);
    Step();
    EXPECT_EQ(Pointer(), "held 140,100 dx40 t0");
    // Moves and releases in one frame: the up is reported at the new position, with the dx of the
    // last move (150 - 140).
    input.SetPointer({150, 90}, false);
    Step();
    EXPECT_EQ(Pointer(), "up 150,90 dx10 t0");
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(InputSystem_, KeysReportDownHeldAndUp) {
    ScriptedInputSource& input = Scripted();
    input.KeyDown(KeyCode::LeftArrow).NextFrame().KeyUp(KeyCode::LeftArrow).KeyPress(KeyCode::RightArrow);
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow)); // the same-frame press shows down first
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::RightArrow));
    // Nothing new was queued: this is the second half of KeyPress, put off so that the key was
    // down for one frame.
    Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::UpArrow));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST_F(InputSystem_, PointerReferencePositionFitsTheReferenceResolutionIntoTheWindow) {
    ScriptedInputSource& input = Scripted(); // 540 x 960: half the reference
    input.MoveTo({270, 480});
    Step();
    EXPECT_FLOAT_EQ(Input::ReferenceScale(), 0.5f);
    EXPECT_EQ(Input::PointerReferencePosition(), glm::vec2(540, 960));
    input.SetScreenSize({1000, 960}); // wider than tall enough: the height decides
    input.MoveTo({500, 480});
    Step();
    // The smaller ratio wins: 1000 / 1080 is about 0.93 and 960 / 1920 is 0.5. The pointer's 500
    // then becomes 500 / 0.5 = 1000.
    EXPECT_FLOAT_EQ(Input::ReferenceScale(), 0.5f);
    EXPECT_EQ(Input::PointerReferencePosition(), glm::vec2(1000, 960));
}

TEST_F(InputSystem_, SdlSourceFollowsOneFamilyOfPointerEvents) {
    std::vector<PlatformEvent> events;
    // The explicit return type makes the lambda hand out `events` itself and not a copy. Assigning
    // to `events` before a Step sets that frame's input, and frames may run only while this local
    // is alive.
    auto source =
        std::make_unique<SdlInputSource>([&events]() -> const std::vector<PlatformEvent>& { return events; },
                                         []() { return glm::vec2(720, 1280); });
    scene->AddSystem<InputSystem>(std::move(source));
    auto ev = [](PlatformEvent::Type type, float x, float y) {
        PlatformEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = SDL_BUTTON_LEFT;
        return e;
    };
    using T = PlatformEvent::Type;

    // A mouse press reported twice (mouse and synthesised finger): one press, mouse family.
    PlatformEvent finger = ev(T::FingerDown, 15, 15);
    finger.fingerId = 7;
    events = {ev(T::MouseDown, 10, 10), finger};
    Step();
    EXPECT_EQ(Pointer(), "down held 10,10 dx10 t0");
    PlatformEvent fingerUp = ev(T::FingerUp, 15, 15);
    fingerUp.fingerId = 7;
    // Were the finger's release taken for the pointer's, the drag would end here.
    events = {ev(T::MouseMotion, 30, 10), fingerUp}; // the finger family is ignored
    Step();
    EXPECT_EQ(Pointer(), "held 30,10 dx20 t0");
    // The release carries its own position: y goes to 12 although no motion event came before it.
    events = {ev(T::MouseUp, 30, 12)};
    Step();
    EXPECT_EQ(Pointer(), "up 30,12 dx0 t0");

    // A touch screen: the first finger is the pointer; mouse events made from touches, other
    // fingers and the right button are ignored.
    PlatformEvent first = ev(T::FingerDown, 100, 100);
    first.fingerId = 1;
    PlatformEvent second = ev(T::FingerDown, 300, 300);
    second.fingerId = 2;
    PlatformEvent fake = ev(T::MouseDown, 100, 100);
    fake.fromTouch = true;
    PlatformEvent right = ev(T::MouseDown, 5, 5);
    right.button = SDL_BUTTON_RIGHT;
    // The mouse was released, so a finger may now take over the pointer. dx is 100 - 30, counted
    // from where the mouse left it.
    events = {first, fake, second, right};
    Step();
    EXPECT_EQ(Pointer(), "down held 100,100 dx70 t1");
    PlatformEvent secondMove = ev(T::FingerMotion, 350, 300);
    secondMove.fingerId = 2;
    PlatformEvent firstMove = ev(T::FingerMotion, 120, 100);
    firstMove.fingerId = 1;
    PlatformEvent secondUp = ev(T::FingerUp, 350, 300);
    secondUp.fingerId = 2;
    // Neither the second finger's release nor the mouse motion to 600,600 touches the pointer: dx
    // is 120 - 100, and the touch count stays 1.
    events = {secondMove, firstMove, secondUp, ev(T::MouseMotion, 600, 600)};
    Step();
    EXPECT_EQ(Pointer(), "held 120,100 dx20 t1");
    PlatformEvent firstUp = ev(T::FingerUp, 120, 100);
    firstUp.fingerId = 1;
    events = {firstUp};
    Step();
    EXPECT_EQ(Pointer(), "up 120,100 dx0 t0");

    // Keys: arrows map, repeats do not press again.
    PlatformEvent left;
    left.type = T::KeyDown;
    left.key = SDLK_LEFT;
    PlatformEvent repeat = left;
    repeat.repeat = true;
    events = {left};
    Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    // No KeyUp has come, so the key is still held; the repeat must not look like a new press.
    events = {repeat};
    Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    events.clear();
}

TEST_F(InputSystem_, TheMouseWheelAddsUpWithinAFrameAndLastsOneFrame) {
    std::vector<PlatformEvent> events;
    auto source =
        std::make_unique<SdlInputSource>([&events]() -> const std::vector<PlatformEvent>& { return events; },
                                         []() { return glm::vec2(720, 1280); });
    scene->AddSystem<InputSystem>(std::move(source));
    auto wheel = [](float dx, float dy, bool fromTouch = false) {
        PlatformEvent e;
        e.type = PlatformEvent::Type::MouseWheel;
        e.dx = dx;
        e.dy = dy;
        e.fromTouch = fromTouch;
        return e;
    };
    // The sum is taken per axis: x = 0 + 0 + 1, y = 1 + 2 + 0, with the 5 left out.
    events = {wheel(0, 1), wheel(0, 2), wheel(1, 0), wheel(0, 5, true)};
    Step();
    EXPECT_EQ(Input::MouseScrollDelta(), glm::vec2(1, 3)) << "a wheel made from touches is not a wheel";
    // Without this the source would be handed the same wheel events again in the next frame.
    events.clear();
    Step();
    EXPECT_EQ(Input::MouseScrollDelta(), glm::vec2(0, 0));
}

TEST_F(InputSystem_, ALetterboxedScreenTakesWindowPointsIntoItsOwnArea) {
    std::vector<PlatformEvent> events;
    // The size is read from Screen at each call, so one source follows all the window sizes set
    // below.
    scene->AddSystem<InputSystem>(std::make_unique<SdlInputSource>(
        [&events]() -> const std::vector<PlatformEvent>& { return events; },
        []() { return glm::vec2(engine::Screen::Width(), engine::Screen::Height()); }));
    // window -> the game's area and its corner
    struct Case {
        glm::ivec2 window, area, corner;
    };
    // The area keeps 720:1280 and is centred. For 1280 x 720 the width is 720 * 720 / 1280 = 405
    // and the corner (1280 - 405) / 2 = 437.5, cut to 437; for 720 x 2000 the bars are above and
    // below, (2000 - 1280) / 2 = 360 each.
    for (const Case& c :
         {Case{{1280, 720}, {405, 720}, {437, 0}}, Case{{720, 1280}, {720, 1280}, {0, 0}},
          Case{{1000, 1000}, {563, 1000}, {218, 0}}, Case{{720, 2000}, {720, 1280}, {0, 360}}}) {
        engine::Screen::SetWindowSize(c.window.x, c.window.y);
        EXPECT_EQ(glm::ivec2(engine::Screen::Width(), engine::Screen::Height()), c.area) << c.window.x;
        EXPECT_EQ(glm::ivec2(engine::Screen::OffsetX(), engine::Screen::OffsetY()), c.corner) << c.window.x;
        PlatformEvent move;
        move.type = PlatformEvent::Type::MouseMotion;
        // The event is in window points: in the first case x = 537 must come out as 100.
        move.x = static_cast<float>(c.corner.x + 100);
        move.y = static_cast<float>(c.corner.y + 50);
        events = {move};
        Step();
        EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 50)) << c.window.x;
        EXPECT_EQ(Input::ScreenSize(), glm::vec2(c.area)) << c.window.x;
    }
    // Screen is static state, so the last window's offset would otherwise carry over into later
    // tests.
    engine::Screen::SetSize(720, 1280);
}
