#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace engine {
class GameObject;
}

namespace beadloom {

// The consent panel's buttons. Accepting stores the string "true" under the key named by
// AppData::GDPRAccepted (only when it is not stored yet) and hides `GDPRScreen`; the policy
// button opens `privacyUrl` in the system browser (an empty or non-web URL is refused with a
// warning). Counts each time the panel shows in RunStats::popupsShown["consent"].
class GDPR : public engine::Component {
public:
    // --- Set with the scene ---
    engine::Handle<engine::GameObject> GDPRScreen;
    std::string privacyUrl;

    void AcceptButton();
    void PolicyButton();
    // Whether the consent is stored.
    static bool Accepted();
};

// Sits on the consent panel itself and counts its showings.
class GDPRScreenCounter : public engine::Component {
protected:
    void OnEnable() override;
};

} // namespace beadloom
