/*
 * Builds the tube out of plain shapes, in settings units, with the root at floor level. A riser
 * goes up from the mouth, a sphere hides the corner and a top leg runs forward along z. The mouth
 * carries the trigger and the Selector, which gets three route points: entry, turn and exit.
 * PipeControl is added last, since it needs the model and the selector.
 */
#include "scene/TubeBuilder.h"

#include "engine/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/PipeControl.h"
#include "gameplay/Selector.h"
#include "scene/SceneLayers.h"
#include "scene/SceneShapes.h"

namespace beadloom {

TubeParts BuildTube(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const auto& t = ctx.settings.tube;
    engine::GameObject& tube = scene.CreateGameObject("Tube");
    engine::GameObject& model = scene.CreateGameObject("TubeModel", &tube.transform());
    const float bottom = t.mouthSize.y;
    engine::GameObject& riser = scene.CreateGameObject("Riser", &model.transform());
    // The riser fills the space from the top of the mouth to the bend: with a mouth 1 high and a
    // height of 5 it is centred at 3 and is 4 long.
    riser.transform().SetLocalPosition({0, (bottom + t.height) / 2, 0});
    riser.transform().SetLocalScale({t.radius * 2, t.height - bottom, t.radius * 2});
    AddRenderer(riser, "Cylinder", t.color);
    engine::GameObject& elbow = scene.CreateGameObject("Elbow", &model.transform());
    elbow.transform().SetLocalPosition({0, t.height, 0});
    // Slightly wider than the pipes (2.1 radii against 2), so the sphere covers the joint.
    elbow.transform().SetLocalScale(glm::vec3(t.radius * 2.1f));
    AddRenderer(elbow, "Sphere", t.color);
    engine::GameObject& top = scene.CreateGameObject("TopLeg", &model.transform());
    top.transform().SetLocalPosition({0, t.height, t.reach / 2});
    // The quarter turn about x lays the upright cylinder along z; its length is still set by the y
    // scale.
    top.transform().SetLocalEulerAngles({90, 0, 0});
    top.transform().SetLocalScale({t.radius * 2, t.reach, t.radius * 2});
    AddRenderer(top, "Cylinder", t.color);

    engine::GameObject& mouthObject = scene.CreateGameObject("Mouth", &tube.transform());
    mouthObject.SetLayer(kMouthLayer);
    mouthObject.transform().SetLocalPosition({0, t.mouthSize.y / 2, 0});
    engine::GameObject& nozzle = scene.CreateGameObject("Nozzle", &mouthObject.transform());
    nozzle.transform().SetLocalScale({t.mouthSize.x, t.mouthSize.y, t.mouthSize.z});
    AddRenderer(nozzle, "Cylinder", t.color);
    auto& trigger = mouthObject.AddComponent<engine::BoxCollider>();
    trigger.SetSize(t.mouthSize);
    trigger.SetIsTrigger(true);
    auto& body = mouthObject.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the mouth follows the root instead of falling or being
    // pushed.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& selector = mouthObject.AddComponent<Selector>();
    selector.suckDelayTimer = t.suckDelay;

    auto point = [&](const char* name, glm::vec3 local) -> engine::Transform* {
        engine::GameObject& p = scene.CreateGameObject(name, &tube.transform());
        p.transform().SetLocalPosition(local);
        return &p.transform();
    };
    selector.entryPoint = point("EntryPoint", {0, t.mouthSize.y, 0});
    selector.turnPoint = point("TurnPoint", {0, t.height, 0});
    // The exit lies 0.3 beyond the end of the top leg, so beads leave outside the pipe.
    selector.exitPoint = point("ExitPoint", {0, t.height, t.reach + 0.3f});
    selector.exitParticlesSpawnLocation = selector.exitPoint;

    auto& control = tube.AddComponent<PipeControl>();
    control.horizontalThreshold = t.horizontalThreshold;
    control.verticalThreshold = t.verticalThreshold;
    control.inputLayer = 1u << kInputLayer;
    control.tubeModel = &model;
    control.selector = &selector;
    return {&control, &selector};
}

} // namespace beadloom
