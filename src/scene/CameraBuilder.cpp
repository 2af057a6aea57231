/*
 * Creates the camera and light objects, copies their settings over and returns pointers to the two
 * components for the rest of the scene setup.
 */
#include "scene/CameraBuilder.h"

#include "engine/Scene.h"
#include "engine/render/SceneCamera.h"
#include "engine/render/SceneLight.h"

namespace beadloom {

CameraParts BuildCameraAndLight(const SceneContext& ctx) {
    const MainSceneSettings& s = ctx.settings;
    CameraParts parts;
    engine::GameObject& cameraObject = ctx.scene.CreateGameObject("Main Camera");
    cameraObject.transform().SetPosition(s.camera.position);
    // Comes after SetPosition because the rotation towards a point depends on where the camera
    // stands.
    cameraObject.transform().LookAt(s.camera.lookAt);
    parts.camera = &cameraObject.AddComponent<engine::SceneCamera>();
    parts.camera->fieldOfView = s.camera.fieldOfView;
    parts.camera->backgroundColor = s.camera.background;

    engine::GameObject& lightObject = ctx.scene.CreateGameObject("Directional Light");
    // A directional light shines the same way everywhere, so only its rotation is set.
    lightObject.transform().SetEulerAngles(s.light.eulerAngles);
    parts.light = &lightObject.AddComponent<engine::SceneLight>();
    parts.light->intensity = s.light.intensity;
    parts.light->ambient = s.light.ambient;
    return parts;
}

} // namespace beadloom
