/*
 * Writes stage and custom events to the kit's log once the tracker is initialized, and sends a few
 * cleared stages to the attribution SDK. Initialize opens the log side when the kit has started;
 * before that it waits for the kit's ready notice.
 */
#include "kit/EventTracker.h"

#include "kit/Tidewell.h"
#include "kit/TidewellLogger.h"

namespace Quillon {

namespace {
constexpr const char* kNotInitialized = "Event Tracker is NOT initialized!";
}

void EventTracker::Initialize() {
    if (Tidewell::isInitialized()) {
        if (_isInitialized) {
            TidewellLogger::Info("Event Tracker is already initialized!");
        } else {
            TidewellLogger::Info("Initialize Event Tracker");
            _isInitialized = true;
        }
    } else {
        // Subscribes this same method, so the notice runs the checks above again.
        Tidewell::OnTidewellInitialized.Subscribe(Tidewell::ReadyCallback(&EventTracker::Initialize));
    }
}

void EventTracker::ClearStage(int stageNum, const std::string& stageName) {
    // Only 10, 20 and 30 pass: stage 20 is sent as "Stage20", stage 15 sends nothing. This comes
    // before the initialized check, which guards only the log line.
    if (stageNum >= 0 && stageNum <= 30 && (stageNum == 10 || stageNum == 20 || stageNum == 30)) {
        const std::string name = "Stage" + std::to_string(stageNum);
        if (const auto attribution = Tidewell::Attribution()) {
            attribution->SendEvent(name);
        } else {
            TidewellLogger::Info("The attribution SDK has not started: the event {} is not sent", name);
        }
    }
    if (_isInitialized) {
        TidewellLogger::Info("Default Event Tracker: Cleared {} {}", stageName, stageNum);
    } else {
        TidewellLogger::Info(kNotInitialized);
    }
}

void EventTracker::TryStage(int stageNum, const std::string& stageName) {
    if (!_isInitialized) {
        TidewellLogger::Info(kNotInitialized);
        return;
    }
    TidewellLogger::Info("Default Event Tracker: Trying {} {}", stageName, stageNum);
}

void EventTracker::LogCustomEvent(const std::string& eventName,
                                  const std::map<std::string, std::string>* parameters) {
    if (!_isInitialized) {
        TidewellLogger::Info(kNotInitialized);
        return;
    }
    if (parameters == nullptr) {
        TidewellLogger::Info("Default Event Tracker: " + eventName + " logged without any parameters");
        return;
    }
    // One line per pair, in key order because the map is sorted: a=1 and b=2 give "a : 1" and "b :
    // 2" on lines of their own. An empty map adds just the line break.
    std::string text = "\n";
    for (const auto& [key, value] : *parameters) {
        text += key + " : " + value + "\n";
    }
    TidewellLogger::Info("Default Event Tracker: " + eventName + " logged with parameters: " + text);
}

} // namespace Quillon
