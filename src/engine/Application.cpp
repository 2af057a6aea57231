/*
 * Records the first quit request in static state for the runner to poll, without ending the
 * process itself; a nonzero exit code is logged as an error.
 */
#include "engine/Application.h"

#include "engine/Debug.h"

namespace engine {

void Application::Quit(int exitCode, std::string reason) {
    if (_quitRequested) {
        return;
    }
    _quitRequested = true;
    _exitCode = exitCode;
    _reason = std::move(reason);
    if (exitCode != 0) {
        Debug::LogError("Quitting (exit code {}): {}", exitCode, _reason);
    } else {
        Debug::Log("Quitting: {}", _reason);
    }
}

void Application::ResetForTests() {
    _quitRequested = false;
    _exitCode = 0;
    _reason.clear();
}

} // namespace engine
