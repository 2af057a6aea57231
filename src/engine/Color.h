#pragma once

#include <glm/vec4.hpp>

#include <string_view>

namespace engine {

// An RGBA colour of four floats, each 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }

    // Approximate equality: the sum of the squares of the four differences is below
    // 9.99999944e-11 (the square of 1e-5 in single precision). Every colour comparison in the
    // game goes through this rule.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        const float dr = x.r - y.r;
        const float dg = x.g - y.g;
        const float db = x.b - y.b;
        const float da = x.a - y.a;
        return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
    }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // Parses "#RRGGBB" or "#RRGGBBAA" (the '#' is required), each byte / 255. Returns false and
    // leaves `out` untouched when the text is not such a colour.
    static bool TryParseHtml(std::string_view text, Color& out);
};

} // namespace engine
