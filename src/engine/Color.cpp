/*
 * Turns HTML colour text into floats, two hex digits per channel through HexDigit, whose -1 marks
 * an invalid character.
 */
#include "engine/Color.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool Color::TryParseHtml(std::string_view text, Color& out) {
    if (text.size() < 2 || text[0] != '#') {
        return false;
    }
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) {
        return false;
    }
    // Alpha starts at 1 for the six-digit form. "#FF8000" gives 255, 128 and 0, so about 1.0,
    // 0.502 and 0.0, with alpha left at 1.
    float bytes[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < text.size() / 2; ++i) {
        const int hi = HexDigit(text[2 * i]);
        const int lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        bytes[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

} // namespace engine
