#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace beadloom {

// The in-level header until the screens arrive: "Level N" and the progress bar's fill, kept up to
// date from LevelPostLoad and LevelProgress.
class LevelHud : public engine::Component {
public:
    engine::Handle<engine::Text> levelLabel;
    engine::Handle<engine::Image> progressFill;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LevelPostLoad();
    void LevelProgress(float progress);
};

} // namespace beadloom
