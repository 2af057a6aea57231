#include "scene/Monkey.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/WallClock.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <glm/vec4.hpp>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace beadloom {

void Monkey::Update() {
    if (input == nullptr) {
        return;
    }
    // Gestures land on the screen as it is now (the window may have been resized).
    input->SetScreenSize(
        {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())});
    if (input->PendingFrames() > 0) {
        return;
    }
    NextGesture();
}

glm::ivec2 Monkey::RandomWindowSize() {
    switch (random.NextRange(0, 5)) {
    case 0: // very small, sometimes a single pixel
        if (random.NextValue() < 0.25f) {
            return {1, 1};
        }
        return {random.NextRange(1, 64), random.NextRange(1, 64)};
    case 1: { // portrait
        const int w = random.NextRange(200, 1200);
        return {w, static_cast<int>(static_cast<float>(w) * random.NextRange(1.2f, 2.4f))};
    }
    case 2: { // landscape
        const int h = random.NextRange(200, 1200);
        return {static_cast<int>(static_cast<float>(h) * random.NextRange(1.2f, 2.4f)), h};
    }
    case 3: { // square
        const int side = random.NextRange(100, 1400);
        return {side, side};
    }
    default: // huge
        return {random.NextRange(2000, 4097), random.NextRange(2000, 4097)};
    }
}

void Monkey::OnDestroy() {
    std::string names;
    for (const std::string& n : _tapped) {
        names += names.empty() ? n : ", " + n;
    }
    engine::Debug::Log("Monkey: {} gestures, {} clock jumps, {} window resizes, {} controls tapped: {}",
                       _gestures, _clockJumps, _resizes, _tapped.size(), names);
}

glm::vec2 Monkey::RandomPoint() {
    const glm::vec2 size = input->ScreenSize();
    return {random.NextRange(0.0f, std::max(0.0f, size.x - 1.0f)),
            random.NextRange(0.0f, std::max(0.0f, size.y - 1.0f))};
}

std::optional<glm::vec2> Monkey::RandomControl() {
    std::vector<std::pair<glm::vec2, const std::string*>> points;
    for (engine::Selectable* control : scene().FindObjectsOfType<engine::Selectable>()) {
        if (!control->IsInteractable()) {
            continue;
        }
        engine::GameObject& go = control->gameObject();
        engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>();
        if (canvas == nullptr || !canvas->IsVisibleInTree()) {
            continue;
        }
        const auto corners = engine::RectTransform::Of(go).GetWorldCorners();
        const glm::vec4 p = canvas->CanvasToScreen() * glm::vec4((corners[0] + corners[2]) * 0.5f, 1.0f);
        const glm::vec2 size = input->ScreenSize();
        if (p.x >= 0.0f && p.y >= 0.0f && p.x < size.x && p.y < size.y) {
            points.emplace_back(glm::vec2(p.x, p.y), &go.Name());
        }
    }
    if (points.empty()) {
        return std::nullopt;
    }
    const auto& pick = points[static_cast<size_t>(random.NextRange(0, static_cast<int>(points.size())))];
    _tapped.insert(*pick.second);
    return pick.first;
}

void Monkey::JumpClock() {
    using std::chrono::hours;
    hours by{};
    switch (random.NextRange(0, 5)) {
    case 0: by = hours(random.NextRange(1, 13)); break;       // later the same day or the next
    case 1: by = hours(24); break;                            // a day on, to the hour
    case 2: by = hours(24 * random.NextRange(2, 11)); break;  // days away from the game
    case 3: by = -hours(random.NextRange(1, 13)); break;      // set back by hours
    default: by = -hours(24 * random.NextRange(1, 4)); break; // set back by days
    }
    // From any clock (the system's, a --now start or a pinned one): running on from the new time.
    const engine::WallClock::TimePoint to = engine::WallClock::Now() + by;
    engine::WallClock::StartAt(to);
    ++_clockJumps;
    const std::time_t t = std::chrono::system_clock::to_time_t(to);
    char text[32] = "?";
    if (std::tm tm{}; gmtime_r(&t, &tm) != nullptr) {
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    }
    engine::Debug::Log("Monkey: moves the calendar's clock by {:+} h to {}", by.count(), text);
}

void Monkey::Resize(glm::ivec2 size) {
    ++_resizes;
    engine::Debug::Log("Monkey: resizes the window to {}x{}", size.x, size.y);
    resizeWindow(size.x, size.y);
    // A very small or huge window (slow to draw) is left again after a short while.
    _backToUsualSize = std::min(size.x, size.y) < 100 || std::max(size.x, size.y) >= 2000;
    input->NextFrame(random.NextRange(5, 60)); // a while at the new size before the next gesture
}

void Monkey::NextGesture() {
    if (resizeWindow && _backToUsualSize) {
        const int w = random.NextRange(360, 1081);
        Resize({w, w * 16 / 9});
        return;
    }
    ++_gestures;
    const float roll = random.NextValue();
    engine::ScriptedInputSource& in = *input;
    if (roll < 0.40f) {
        // A control of the moment: the buttons and toggles of whatever screen shows.
        if (const auto p = RandomControl()) {
            in.Tap(*p).NextFrame(random.NextRange(1, 20));
            return;
        }
        in.Tap(RandomPoint()).NextFrame();
    } else if (roll < 0.50f) {
        in.Tap(RandomPoint()).NextFrame(random.NextRange(1, 10));
    } else if (roll < 0.62f) {
        in.Drag(RandomPoint(), RandomPoint(), random.NextRange(5, 90));
        in.NextFrame();
    } else if (roll < 0.80f) {
        // A long sweep with the finger down: over the floor it moves the tube and plays the level.
        glm::vec2 p = RandomPoint();
        in.Press(p);
        const int legs = random.NextRange(3, 12);
        for (int leg = 0; leg < legs; ++leg) {
            const glm::vec2 to = RandomPoint();
            const int frames = random.NextRange(10, 60);
            for (int i = 1; i <= frames; ++i) {
                in.NextFrame();
                in.MoveTo(p + (to - p) * (static_cast<float>(i) / static_cast<float>(frames)));
            }
            p = to;
        }
        in.Release().NextFrame();
    } else if (roll < 0.86f) {
        const glm::vec2 p = RandomPoint();
        in.Press(p).NextFrame(random.NextRange(30, 150)).Release().NextFrame();
    } else if (roll < 0.92f) {
        // Fast clicks on one point (a control when one shows): double taps, a claim hit twice.
        const glm::vec2 p = RandomControl().value_or(RandomPoint());
        const int clicks = random.NextRange(2, 6);
        for (int i = 0; i < clicks; ++i) {
            in.Tap(p).NextFrame();
        }
    } else if (roll < 0.96f) {
        const auto key = static_cast<engine::KeyCode>(random.NextRange(
            static_cast<int>(engine::KeyCode::LeftArrow), static_cast<int>(engine::KeyCode::Count)));
        in.KeyPress(key).NextFrame();
    } else if (roll < 0.975f) {
        JumpClock();
        in.NextFrame(random.NextRange(1, 30));
    } else if (resizeWindow && roll >= 0.98f) {
        Resize(RandomWindowSize());
    } else {
        in.NextFrame(random.NextRange(10, 120)); // a pause: things that finish on their own
    }
}

} // namespace beadloom
