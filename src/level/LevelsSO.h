#pragma once

#include "level/Level.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace beadloom {

// The level table: one Level per level element of the level document, in ascending level number,
// each with its picture's colour grid from the grid document. Built once at start-up, before the
// first level loads; read-only afterwards.
//
// Picture ids and background names become resource paths ("ImagesCL/" + id, "Sprites/" + name)
// and the picture id is also the picture's identity in the collection and its save file, so the
// table only admits names the resource lookup accepts (IsSafeName). A level whose picture id is
// not safe is left out with a warning: nothing about it can be looked up, and lookups for its
// number answer with the empty record like any other missing level. A background name that is not
// safe is cleared with a warning and the level keeps playing without a background.
//
// Building costs one pass over each document (the reader indexes both by id) and decodes no cell:
// each record decodes its grid on first use (Level::LevelColorGrid).
class LevelsSO {
public:
    // Empties the table, loads XMLs/levels and XMLs/gridscl into XMLLoader, then builds from them.
    // False when either document is missing or not well-formed (LoadError says which, first
    // failure first); the table is then built from what did load.
    bool LoadLevels();
    const std::string& LoadError() const { return _loadError; }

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

    // Number of the last level of the table (0 for an empty table): the length of the endless
    // sequence. Numbers below it that have no record are holes the level flow steps over.
    int HighestLevelIndex() const { return _levels.empty() ? 0 : _levels.back().LevelIndex(); }

    // Why level `index` was left out of the table while building it ("" when it was not, or was
    // never considered).
    std::string LeftOutReason(int index) const;

    // A picture id or background name that the resource lookup accepts (engine::Resources rules:
    // non-empty, not absolute, no "..", backslash, colon or NUL).
    static bool IsSafeName(std::string_view name);
    // The earlier name of IsSafeName.
    static bool IsPlainName(std::string_view name) { return IsSafeName(name); }

    // Appends the pieces of `row` split at ",", empty pieces included ("" gives one empty piece,
    // ",a," gives "", "a", "").
    static void SplitRow(std::string_view row, std::vector<std::string>& cells);
    static void SplitRow(std::string_view row, ColorGrid& cells);

private:
    std::vector<Level> _levels;
    std::unordered_map<int, std::string> _leftOut;
    std::string _loadError;
};

} // namespace beadloom
