/*
 * Builds canvases of plain images, plays a pointer over them and checks which objects are hit and
 * how buttons, toggles and other handlers respond. The fixture's pointer state is the only input:
 * the event system fetches it through a callback, so a test changes it and then steps the scene
 * one frame for it to take effect. Ray casts can also be asked for directly, without a frame.
 * Within a test the steps build on one another, since the selection, the enabled flags and the
 * pointer's held state carry over.
 */
#include "support/SceneTest.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Records pointer downs that reach it (like a palette button that reacts to presses).
class PressRecorder : public Component, public PointerHandler {
public:
    // Asks for pointer downs only.
    PressRecorder() : PointerHandler(kDown) {}
    // The hit object may be a child of this one, since a press climbs from the object under the
    // pointer to its ancestors. It can be null, so it is tested before its name is read.
    void OnPointerDown(PointerEventData& data) override {
        ++downs;
        hit = data.hitObject != nullptr ? data.hitObject->Name() : "";
    }
    int downs = 0;
    std::string hit;
};

// A 1080 x 1920 screen, so canvas units are pixels: canvas (x, y) is screen (540 + x, 960 - y).
class EventSystem_ : public testing_support::SceneTest {
protected:
    // The base goes first, as the lines after it need the scene. The system belongs to the scene;
    // the fixture just keeps a pointer to it.
    void SetUp() override {
        SceneTest::SetUp();
        events = &scene->AddSystem<EventSystem>(*scene);
        events->SetScreenSize({1080, 1920});
        // Captures the fixture, so later changes to the pointer state are seen without setting the
        // source again.
        events->SetPointerSource([this] { return pointer; });
    }

    GameObject& MakeCanvas(const char* name, int sortOrder) {
        GameObject& go = scene->CreateGameObject(name);
        go.AddComponent<Canvas>().sortOrder = sortOrder;
        return go;
    }
    // An image centred at canvas point `at`.
    Image& MakeImage(const char* name, GameObject& parent, glm::vec2 at, glm::vec2 size) {
        // The image is anchored to its parent's centre, so for a nested image the point is
        // relative to the parent, not to the canvas. Among siblings, one made later is in front.
        GameObject& go = scene->CreateGameObject(name, &parent.transform());
        Image& image = go.AddComponent<Image>();
        RectTransform::Of(go).Place({0.5f, 0.5f}, size, at);
        return image;
    }
    // Screen y grows downwards, canvas y upwards: canvas (0, 300) becomes screen (540, 660).
    static glm::vec2 Screen(glm::vec2 canvas) { return {540 + canvas.x, 960 - canvas.y}; }

    std::vector<std::string> HitNames(glm::vec2 canvasPoint) {
        std::vector<std::string> names;
        for (const RaycastResult& r : events->RaycastAll(Screen(canvasPoint))) {
            names.push_back(r.gameObject->Name());
        }
        return names;
    }

    // One frame each.
    void Down(glm::vec2 at) {
        // The press is cleared after its frame but the button stays held, so a following Move is a
        // drag and not a second press.
        pointer = {true, true, false, Screen(at)};
        Step();
        pointer.down = false;
    }
    void Move(glm::vec2 at) {
        pointer.position = Screen(at);
        Step();
    }
    void Up(glm::vec2 at) {
        // Ends the hold and reports the release for one frame only; left set, it would be seen
        // again on the next step.
        pointer = {false, false, true, Screen(at)};
        Step();
        pointer.up = false;
    }

    EventSystem* events = nullptr;
    PointerState pointer;
};

} // namespace

TEST_F(EventSystem_, RaycastAllListsHitsFrontToBackBySortOrderThenDrawOrder) {
    GameObject& back = MakeCanvas("Back", 0);
    MakeImage("Background", back, {0, 0}, {1080, 1920});
    Image& button = MakeImage("Button", back, {0, 0}, {300, 100});
    MakeImage("Icon", button.gameObject(), {0, 0}, {50, 50});
    GameObject& front = MakeCanvas("Front", 1);
    MakeImage("Popup", front, {0, 0}, {600, 600});

    // At the centre all four overlap. At x = 100 the icon, 25 to each side, is missed, and at x =
    // 400 the popup, 300 to each side, is missed as well.
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Popup", "Icon", "Button", "Background"}));
    EXPECT_EQ(HitNames({100, 0}), (std::vector<std::string>{"Popup", "Button", "Background"}));
    EXPECT_EQ(HitNames({400, 0}), (std::vector<std::string>{"Background"}));

    front.GetComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Icon", "Button", "Background", "Popup"}));
    front.GetComponent<Canvas>()->sortOrder = 0; // equal orders: later in the hierarchy is in front
    EXPECT_EQ(HitNames({0, 0}).front(), "Popup");

    // Canvas groups that let ray casts through, targets switched off, hidden or disabled parts.
    CanvasGroup& group = front.AddComponent<CanvasGroup>();
    // The popup drops out of the list while the canvas behind it is still hit. A disabled group
    // has no say, so the popup comes back with the next check.
    group.blocksRaycasts = false;
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Icon", "Button", "Background"}));
    group.SetEnabled(false);
    EXPECT_EQ(HitNames({0, 0}).size(), 4u);
    // A disabled canvas takes all its graphics out of the ray cast, leaving the three of the other
    // one.
    front.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitNames({0, 0}).size(), 3u);
    button.gameObject().transform().GetChild(0)->gameObject().GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Button", "Background"}));
    button.SetEnabled(false); // a disabled graphic is not hit; its children still are
    button.gameObject().transform().GetChild(0)->gameObject().GetComponent<Image>()->raycastTarget = true;
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Icon", "Background"}));
    // Unlike disabling the graphic, switching the object off takes its children with it.
    button.gameObject().SetActive(false);
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Background"}));
}

TEST_F(EventSystem_, HitTestsFollowScaleRotationAndTheCanvasScale) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    Image& square = MakeImage("Square", canvas, {0, 0}, {200, 200});
    // The square reaches 100 units from its centre. At half scale it reaches 50, so 95 misses and
    // 45 hits.
    EXPECT_EQ(HitNames({95, 95}).size(), 1u);
    square.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(HitNames({95, 95}).size(), 0u);
    EXPECT_EQ(HitNames({45, 45}).size(), 1u);
    square.transform().SetLocalScale({1, 1, 1});
    // Turned by 45 degrees, its corners lie on the axes at 100 * 1.414 = 141, so (0, 135) is
    // inside. The point (95, 95) is 134 from the centre, beyond the sides at 100.
    square.transform().SetLocalEulerAngles({0, 0, 45});
    EXPECT_EQ(HitNames({95, 95}).size(), 0u); // a corner of the unturned square
    EXPECT_EQ(HitNames({0, 135}).size(), 1u); // inside the turned one's top corner
    square.transform().SetLocalEulerAngles({0, 0, 0});

    // A 540 x 960 screen shows the same canvas at half scale.
    events->SetScreenSize({540, 960});
    // The centre is now (270, 480) and the square reaches 50 screen pixels, so 45 hits and 55
    // misses.
    EXPECT_EQ(events->RaycastAll({270 + 45, 480 - 45}).size(), 1u);
    EXPECT_EQ(events->RaycastAll({270 + 55, 480}).size(), 0u);
}

TEST_F(EventSystem_, ButtonClicksOnlyWhenReleasedOverItself) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    Image& image = MakeImage("Button", canvas, {0, 0}, {300, 100});
    MakeImage("Label", image.gameObject(), {0, 0}, {100, 40}); // hits on the label reach the button
    Button& button = image.gameObject().AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    struct Case {
        const char* name;
        glm::vec2 down, via, up;
        int clicks;
    };
    // The button covers 150 by 50 units to each side, so y = 300 is well off it. A click depends
    // on where the press and the release land, not on the way between. The last case is pressed
    // beside the label and released on it: the hit objects differ, yet both lead to the same
    // button.
    const Case cases[] = {
        {"press and release on it", {0, 0}, {10, 0}, {20, 0}, 1},
        {"released outside", {0, 0}, {0, 0}, {0, 300}, 0},
        {"pressed outside, released on it", {0, 300}, {0, 300}, {0, 0}, 0},
        {"out and back in before release", {100, 0}, {0, 300}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        Down(c.down);
        Move(c.via);
        Up(c.up);
        EXPECT_EQ(clicks, c.clicks);
    }

    // Non-interactable (itself, or through a canvas group): hit, dimmed, no click.
    button.SetInteractable(false);
    // The dimming shows at once, with no frame stepped since the call.
    EXPECT_FLOAT_EQ(image.DrawColor(1.0f).a, 0.5f);
    clicks = 0;
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(clicks, 0);
    // The label and the button are still hit, so a disabled button keeps covering what lies behind
    // it.
    EXPECT_EQ(HitNames({0, 0}).size(), 2u);
    button.SetInteractable(true);
    CanvasGroup& group = canvas.AddComponent<CanvasGroup>();
    // A group on the canvas reaches the button below it, though the button's own flag is on again.
    group.interactable = false;
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(image.DrawColor(1.0f).a, 0.5f);
    group.interactable = true;
    // The group's flag is a plain field, so a frame is stepped before the tint is read again.
    Step();
    EXPECT_FLOAT_EQ(image.DrawColor(1.0f).a, 1.0f);
}

TEST_F(EventSystem_, PressFeedbackTintsOrScalesWhileHeldOverTheButton) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    Image& image = MakeImage("Button", canvas, {0, 0}, {300, 100});
    image.color = {1, 0, 0, 1};
    Button& button = image.gameObject().AddComponent<Button>();
    Down({0, 0});
    // The pressed tint multiplies the image's colour: red 1 becomes 0.78, while green and blue
    // stay 0 and alpha stays 1.
    EXPECT_EQ(image.DrawColor(1.0f), Color(0.78f, 0, 0, 1));
    EXPECT_EQ(image.color, Color(1, 0, 0, 1)); // the game's colour is left alone
    // Still held, but no longer over the button, so the feedback ends before the release.
    Move({0, 300});
    EXPECT_EQ(image.DrawColor(1.0f), Color(1, 0, 0, 1));
    Up({0, 300});

    button.transition = Selectable::Transition::Scale;
    Down({0, 0});
    // The shrinking lives in a draw scale of its own; the transform's scale, which game code may
    // be setting, does not change.
    EXPECT_FLOAT_EQ(RectTransform::Of(image.gameObject()).DrawScale(), 0.92f);
    EXPECT_EQ(image.transform().LocalScale(), glm::vec3(1.0f));
    Up({0, 0});
    EXPECT_FLOAT_EQ(RectTransform::Of(image.gameObject()).DrawScale(), 1.0f);
}

TEST_F(EventSystem_, PressesReachHandlersOnTheHitObjectOrItsAncestors) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    Image& tile = MakeImage("Tile", canvas, {0, 0}, {300, 300});
    MakeImage("ImagePixel", tile.gameObject(), {0, 0}, {20, 20});
    PressRecorder& recorder = tile.gameObject().AddComponent<PressRecorder>();
    // The small image is in front and takes the hit, but has no handler, so the press goes up to
    // the tile. With the recorder disabled the same press is not counted.
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(recorder.downs, 1);
    EXPECT_EQ(recorder.hit, "ImagePixel");
    recorder.SetEnabled(false);
    Down({0, 0});
    Up({0, 0});
    EXPECT_EQ(recorder.downs, 1);
}

TEST_F(EventSystem_, TogglesFlipOnClickAndPressesKeepTheSelectedObject) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    MakeImage("Background", canvas, {0, 0}, {1080, 1920});
    Image& box = MakeImage("Sound", canvas, {0, 200}, {100, 100});
    Image& check = MakeImage("Check", box.gameObject(), {0, 0}, {60, 60});
    Toggle& toggle = box.gameObject().AddComponent<Toggle>();
    // From here the toggle switches the checkmark's graphic on and off with its own state.
    toggle.SetCheckmark(&check);
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Button& button = MakeImage("Play", canvas, {0, -200}, {200, 100}).gameObject().AddComponent<Button>();

    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.Enabled());
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);

    // The press selects and the release flips: the selection is already there while the toggle has
    // yet to change.
    Down({0, 200});
    EXPECT_EQ(events->CurrentSelectedGameObject(), &toggle.gameObject()); // selected on the press
    Up({0, 200});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
    // The point is 20 units right of and above the box's centre, within the checkmark's 30. With
    // that graphic disabled, the box itself takes the hit.
    Down({20, 220}); // on the (hidden) checkmark's place: still the toggle
    Up({20, 220});
    EXPECT_TRUE(toggle.IsOn());
    EXPECT_TRUE(check.Enabled());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    // The silent setter flips the state without a call, and setting false again is no change, so
    // only the last line adds an entry.
    toggle.SetIsOnWithoutNotify(false);
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{false, true, true}));

    Down({0, -200});
    EXPECT_EQ(events->CurrentSelectedGameObject(), &button.gameObject());
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Up({0, -200});
    EXPECT_EQ(events->CurrentSelectedGameObject(), &button.gameObject()); // kept after the release
    // The background fills the screen and takes the press, which is not the same as pressing on
    // nothing.
    Down({300, 600}); // the background is not selectable: the selection is cleared
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    Up({300, 600});

    button.SetInteractable(false);
    Down({0, -200}); // a non-interactable control does not select itself
    EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
    Up({0, -200});

    // The background was made first, so it is child 0. Destruction waits for the end of the frame,
    // hence the step before the next press, which then lands on nothing.
    scene->Destroy(canvas.transform().GetChild(0)->gameObject()); // the background
    Step();
    Down({300, 600});
    EXPECT_FALSE(events->IsPointerOverGameObject());
    Up({300, 600});
}

TEST_F(EventSystem_, WorldSpaceCanvasesAreHitThroughTheCameraBehindOverlayCanvases) {
    // A 1000 x 1000 unit board shown as 10 x 10 world units, 10 units in front of the camera.
    GameObject& board = MakeCanvas("Board", 100);
    board.GetComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform::Of(board).SetSizeDelta({1000, 1000});
    board.transform().SetPosition({0, 0, 10});
    board.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    // Its centre is 250 * 0.01 = 2.5 units right and up, and its side is 1 unit, so it covers 2 to
    // 3 both ways.
    MakeImage("ImagePixel", board, {250, 250}, {100, 100}); // world (2.5, 2.5, 10)
    GameObject& hud = MakeCanvas("Hud", 0);
    MakeImage("Coins", hud, {0, 0}, {1080, 1920});

    // Without a camera (and no scene camera) world-space canvases are not ray cast.
    EXPECT_EQ(HitNames({0, 0}), (std::vector<std::string>{"Coins"}));

    const Camera camera = Camera::LookingAt({0, 0, 0}, {0, 0, 1});
    events->SetCamera(camera);
    // The projection is given the same screen size as the event system; with another size the
    // point would miss the image.
    const glm::vec3 onScreen = camera.WorldToScreenPoint({2.5f, 2.5f, 10}, {1080, 1920});
    std::vector<std::string> names;
    for (const RaycastResult& r : events->RaycastAll({onScreen.x, onScreen.y})) {
        names.push_back(r.gameObject->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Coins", "ImagePixel"}));
    // A height of 1.5 is below the image's lower edge at 2, so just the overlay is hit.
    const glm::vec3 beside = camera.WorldToScreenPoint({2.5f, 1.5f, 10}, {1080, 1920}); // below the pixel
    EXPECT_EQ(events->RaycastAll({beside.x, beside.y}).size(), 1u);
}
