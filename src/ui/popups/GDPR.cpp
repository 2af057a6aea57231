/*
 * Keeps the player's consent as a stored preference and drives the panel that asks for it.
 * Accepted tests only whether the key exists, not its value.
 */
#include "ui/popups/GDPR.h"

#include "core/AppData.h"
#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/platform/UrlOpener.h"

namespace beadloom {

void GDPR::AcceptButton() {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    // A value already stored under the key is left untouched.
    if (!prefs.HasKey(AppData::GDPRAccepted)) {
        prefs.SetString(AppData::GDPRAccepted, "true");
    }
    if (engine::GameObject* screen = GDPRScreen.Get()) {
        screen->SetActive(false);
    }
}

void GDPR::PolicyButton() {
    engine::UrlOpener::Open(privacyUrl);
}

bool GDPR::Accepted() {
    return engine::PrefsStore::Main().HasKey(AppData::GDPRAccepted);
}

void GDPRScreenCounter::OnEnable() {
    ++RunStats::popupsShown["consent"];
}

} // namespace beadloom
