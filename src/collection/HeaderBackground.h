#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Image;
class SwipeMenu;
} // namespace engine

namespace beadloom {

// The background of a category header: shown (alpha 1) only while its menu is the target menu.
// `headerIndex` is the header's position in the header strip (menu headerIndex + 1 is its page).
class HeaderBackground : public engine::Component {
public:
    engine::Handle<engine::SwipeMenu> menuScript;
    int headerIndex = 0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetAlpha(float alpha);
    engine::UiEvent<int>::ListenerId _listener = 0;
};

} // namespace beadloom
