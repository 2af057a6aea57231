#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

class Level;

// The painted pixels of the level being played, as kept in the preferences under
// PlayerData::Keys::LevelProgress so that a picture survives quitting.
//
// Text form (one short string, about 170 characters for a 625-cell grid):
//   "1;<level>;<picture id>;<cells>;<bits>"
// where <bits> holds one bit per grid cell, cell k in hexadecimal digit k / 4 at bit k % 4 (1 =
// painted), ceil(cells / 4) lower-case digits.
struct LevelProgressRecord {
    static constexpr int Version = 1;

    int level = 0;
    std::string imageID;
    std::vector<bool> painted; // one entry per grid cell

    std::string Encode() const;
    // The record of `text`, or nothing when it is not a record of this version (`why` then says
    // what is wrong).
    static std::optional<LevelProgressRecord> Decode(std::string_view text, std::string* why = nullptr);

    // Whether the record can be laid onto `record`'s picture: the same picture id and grid size,
    // and painted bits only on paintable cells outside column 0. Otherwise `why` says what differs.
    bool Fits(const Level& record, std::string* why = nullptr) const;

    int PaintedCount() const;
};

} // namespace beadloom
