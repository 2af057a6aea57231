#include "support/SceneTest.h"

#include <string>
#include <vector>

using engine::Component;
using engine::Routine;

namespace {

std::vector<std::string> g_order;

class Probe : public Component {
public:
    Routine Waits() {
        co_await engine::FixedStep{};
        g_order.push_back("routine fixed step");
        co_await engine::NextFrame{};
        g_order.push_back("routine next frame");
        co_await engine::EndOfFrame{};
        g_order.push_back("routine end of frame");
    }

protected:
    void Start() override { g_order.push_back("Start"); }
    void FixedUpdate() override { g_order.push_back("FixedUpdate"); }
    void Update() override { g_order.push_back("Update"); }
    void LateUpdate() override { g_order.push_back("LateUpdate"); }
    void OnDestroy() override { g_order.push_back("OnDestroy"); }
};

class ProbeSystem : public engine::SceneSystem {
public:
    void FixedStep(float dt) override {
        g_order.push_back("physics step " + std::to_string(dt).substr(0, 4));
    }
    void AfterFixedStep() override { g_order.push_back("trigger reports"); }
    void SampleInput() override { g_order.push_back("input"); }
    void Render() override { g_order.push_back("render"); }
    void EndFrame() override { g_order.push_back("end frame"); }
};

using Scene_ = testing_support::SceneTest;

} // namespace

TEST_F(Scene_, RunsAFrameInItsFixedOrder) {
    g_order.clear(); // other tests of this file leave their probes' calls in it
    scene->AddSystem<ProbeSystem>();
    Probe& p = scene->CreateGameObject("P").AddComponent<Probe>();
    p.StartRoutine(p.Waits());
    scene->RunFrame(0.02); // exactly one fixed step; Start comes after it, so no FixedUpdate yet
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"routine fixed step", "physics step 0.02", "trigger reports", "input",
                                        "Start", "Update", "LateUpdate", "render", "end frame"}));
    g_order.clear();
    scene->Destroy(p.gameObject());
    scene->RunFrame(0.02);
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"FixedUpdate", "physics step 0.02", "trigger reports", "input",
                                        "Update", "routine next frame", "LateUpdate", "render",
                                        "routine end of frame", "OnDestroy", "end frame"}));
}

TEST_F(Scene_, FixedStepsFollowTheAccumulatedTime) {
    scene->AddSystem<ProbeSystem>();
    auto count = [&] {
        return std::count_if(g_order.begin(), g_order.end(),
                             [](const std::string& s) { return s.rfind("physics", 0) == 0; });
    };
    g_order.clear();
    Step(60, 1.0 / 60.0); // one second: 50 steps
    EXPECT_EQ(count(), 50);
    g_order.clear();
    scene->RunFrame(1.0); // a long frame is cut to 0.1 s: 5 steps
    EXPECT_EQ(count(), 5);
    EXPECT_NEAR(engine::Time::DeltaTime(), 0.1f, 1e-6f);
}

TEST_F(Scene_, TransformsKeepWorldPoseWhenReparented) {
    engine::GameObject& parent = scene->CreateGameObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    engine::GameObject& child = scene->CreateGameObject("Child");
    child.transform().SetPosition({10, 0, 5});
    child.transform().SetParent(&parent.transform(), true);
    const glm::vec3 p = child.transform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    EXPECT_NEAR(child.transform().LocalScale().x, 0.5f, 1e-5);
    // Rotating the parent carries the child; keeping local values moves it.
    parent.transform().SetEulerAngles({0, 0, 0});
    // The child sat 5 units along world +z, i.e. 2.5 local units along the parent's -x
    // (a 90 degree turn about y carries +z onto +x); unrotated, that is world x = 10 - 5.
    EXPECT_NEAR(child.transform().Position().x, 5, 1e-3);
    EXPECT_NEAR(child.transform().Position().z, 0, 1e-3);
    engine::GameObject& other = scene->CreateGameObject("Other");
    child.transform().SetParent(&other.transform(), false);
    EXPECT_EQ(child.transform().GetSiblingIndex(), 0);
    // Euler angles round trip in z, x, y order.
    const glm::vec3 e(10, 20, 30);
    const glm::vec3 back = engine::Transform::QuatToEuler(engine::Transform::EulerToQuat(e));
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 20, 1e-3);
    EXPECT_NEAR(back.z, 30, 1e-3);
}
