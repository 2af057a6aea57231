#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace beadloom {

// Shows `panel` while the player's progress cannot be saved (the preferences store is read-only,
// could not be opened, or holds changes that failed to write) and hides it once writes work
// again. Polls the store's lock-free flag once per frame; the panel never takes input.
class SaveNotice : public engine::Component {
public:
    engine::Handle<engine::GameObject> panel;

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool failing);
    bool _shown = false;
};

} // namespace beadloom
