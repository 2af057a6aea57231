#pragma once

#include <string>

namespace Quillon {

enum class AttAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The privacy strings ad partners need: the consent tool's strings from the platform's shared
// preferences, and the US privacy string set by PrepareSettings. Main thread.
class Privacy {
public:
    static inline std::string CCPA_STRING;
    static inline bool HAS_ATT_CONSENT = true;

    // Read at each call: "IABTCF_TCString" ("" when absent) and "IABTCF_gdprApplies" (0).
    static std::string TCString();
    static int IS_GDPR_APPLICABLE();

    // Consent preparation for a tracking-authorization status: the mediation SDK's consent flags,
    // the social SDK's data-processing options and CCPA_STRING ("1YNN" with consent, else "1YYN").
    static void PrepareSettings(const AttAuthorizationStatus& consentStatus);

    // Does nothing on this platform.
    static void OpenAppSettings() {}

    static void ResetForTests();
};

} // namespace Quillon
