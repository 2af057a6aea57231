#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace beadloom {

// The bead shapes of the shop. A shape's name is its bead model's resource name ("Models/" +
// name) and the value of GameData::currentBeadMesh; the stored selection is the int value.
enum class PRODUCTTYPE : int {
    BeadsBall = 0,
    BeadsHeart = 1,
    BeadsDiamondG = 2,
    BeadsDice = 3,
    BeadsDiamondB = 4,
    BeadsCapsule = 5,
    BeadsDiamondR = 6,
    BeadsStar = 7,
    BeadsDonut = 8,
};

inline constexpr int kProductTypeCount = 9;

inline constexpr std::array<std::string_view, kProductTypeCount> kProductTypeNames{
    "BeadsBall",    "BeadsHeart",    "BeadsDiamondG", "BeadsDice", "BeadsDiamondB",
    "BeadsCapsule", "BeadsDiamondR", "BeadsStar",     "BeadsDonut"};

// The shape's name (its model's resource name); empty for a value outside the enumeration.
constexpr std::string_view ProductTypeName(PRODUCTTYPE type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < kProductTypeCount ? kProductTypeNames[static_cast<size_t>(i)] : std::string_view();
}

// The shape of a stored int value, or nothing for a value outside the enumeration (bad data).
constexpr std::optional<PRODUCTTYPE> ProductTypeFromInt(int value) {
    if (value < 0 || value >= kProductTypeCount) {
        return std::nullopt;
    }
    return static_cast<PRODUCTTYPE>(value);
}

} // namespace beadloom
