/*
 * Pins down the order in which the engine calls components as objects are created, switched on and
 * off, stepped and destroyed. A recording component appends each callback to one global list, and
 * the main test runs a table of small scenarios and compares that list with the expected sequence.
 * Scenarios add their own markers to the list to show what happened before or after a given call.
 * Two further tests cover handles to destroyed objects and lookups through the hierarchy.
 */
#include "support/SceneTest.h"

#include <functional>
#include <string>
#include <vector>

using engine::Component;
using engine::GameObject;

namespace {

// Global so that every recorder, whichever object it sits on, writes into one sequence. It has to
// be cleared before each scenario.
std::vector<std::string> g_calls;

// Records every life-cycle callback as "<object>.<callback>".
class Recorder : public Component {
public:
    // Runs inside Awake, after the callback is recorded. Adding a component to an active object
    // awakens it at once, so this can be set in time only while Awake is held back.
    std::function<void(Recorder&)> onAwake;

protected:
    void Awake() override {
        Log("Awake");
        if (onAwake) {
            onAwake(*this);
        }
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

private:
    void Log(const char* what) { g_calls.push_back(gameObject().Name() + "." + what); }
};

using Component_ = testing_support::SceneTest;

} // namespace

TEST_F(Component_, LifeCycleFollowsActivationDestructionAndFrames) {
    struct Case {
        const char* name;
        std::function<void(engine::Scene&, std::function<void()>)> run; // arg: step one frame
        std::vector<std::string> expected;
    };
    // Half of the 0.02-second fixed step: one frame runs no FixedUpdate, and the second frame
    // completes a step.
    const double noFixed = 0.01; // a frame too short for a fixed step
    const std::vector<Case> cases = {
        {"added to an active object, then one frame",
         [](engine::Scene& s, auto step) {
             s.CreateGameObject("A").AddComponent<Recorder>();
             step();
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
        {"added to an inactive object: nothing until activated",
         [](engine::Scene& s, auto step) {
             GameObject& a = s.CreateGameObject("A");
             a.SetActive(false);
             a.AddComponent<Recorder>();
             step();
             // The marker shows that the frame stepped while inactive recorded nothing; all that
             // follows it comes from the activation.
             g_calls.push_back("--");
             a.SetActive(true);
         },
         {"--", "A.Awake", "A.OnEnable"}},
        {"disabled component: Awake only, OnEnable when enabled, Start before its first Update",
         [](engine::Scene& s, auto step) {
             auto& r = s.CreateGameObject("A").AddComponent<Recorder>();
             // Awake and OnEnable have already run when the component was added, so OnDisable is
             // recorded here. Start is still pending and stays so through the disabled frame.
             r.SetEnabled(false);
             step();
             r.SetEnabled(true);
             step();
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
        {"deactivate and reactivate: no second Awake or Start",
         [](engine::Scene& s, auto step) {
             GameObject& a = s.CreateGameObject("A");
             a.AddComponent<Recorder>();
             step();
             // Both switches take effect immediately, without a frame in between, and only the
             // enable pair is repeated.
             a.SetActive(false);
             a.SetActive(true);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable"}},
        {"deactivating a parent disables the child, parent first",
         [](engine::Scene& s, auto) {
             GameObject& p = s.CreateGameObject("P");
             p.AddComponent<Recorder>();
             s.CreateGameObject("C", &p.transform()).AddComponent<Recorder>();
             p.SetActive(false);
         },
         {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable"}},
        {"destroy is deferred to the end of the frame and reaches children",
         [](engine::Scene& s, auto step) {
             GameObject& p = s.CreateGameObject("P");
             p.AddComponent<Recorder>();
             s.CreateGameObject("C", &p.transform()).AddComponent<Recorder>();
             // Drops the Awake and OnEnable calls made while building, leaving only what follows
             // the destroy request.
             g_calls.clear();
             s.Destroy(p);
             // Coming first in the expected list, this shows that the request itself calls
             // nothing. Both objects then still get a full frame, including their first Start,
             // before they are disabled and destroyed.
             g_calls.push_back("queued");
             step();
         },
         {"queued", "P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
          "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
        {"an object that was never active is destroyed silently",
         [](engine::Scene& s, auto step) {
             GameObject& a = s.CreateGameObject("A");
             a.SetActive(false);
             a.AddComponent<Recorder>();
             // Never having been awakened, the component receives neither OnDisable nor OnDestroy,
             // so the expected list is empty.
             s.Destroy(a);
             step();
         },
         {}},
        {"destroying a component alone",
         [](engine::Scene& s, auto step) {
             auto& r = s.CreateGameObject("A").AddComponent<Recorder>();
             step();
             g_calls.clear();
             // Only the component is passed here, not its object; it still gets its updates in the
             // coming frame.
             s.Destroy(r);
             step();
         },
         // the second 0.01 s frame completes a 0.02 s fixed step
         {"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"a construction scope delays Awake until the hierarchy is complete",
         [](engine::Scene& s, auto) {
             // The scope ends with the lambda, after the "built" marker is pushed, and that is
             // when the delayed callbacks run.
             engine::Scene::ConstructionScope scope(s);
             GameObject& p = s.CreateGameObject("P");
             // The child is created further down, so Awake can see it only if it was truly
             // delayed. Each object then gets Awake and OnEnable together before the next object's
             // turn.
             p.AddComponent<Recorder>().onAwake = [](Recorder& r) {
                 g_calls.push_back(r.gameObject().GetComponentInChildren<Recorder>(true) != nullptr &&
                                           r.transform().ChildCount() == 1
                                       ? "child present"
                                       : "child missing");
             };
             s.CreateGameObject("C", &p.transform()).AddComponent<Recorder>();
             g_calls.push_back("built");
         },
         {"built", "P.Awake", "child present", "P.OnEnable", "C.Awake", "C.OnEnable"}},
    };
    for (const Case& c : cases) {
        // Engine time is static and outlives a scene. Resetting it gives every case the same
        // starting clock, on which the number of fixed steps depends.
        engine::Time::ResetForTests();
        auto s = std::make_unique<engine::Scene>("Case");
        g_calls.clear();
        // The step function refers to the local scene, which is valid because the scenario
        // finishes before the scene is released.
        c.run(*s, [&] { s->RunFrame(noFixed); });
        EXPECT_EQ(g_calls, c.expected) << c.name;
        // Destroyed after the comparison, so callbacks from tearing down the scene cannot disturb
        // this result, and the next case clears the list.
        s.reset();
    }
}

TEST_F(Component_, HandlesTellLiveObjectsFromDestroyedOnes) {
    GameObject& a = scene->CreateGameObject("A");
    auto& r = a.AddComponent<Recorder>();
    engine::Handle<GameObject> ha(a);
    engine::Handle<Recorder> hr(r);
    // A handle to a derived component converts to a handle of its base and follows the same
    // object, so both go dead together.
    engine::Handle<Component> hc = hr;
    EXPECT_TRUE(ha.IsAlive());
    EXPECT_EQ(hc.Get(), &r);
    scene->Destroy(a);
    EXPECT_TRUE(ha.IsAlive()) << "destruction waits for the end of the frame";
    Step();
    EXPECT_FALSE(ha.IsAlive());
    EXPECT_FALSE(hr.IsAlive());
    EXPECT_EQ(hc.Get(), nullptr);
    // A new object that reuses the slot is not mistaken for the old one.
    GameObject& b = scene->CreateGameObject("B");
    EXPECT_FALSE(ha.IsAlive());
    EXPECT_TRUE(engine::Handle<GameObject>(b).IsAlive());
}

TEST_F(Component_, FindsComponentsAndObjectsInTheHierarchy) {
    GameObject& root = scene->CreateGameObject("Root");
    GameObject& tube = scene->CreateGameObject("Tube", &root.transform());
    GameObject& mouth = scene->CreateGameObject("Mouth", &tube.transform());
    auto& r = mouth.AddComponent<Recorder>();
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &r);
    // The search upwards begins with the object itself: the recorder sits on the mouth, not on a
    // parent.
    EXPECT_EQ(mouth.GetComponentInParent<Recorder>(), &r);
    // A path given to a transform is relative to it and leaves out its own name, whereas the scene
    // expects the path from the root object or a bare name at any depth.
    EXPECT_EQ(root.transform().Find("Tube/Mouth"), &mouth.transform());
    EXPECT_EQ(scene->Find("Root/Tube/Mouth"), &mouth);
    EXPECT_EQ(scene->Find("Mouth"), &mouth);
    // The mouth's own flag is untouched, but an inactive parent is enough to hide it from lookups
    // unless inactive objects are asked for.
    tube.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &r);
    EXPECT_EQ(scene->Find("Mouth"), nullptr);
    EXPECT_EQ(scene->FindObjectsOfType<Recorder>(true).size(), 1u);
}
