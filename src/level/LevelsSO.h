#pragma once

#include "level/Level.h"

#include <string>
#include <string_view>
#include <vector>

namespace beadloom {

// The level table: one Level per level element of the level document, in ascending level number,
// each with its picture's colour grid from the grid document. Built once at start-up, before the
// first level loads; read-only afterwards.
//
// Picture ids and background names become resource paths ("ImagesCL/" + id, "Sprites/" + name)
// and the picture id is also the picture's identity in the collection and its save file, so the
// table only admits plain names (IsPlainName). A level whose picture id is not plain is left out
// with a warning: nothing about it can be looked up safely, and lookups for its number answer with
// the empty record like any other missing level. A background name that is not plain is cleared
// with a warning and the level keeps playing without a background.
class LevelsSO {
public:
    // Empties the table, loads XMLs/levels and XMLs/gridscl into XMLLoader, then builds from them.
    void LoadLevels();

    // Builds the table from the documents XMLLoader holds now (after emptying it). For each level
    // number n = 1 .. ReturnNumberOfLevels(): its six attributes, the rows of its picture's grid
    // split at "," with empty pieces kept and concatenated in row order. A number without a level
    // element (a gap in the ids) is reported and left out.
    void BuildFromDocuments();

    const std::vector<Level>& Levels() const { return _levels; }

    // The first record whose LevelIndex is `index`, or the empty record.
    const Level& ReturnLevelOfIndex(int index) const;
    // The first record whose ImageID is `imageID` (exact, case-sensitive), or the empty record.
    const Level& ReturnLevelWithImageID(std::string_view imageID) const;

    // Non-empty and only [A-Za-z0-9_-].
    static bool IsPlainName(std::string_view name);

    // Appends the pieces of `row` split at ",", empty pieces included ("" gives one empty piece,
    // ",a," gives "", "a", "").
    static void SplitRow(std::string_view row, std::vector<std::string>& cells);

private:
    std::vector<Level> _levels;
};

} // namespace beadloom
