#include "engine/ui/UiModel.h"

#include "engine/render/Mesh.h"
#include "engine/ui/UiMesh.h"
#include "support/SceneTest.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

class UiModelTest : public testing_support::SceneTest {};

} // namespace

// Only the faces towards the viewer are drawn, scaled so the bounding sphere fills `fill` of the
// rect: a unit cube seen face on covers one face, turned 45 degrees about its up axis two faces'
// projection, and it follows the rotation of its spin object.
TEST_F(UiModelTest, DrawsTheFrontFacesScaledToTheRect) {
    auto& model = scene->CreateGameObject("Model").AddComponent<engine::UiModel>();
    engine::GameObject& spin = scene->CreateGameObject("Spin");
    const engine::Rect rect{0.0f, 0.0f, 100.0f, 100.0f};
    engine::UiMesh mesh;
    model.Populate(mesh, rect, 1.0f);
    EXPECT_TRUE(mesh.Empty()) << "no mesh, nothing drawn";

    model.mesh = engine::Mesh::Cube();
    model.fill = 0.9f;
    const double side = 100.0 * 0.9 * 0.5 / (std::sqrt(3.0) / 2.0); // the cube's edge on the screen
    model.Populate(mesh, rect, 1.0f);
    EXPECT_NEAR(mesh.Area(), side * side, 1.0);
    EXPECT_EQ(mesh.Indices().size(), 6u) << "one face of two triangles";

    model.spin = &spin;
    spin.transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    mesh.Clear();
    model.Populate(mesh, rect, 1.0f);
    EXPECT_NEAR(mesh.Area(), side * side * std::sqrt(2.0), 1.0);
    EXPECT_EQ(mesh.Indices().size(), 12u);
}
