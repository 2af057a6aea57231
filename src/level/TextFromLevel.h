#pragma once

#include "engine/Component.h"

namespace beadloom {

// A level-number label: each time it becomes active (the first time included) it waits for the
// end of the frame, then sets the text of its own object to "LEVEL " + GameData::currentLevel,
// so a level loaded later in the same frame is the one shown. An object without a text is left
// alone.
class TextFromLevel : public engine::Component {
protected:
    void OnEnable() override;

private:
    engine::Routine SetLevelAtEndOfFrame();
};

} // namespace beadloom
