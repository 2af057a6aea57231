/*
 * Runs a windowed game frame by frame and gives it mouse input through xdotool. The input comes
 * from another process by way of the X server, so Click runs frames after each command to pump it
 * in. Frames advances by _step, which Until changes only while it waits.
 */
#include "support/XWindowDriver.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include <cstdlib>

namespace testing_support {

glm::vec2 ScreenCentre(engine::GameObject& element) {
    engine::Canvas& canvas = *element.GetComponentInParent<engine::Canvas>();
    const auto corners = engine::RectTransform::Of(element).GetWorldCorners();
    const glm::vec4 p =
        canvas.RootCanvas().CanvasToScreen() * glm::vec4((corners[0] + corners[2]) * 0.5f, 1.0f);
    return {p.x, p.y};
}

// --sync waits until a window matches, and %1 in the appended command means the first one found.
// The title stands in single quotes, so it must contain none.
XWindowDriver::XWindowDriver(const XServer& x, engine::Window& window, engine::SceneManager& manager,
                             const std::string& title)
    : _window(window), _manager(manager),
      _xdo("DISPLAY=" + x.Display() + " xdotool search --sync --name '" + title + "' ") {}

void XWindowDriver::Frames(int n) {
    for (int i = 0; i < n; ++i) {
        _window.PumpEvents();
        _manager.RunFrame(_step);
        _window.SwapBuffers();
    }
}

bool XWindowDriver::Until(const std::function<bool()>& done, int limit, double each) {
    _step = each;
    // The condition is asked before each frame and once more at the end, so it must bear repeated
    // calls; one already true runs no frame.
    for (int i = 0; i < limit && !done(); ++i) {
        Frames(1);
    }
    _step = 1.0 / 60.0;
    return done();
}

void XWindowDriver::Click(glm::vec2 at, int framesAfter) {
    const std::string move = "mousemove --window %1 " + std::to_string(static_cast<int>(at.x)) + " " +
                             std::to_string(static_cast<int>(at.y));
    ASSERT_EQ(std::system((_xdo + move + " >/dev/null 2>&1").c_str()), 0);
    // Frames between the commands let the game see the move, press and release apart.
    Frames(3);
    ASSERT_EQ(std::system((_xdo + "mousedown --window %1 1 >/dev/null 2>&1").c_str()), 0);
    Frames(3);
    ASSERT_EQ(std::system((_xdo + "mouseup --window %1 1 >/dev/null 2>&1").c_str()), 0);
    Frames(framesAfter);
}

} // namespace testing_support
