#pragma once

#include <map>
#include <string>

namespace Quillon {

// Stage and custom events: logged once the kit has started; the 10th, 20th and 30th cleared
// stage also go to the attribution SDK (whether or not the tracker is initialized). Main thread.
class EventTracker {
public:
    static void Initialize();
    static void TryStage(int stageNum, const std::string& stageName);
    static void ClearStage(int stageNum, const std::string& stageName);
    // `parameters` null: logged without parameters.
    static void LogCustomEvent(const std::string& eventName,
                               const std::map<std::string, std::string>* parameters);

    static bool IsInitialized() { return _isInitialized; }
    static void ResetForTests() { _isInitialized = false; }

private:
    static inline bool _isInitialized = false;
};

} // namespace Quillon
