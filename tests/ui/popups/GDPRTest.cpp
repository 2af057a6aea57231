// The consent panel: accept stores the flag once, the policy opens only web addresses.

#include "ui/popups/GDPR.h"
#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/platform/RecordingUrlOpener.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "support/GameTest.h"
#include "ui/popups/PopupsTemplates.h"

#include <memory>

using namespace beadloom;

namespace {

class Consent : public testing_support::GameTest {
protected:
    // The scope lives until the return, so the panel is fully assembled, with its visibility
    // applied, before construction ends.
    GDPR& Build(bool visible) {
        engine::Scene::ConstructionScope building(*scene);
        engine::GameObject& canvas = scene->CreateGameObject("Canvas");
        return PopupsTemplates::BuildConsentPanel(*scene, canvas.transform(), PopupsLook{}, visible);
    }
    // The name must exist under ConsentPanel/Card and carry a Button, because the lookup results
    // are dereferenced without a test.
    static engine::Button& ButtonNamed(GDPR& gdpr, const char* name) {
        return *gdpr.transform()
                    .Find(std::string("ConsentPanel/Card/") + name)
                    ->gameObject()
                    .GetComponent<engine::Button>();
    }
};

TEST_F(Consent, AcceptingTwiceStoresOnceAndHidesThePanel) {
    GDPR& gdpr = Build(true);
    EXPECT_TRUE(gdpr.GDPRScreen.Get()->ActiveSelf());
    // Building the panel visible already counts as one showing; no scene step is needed first.
    EXPECT_EQ(RunStats::popupsShown["consent"], 1);
    ButtonNamed(gdpr, "AcceptButton").onClick.Invoke();
    EXPECT_EQ(engine::PrefsStore::Main().GetString("gdprAccepted", ""), "true");
    EXPECT_FALSE(gdpr.GDPRScreen.Get()->ActiveSelf());
    // A second accept (the panel shown again) leaves the stored value alone.
    engine::PrefsStore::Main().SetString("gdprAccepted", "true, first");
    // Only the object is switched back on, so the second click reaches the same component. The
    // marker text differs from the plain "true" an accept writes, which makes a repeated write
    // visible below.
    gdpr.GDPRScreen.Get()->SetActive(true);
    ButtonNamed(gdpr, "AcceptButton").onClick.Invoke();
    EXPECT_EQ(engine::PrefsStore::Main().GetString("gdprAccepted", ""), "true, first");
    EXPECT_FALSE(gdpr.GDPRScreen.Get()->ActiveSelf());
}

TEST_F(Consent, ThePolicyOpensOnlyAWebAddress) {
    auto opener = std::make_shared<engine::RecordingUrlOpener>();
    // The test keeps its own shared pointer to the recorder, so it can read the addresses that the
    // panel's click passes to the opener.
    engine::UrlOpener::SetBackend(opener);
    GDPR& gdpr = Build(false);
    EXPECT_EQ(RunStats::popupsShown["consent"], 0) << "built hidden";
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"https://www.example.com/privacy", true},
                 {"HTTP://example.com/p", true},
                 {"", false},
                 {"file:///etc/passwd", false},
                 {"mailto:privacy@example.com", false},
                 {"https://example.com/a b", false}};
    for (const auto& c : cases) {
        opener->opened.clear();
        gdpr.privacyUrl = c.url;
        // The log keeps growing through the loop, so each case is measured from just before its
        // click: a refused address must add exactly one warning, an opened one none.
        const size_t warnings = log->Count(engine::LogLevel::Warning);
        ButtonNamed(gdpr, "PolicyButton").onClick.Invoke();
        EXPECT_EQ(opener->opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(log->Count(engine::LogLevel::Warning), warnings + (c.opens ? 0 : 1)) << c.url;
    }
}

} // namespace
