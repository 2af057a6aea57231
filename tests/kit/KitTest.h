#pragma once

#include "engine/Resources.h"
#include "kit/KitServices.h"
#include "kit/KitState.h"
#include "kit/MainThreadDispatcher.h"
#include "kit/MediationSdk.h"
#include "support/SceneTest.h"

#include <fstream>
#include <string>
#include <vector>

namespace kit_test {

// A mediation SDK whose notices the test raises by hand. Loads and shows are recorded; `ready`
// answers the is-ready query.
class FakeMediation final : public Quillon::MediationSdk {
public:
    bool initialized = true;
    bool ready = false;
    std::vector<double> loadTimes; // game time of each load request
    int shows = 0;
    std::string key;

    bool IsInitialized() const override { return initialized; }
    void SetSdkKey(const std::string& k) override { key = k; }
    void InitializeSdk() override { engine::Debug::Log("fake: mediation SDK initializing"); }
    void SetHasUserConsent(bool c) override { consent = c; }
    void SetDoNotSell(bool d) override { doNotSell = d; }
    void SetIsAgeRestrictedUser(bool) override {}
    void LoadRewardedAd(const std::string&) override { loadTimes.push_back(engine::Time::TimeSinceStart()); }
    bool IsRewardedAdReady(const std::string&) const override { return ready; }
    void ShowRewardedAd(const std::string&) override { ++shows; }
    void SetRewardedAdLocalExtraParameter(const std::string&, const std::string&,
                                          const std::string&) override {}

    void Loaded(const std::string& unit = "unit") {
        OnRewardedAdLoadedEvent.Raise(unit, {unit, "fake", 0.0});
    }
    void LoadFailed(const std::string& unit = "unit") {
        OnRewardedAdLoadFailedEvent.Raise(unit, {204, "No fill"});
    }
    void Hidden(const std::string& unit = "unit") {
        OnRewardedAdHiddenEvent.Raise(unit, {unit, "fake", 0.0});
    }
    void Reward(const std::string& unit = "unit") {
        OnRewardedAdReceivedRewardEvent.Raise(unit, {"coins", 1}, {unit, "fake", 0.0});
    }

    bool consent = true;
    bool doNotSell = false;
};

// Kit tests: a headless scene, the engine and the kit reset around each test, and a resource
// root of the test's own holding the settings it writes.
class KitTest : public testing_support::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Quillon::KitState::Reset();
        _root = std::make_unique<testing_support::TempDir>();
        engine::Resources::SetRoot(_root->Path());
    }
    void TearDown() override {
        scene.reset();
        Quillon::KitState::Reset();
        SceneTest::TearDown();
    }

    // Writes `text` as the resource `name` (a path below the root, with extension).
    void WriteResource(const std::string& name, const std::string& text) {
        const auto path = _root->Path() / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // The settings with the given top-level members added after the type marker.
    void WriteSettings(const std::string& members,
                       const std::string& name = "Settings/TidewellSettings.json") {
        WriteResource(name,
                      "{\"type\": \"TidewellSettings\"" + (members.empty() ? "" : ", " + members) + "}");
    }
    void InstallFake() {
        fake = std::make_shared<FakeMediation>();
        Quillon::KitServices::SetMediation(fake);
    }
    void HostDispatcher() { Quillon::MainThreadDispatcher::Instance(*scene); }

    std::shared_ptr<FakeMediation> fake;

private:
    std::unique_ptr<testing_support::TempDir> _root;
};

} // namespace kit_test
