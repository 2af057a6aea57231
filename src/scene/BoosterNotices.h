#pragma once

#include "core/BoosterType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

class Selector;
class UIFunctionality;
class UIUpdates;

// Hands the booster notices to the parts of the game that act on them but cannot see the
// economy (the mouth) or are wired by the scene (the win screen and the claims), while it is
// active: SPEED to the mouth, INCOME to the win screen's labels and the claims' awards.
class BoosterNotices : public engine::Component {
public:
    engine::Handle<Selector> mouth;
    engine::Handle<UIUpdates> updates;
    engine::Handle<UIFunctionality> functionality;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Activated(BoosterType type);
    void Deactivated(BoosterType type);
};

} // namespace beadloom
