#pragma once

// Reading and comparing pixels of a frame read back from the renderer (RGBA8, rows from the top).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testing_support {

struct Rgb {
    int r, g, b;
};

// The pixel at x from the left, y from the top of an RGBA8 frame `width` pixels wide.
inline Rgb RgbAt(const std::vector<uint8_t>& pixels, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

// Each channel within `tolerance` (0..255) of the expected one.
inline ::testing::AssertionResult NearRgb(Rgb actual, Rgb expected, int tolerance) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got (" << actual.r << "," << actual.g << "," << actual.b << "), expected (" << expected.r
           << "," << expected.g << "," << expected.b << ")";
}

} // namespace testing_support
