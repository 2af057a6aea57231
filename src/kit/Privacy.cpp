/*
 * Turns the tracking consent into the privacy flags of the mediation and social SDKs and into a
 * privacy string, and reads the GDPR values from the shared preferences on each call.
 */
#include "kit/Privacy.h"

#include "kit/KitServices.h"
#include "kit/TidewellLogger.h"

namespace Quillon {

std::string Privacy::TCString() {
    return KitServices::Preferences()->GetString("IABTCF_TCString", "");
}

int Privacy::IS_GDPR_APPLICABLE() {
    return KitServices::Preferences()->GetInt("IABTCF_gdprApplies", 0);
}

void Privacy::PrepareSettings(const AttAuthorizationStatus& consentStatus) {
    // Any status other than Authorized counts as no consent.
    HAS_ATT_CONSENT = consentStatus == AttAuthorizationStatus::Authorized;
    const auto mediation = KitServices::Mediation();
    mediation->SetHasUserConsent(HAS_ATT_CONSENT);
    mediation->SetDoNotSell(!HAS_ATT_CONSENT);
    mediation->SetIsAgeRestrictedUser(false);
    if (HAS_ATT_CONSENT) {
        KitServices::Social()->SetDataProcessingOptions({}, 0, 0);
    } else {
        KitServices::Social()->SetDataProcessingOptions({"LDU"}, 0, 0);
    }
    // Gives "1YNN" with consent and "1YYN" without; the third character is the opposite of the
    // consent, like the do-not-sell flag.
    CCPA_STRING = std::string("1Y") + (HAS_ATT_CONSENT ? "N" : "Y") + "N";
    TidewellLogger::Debug("Is GDPR applicable?: {}", IS_GDPR_APPLICABLE());
    TidewellLogger::Debug("GDPR string: {}", TCString());
    TidewellLogger::Debug("Privacy string: {}", CCPA_STRING);
}

void Privacy::ResetForTests() {
    CCPA_STRING.clear();
    HAS_ATT_CONSENT = true;
}

} // namespace Quillon
