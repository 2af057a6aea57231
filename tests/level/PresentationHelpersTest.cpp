// The small scene behaviours that dress a level: TextFromLevel, RandomEmoji, AnimationManager,
// DestroyAfterSeconds, DestroyOnLevelPreload, GameImageLayerChanger.
#include "level/AnimationManager.h"
#include "level/DestroyAfterSeconds.h"
#include "level/DestroyOnLevelPreload.h"
#include "level/GameImageLayerChanger.h"
#include "level/RandomEmoji.h"
#include "level/TextFromLevel.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "support/GameTest.h"

#include "engine/Handle.h"
#include "engine/tween/Animator.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <set>
#include <string>

using beadloom::EventsManager;
using beadloom::GameData;

namespace {

// Runs a function in Update and another in LateUpdate: something that happens earlier or later
// in a frame.
class FrameHook : public engine::Component {
public:
    // Either function may stay unset. Calling an empty std::function throws, hence the test before
    // each call.
    std::function<void()> update;
    std::function<void()> lateUpdate;

protected:
    void Update() override {
        if (update) {
            update();
        }
    }
    void LateUpdate() override {
        if (lateUpdate) {
            lateUpdate();
        }
    }
};

using PresentationHelpers = testing_support::GameTest;

TEST_F(PresentationHelpers, LevelLabelShowsTheLevelLoadedLaterInTheFrameItWasShown) {
    GameData::currentLevel = 3;
    engine::GameObject& label = scene->CreateGameObject("Label");
    auto& text = label.AddComponent<engine::Text>();
    label.AddComponent<beadloom::TextFromLevel>();
    Step();
    EXPECT_EQ(text.text, "LEVEL 3");

    // Hiding the label first makes the hook's SetActive(true) a real showing in the next frame.
    label.SetActive(false);
    // Within one Step the label is shown in Update while the level is still 3, and LateUpdate then
    // sets it to 12. A label that read the level just once, at the moment it was shown, would keep
    // "LEVEL 3".
    auto& hook = scene->CreateGameObject("Flow").AddComponent<FrameHook>();
    hook.update = [&] { label.SetActive(true); };
    hook.lateUpdate = [&] { GameData::currentLevel = 12; }; // the level changes after the label shows
    Step();
    EXPECT_EQ(text.text, "LEVEL 12");
}

TEST_F(PresentationHelpers, RandomEmojiNeverShowsTheLastOfSeveral) {
    struct Case {
        int entries;
        std::set<int> allowed;
    };
    // With several entries the last index is left out, so three entries allow 0 and 1, and two
    // allow just 0. A single entry is both first and last and must still be shown.
    for (const Case& c : {Case{3, {0, 1}}, Case{2, {0}}, Case{1, {0}}}) {
        engine::GameObject& go = scene->CreateGameObject("Emoji");
        auto& image = go.AddComponent<engine::Image>();
        // The object is inactive while the component is added and its list filled, so the first
        // showing already finds the emojis in place.
        go.SetActive(false);
        auto& emoji = go.AddComponent<beadloom::RandomEmoji>();
        for (int i = 0; i < c.entries; ++i) {
            emoji.emojis.push_back(engine::Sprite{});
            // The sprites are otherwise identical; x carries the index so that the image can be
            // matched to the reported choice.
            emoji.emojis.back().pixelRect.x = static_cast<float>(i);
        }
        std::set<int> seen;
        // Enough showings for the set of seen indices to be complete: with two equally likely
        // entries, missing one in 60 independent draws has a chance of 1 in 2^59.
        for (int shown = 0; shown < 60; ++shown) {
            go.SetActive(true);
            seen.insert(emoji.Shown());
            EXPECT_EQ(image.sprite.pixelRect.x, static_cast<float>(emoji.Shown()));
            go.SetActive(false);
        }
        EXPECT_EQ(seen, c.allowed) << c.entries << " entries";
    }
}

TEST_F(PresentationHelpers, AnimationManagerReplaysTheNamedStateOfItsChildsAnimator) {
    engine::GameObject& root = scene->CreateGameObject("Root");
    engine::GameObject& child = scene->CreateGameObject("Child", &root.transform());
    auto& animator = child.AddComponent<engine::Animator>();
    int pops = 0;
    animator.AddState("Idle", [] { return engine::TweenHandle{}; });
    animator.AddState("Pop", [&] {
        ++pops;
        return engine::Tweens::Delay(1.0f);
    });
    // The manager sits on the parent and the animator on the child, so the manager has to search
    // below its own object.
    auto& manager = root.AddComponent<beadloom::AnimationManager>();
    Step();
    manager.PlayAnimation("Pop");
    StepSeconds(0.5);
    // The first one-second delay is half done here. A second run of the state's function and an
    // elapsed time near 0 show a restart; a tween left running would read about 0.5.
    manager.PlayAnimation("Pop"); // from its start again
    EXPECT_EQ(animator.CurrentState(), "Pop");
    EXPECT_EQ(pops, 2);
    EXPECT_LT(animator.CurrentTween().Elapsed(), 0.1f);
}

TEST_F(PresentationHelpers, DestroyAfterSecondsCountsDownFrameTime) {
    // Handles are used because the objects are destroyed during the test; a handle can still be
    // asked whether its object lives, where a plain pointer would dangle.
    engine::Handle<engine::GameObject> now(&scene->CreateGameObject("Now"));
    now.Get()->AddComponent<beadloom::DestroyAfterSeconds>().lifeTime = 0.0f;
    engine::Handle<engine::GameObject> later(&scene->CreateGameObject("Later"));
    later.Get()->AddComponent<beadloom::DestroyAfterSeconds>().lifeTime = 0.5f;
    Step();
    EXPECT_FALSE(now.IsAlive()); // in its first frame
    // One frame of 1/60 s plus 0.45 s is about 0.467 s, short of the 0.5 s lifetime; the further
    // 0.1 s passes it.
    StepSeconds(0.45);
    EXPECT_TRUE(later.IsAlive());
    StepSeconds(0.1);
    EXPECT_FALSE(later.IsAlive());
}

TEST_F(PresentationHelpers, LevelObjectsSurviveAWinAndGoAtTheNextLoad) {
    // Both load events must remove the object, so each gets a new parent and child. The child has
    // no component of its own and goes with its parent.
    for (void (*load)() : {&EventsManager::OnLevelPreload, &EventsManager::OnLevelPreloadFromCollection}) {
        engine::GameObject& parent = scene->CreateGameObject("OfThisLevel");
        engine::Handle<engine::GameObject> object(&parent);
        engine::Handle<engine::GameObject> child(&scene->CreateGameObject("Child", &parent.transform()));
        parent.AddComponent<beadloom::DestroyOnLevelPreload>();
        Step();
        EventsManager::OnLevelWon();
        Step();
        EXPECT_TRUE(object.IsAlive());
        // The objects are checked after a further Step, so removal may wait for the frame and need
        // not happen inside the event call.
        load();
        Step();
        EXPECT_FALSE(object.IsAlive());
        EXPECT_FALSE(child.IsAlive());
    }
}

TEST_F(PresentationHelpers, LayerChangerRaisesItsCanvasForTheWinOnly) {
    engine::GameObject& go = scene->CreateGameObject("Overlay");
    auto& canvas = go.AddComponent<engine::Canvas>();
    auto& changer = go.AddComponent<beadloom::GameImageLayerChanger>();
    changer.originalLayer = 1;
    changer.layerToChange = 5;
    canvas.sortOrder = 1;
    // No Step separates the event from the check: the sort order must change within the event call
    // itself.
    EventsManager::OnLevelWon();
    EXPECT_EQ(canvas.sortOrder, 5);
    EventsManager::OnLevelPreload();
    EXPECT_EQ(canvas.sortOrder, 1);
    // An inactive changer must ignore the win, so the order stays at 1 and does not rise to 5.
    go.SetActive(false); // not listening while inactive
    EventsManager::OnLevelWon();
    EXPECT_EQ(canvas.sortOrder, 1);
}

} // namespace
