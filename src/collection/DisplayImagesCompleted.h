#pragma once

#include "engine/Component.h"

#include <memory>
#include <string>

namespace beadloom {

class PlayerCollection;

// The overall share of completed pictures, "12.50%" (two decimals), computed at the end of the
// frame in which it was created, became active or SetText was called.
class DisplayImagesCompleted : public engine::Component {
public:
    std::shared_ptr<PlayerCollection> playerCollection;

    void SetText();
    static std::string Format(int completed, int total);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Recompute();
};

} // namespace beadloom
