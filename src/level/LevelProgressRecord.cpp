/*
 * Converts painted flags to and from compact text and judges whether a parsed record suits a
 * level. Decode reads field by field, stops at the first fault with a reason passed through
 * Explain, and returns a record only when the whole text is sound. Fits is a second step, because
 * Decode sees only the text and cannot know the picture.
 */
#include "level/LevelProgressRecord.h"

#include "level/Level.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

namespace beadloom {
namespace {

constexpr char Separator = ';';
// Far above any grid the content has; keeps a damaged count from allocating without bound.
constexpr int MaxCells = 1 << 16;

// Empty pieces are kept, so "1;7;;0;" gives five parts. The parts are views into text and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(Separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The number must fill the whole text: "", "12x", "+5" and values too large for an int all fail.
// out may already have changed on failure, as with "12x".
bool ParseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

void Explain(std::string* why, std::string text) {
    if (why != nullptr) {
        *why = std::move(text);
    }
}

} // namespace

std::string LevelProgressRecord::Encode() const {
    // Rounds up to whole digits: 625 cells need 628 / 4 = 157. The fill must be '0' because the
    // loop reads each digit back before adding a bit.
    std::string bits((painted.size() + 3) / 4, '0');
    for (size_t k = 0; k < painted.size(); ++k) {
        if (painted[k]) {
            // Cells 4 and 6 share digit 1: it goes from 0 to 1, then 1 | 4 makes 5.
            const int digit = HexValue(bits[k / 4]) | (1 << (k % 4));
            bits[k / 4] = "0123456789abcdef"[digit];
        }
    }
    return fmt::format("{}{}{}{}{}{}{}{}{}", Version, Separator, level, Separator, imageID, Separator,
                       painted.size(), Separator, bits);
}

std::optional<LevelProgressRecord> LevelProgressRecord::Decode(std::string_view text, std::string* why) {
    const auto parts = Split(text);
    int version = 0;
    // The part count is tested first, since the code below indexes parts up to 4.
    if (parts.size() != 5 || !ParseInt(parts[0], version) || version != Version) {
        Explain(why, "not a progress record of this version");
        return std::nullopt;
    }
    LevelProgressRecord record;
    int cells = 0;
    if (!ParseInt(parts[1], record.level) || !ParseInt(parts[3], cells) || cells < 0 || cells > MaxCells) {
        Explain(why, "the level or cell count is not a number in range");
        return std::nullopt;
    }
    record.imageID = std::string(parts[2]);
    const std::string_view bits = parts[4];
    if (bits.size() != static_cast<size_t>((cells + 3) / 4)) {
        Explain(why, fmt::format("{} digits for {} cells", bits.size(), cells));
        return std::nullopt;
    }
    record.painted.assign(static_cast<size_t>(cells), false);
    for (size_t d = 0; d < bits.size(); ++d) {
        const int value = HexValue(bits[d]);
        if (value < 0) {
            Explain(why, fmt::format("digit {} is not lower-case hexadecimal", d));
            return std::nullopt;
        }
        for (size_t b = 0; b < 4; ++b) {
            const size_t k = d * 4 + b;
            if ((value >> b) & 1) {
                // With 5 cells the second digit covers cells 4 to 7, so "1" is accepted there but
                // "2" would mark cell 5 and is refused.
                if (k >= record.painted.size()) {
                    Explain(why, "a bit beyond the last cell is set");
                    return std::nullopt;
                }
                record.painted[k] = true;
            }
        }
    }
    return record;
}

bool LevelProgressRecord::Fits(const Level& record, std::string* why) const {
    if (imageID != record.ImageID()) {
        Explain(why,
                fmt::format("it is for picture \"{}\", the level shows \"{}\"", imageID, record.ImageID()));
        return false;
    }
    const auto& grid = record.LevelColorGrid();
    // Must precede the loop, which indexes grid with positions from painted.
    if (painted.size() != grid.size()) {
        Explain(why, fmt::format("it has {} cells, the picture {}", painted.size(), grid.size()));
        return false;
    }
    for (size_t k = 0; k < painted.size(); ++k) {
        if (painted[k] && (Level::IsColumnZero(static_cast<int>(k)) || !Level::IsPaintableCell(grid[k]))) {
            Explain(why, fmt::format("cell {} is marked painted but is not a pixel of the picture", k));
            return false;
        }
    }
    return true;
}

int LevelProgressRecord::PaintedCount() const {
    return static_cast<int>(std::count(painted.begin(), painted.end(), true));
}

} // namespace beadloom
