#include "level/ContentCheck.h"

#include "level/Level.h"
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include "engine/Resources.h"

#include <fmt/format.h>

#include <cctype>
#include <set>
#include <string>

namespace beadloom {
namespace {

// Malformed cells listed per level before the rest are only counted.
constexpr int MaxCellsListed = 5;

class ProblemList {
public:
    explicit ProblemList(std::ostream& out) : _out(out) {}

    template <typename... Args> void Add(fmt::format_string<Args...> f, Args&&... args) {
        _out << "PROBLEM: " << fmt::format(f, std::forward<Args>(args)...) << '\n';
        ++_count;
    }
    // Counts problems that are summarised rather than listed one by one.
    void AddUnlisted(int count) { _count += count; }
    int Count() const { return _count; }

private:
    std::ostream& _out;
    int _count = 0;
};

std::string Lowered(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

void CheckCells(const Level& level, ProblemList& problems) {
    const auto& grid = level.LevelColorGrid();
    int bad = 0;
    for (size_t k = 0; k < grid.size(); ++k) {
        if (Level::IsColumnZero(static_cast<int>(k))) {
            continue;
        }
        const std::string& cell = grid[k];
        if (Level::IsCanonicalCell(cell)) {
            continue;
        }
        ++bad;
        if (bad > MaxCellsListed) {
            continue;
        }
        if (Level::IsWellFormedCell(cell)) {
            problems.Add("level {} ({}): cell {} \"{}\" is not written in lower case", level.LevelIndex(),
                         level.ImageID(), k, cell);
        } else {
            problems.Add("level {} ({}): cell {} \"{}\" is not eight hexadecimal digits", level.LevelIndex(),
                         level.ImageID(), k, cell.substr(0, 16));
        }
    }
    if (bad > MaxCellsListed) {
        problems.Add("level {} ({}): {} more cells are not eight lower-case hexadecimal digits",
                     level.LevelIndex(), level.ImageID(), bad - MaxCellsListed);
        problems.AddUnlisted(bad - MaxCellsListed - 1);
    }
}

} // namespace

int RunContentCheck(std::ostream& out) {
    ProblemList problems(out);
    out << "Content under " << engine::Resources::Root().string() << '\n';

    if (!XMLLoader::LoadLevelsXML(XMLLoader::LevelsDocumentName)) {
        problems.Add("the level document {} cannot be read", XMLLoader::LevelsDocumentName);
    }
    if (!XMLLoader::LoadColoredXML(XMLLoader::GridDocumentName)) {
        problems.Add("the grid document {} cannot be read", XMLLoader::GridDocumentName);
    }
    if (!XMLLoader::LoadCollectionsXML(XMLLoader::CollectionsDocumentName)) {
        problems.Add("the collections document {} cannot be read", XMLLoader::CollectionsDocumentName);
    }
    std::set<std::string> categories;
    for (const auto& collection : XMLLoader::LoadCollections()) {
        categories.insert(collection.categoryID);
    }

    LevelsSO table;
    table.BuildFromDocuments();

    const int count = XMLLoader::ReturnNumberOfLevels();
    if (count == 0) {
        problems.Add("the level document has no levels");
    }
    int paintableTotal = 0;
    for (int n = 1; n <= count; ++n) {
        if (!XMLLoader::HasLevel(n)) {
            problems.Add("level {}: no level element has this id (ids must run 1..{} without gaps)", n,
                         count);
            continue;
        }
        const Level& level = table.ReturnLevelOfIndex(n);
        if (level.IsEmpty()) {
            problems.Add("level {}: picture id \"{}\" is not a plain name ([A-Za-z0-9_-])", n,
                         XMLLoader::ReturnStringAttribute(n, "image_id"));
            continue;
        }

        int paintable = 0;
        std::set<std::string> colours;
        const auto& grid = level.LevelColorGrid();
        for (size_t k = 0; k < grid.size(); ++k) {
            if (!Level::IsColumnZero(static_cast<int>(k)) && Level::IsPaintableCell(grid[k])) {
                ++paintable;
                colours.insert(Lowered(grid[k]));
            }
        }
        paintableTotal += paintable;
        out << fmt::format("level {}: id={} category={} colours={} paintable={}\n", n, level.ImageID(),
                           level.CategoryID(), colours.size(), paintable);

        const std::string background = XMLLoader::ReturnStringAttribute(n, "background");
        if (!background.empty() && !LevelsSO::IsPlainName(background)) {
            problems.Add("level {} ({}): background name \"{}\" is not a plain name ([A-Za-z0-9_-])", n,
                         level.ImageID(), background);
        }
        if (grid.empty()) {
            problems.Add("level {} ({}): the grid document has no grid for this picture", n, level.ImageID());
        } else {
            if (grid.size() != static_cast<size_t>(Level::GridCells)) {
                problems.Add("level {} ({}): the grid has {} cells, expected {}", n, level.ImageID(),
                             grid.size(), Level::GridCells);
            }
            CheckCells(level, problems);
        }
        if (!engine::Resources::Find("ImagesCL/" + level.ImageID(), {".png"})) {
            problems.Add("level {} ({}): image ImagesCL/{}.png is missing", n, level.ImageID(),
                         level.ImageID());
        }
        if (categories.count(level.CategoryID()) == 0) {
            problems.Add("level {} ({}): category \"{}\" is in no collection of {}", n, level.ImageID(),
                         level.CategoryID(), XMLLoader::CollectionsDocumentName);
        }
    }

    out << fmt::format("{} levels, {} built, {} paintable cells, {} problems\n", count, table.Levels().size(),
                       paintableTotal, problems.Count());
    return problems.Count();
}

} // namespace beadloom
