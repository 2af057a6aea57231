/*
 * Checks the game's content and reports the findings as text plus a count. RunContentCheck loads
 * three documents through XMLLoader, whose lookups and the level table then supply the data, walks
 * the levels by number and ends with the collection pictures. For a level it can use, it tallies
 * the paintable cells by colour and hands the tally to CheckColours, which measures palette pairs
 * and floor contrast through ContentColours. One ProblemList, shared by the helpers, writes
 * findings as they come and keeps the totals. A finding never ends the run, at most the remaining
 * checks of its level.
 */
#include "level/ContentCheck.h"

#include "level/Level.h"
#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include "engine/Resources.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <set>
#include <string>

namespace beadloom {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr Matrix Protanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
// In both matrices each row sums to 1 within rounding, so white and greys come through almost
// unchanged. The negative weights can push a channel outside 0..1.
constexpr Matrix Deuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

// Undoes the sRGB gamma, because the matrices and the luminance weights hold only for linear
// light: an encoded 0.5 is about 0.214 linear. Near black the curve is a straight line instead of
// a power.
double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double ToSrgb(double c) {
    // Simulated colours can leave the gamut: pure red under Deuteranopia gets -0.01182 in blue,
    // which becomes 0 here.
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

struct Lab {
    double l, a, b;
};

Lab ToLab(const engine::Color& c) {
    const double r = ToLinear(c.r);
    const double g = ToLinear(c.g);
    const double b = ToLinear(c.b);
    // Dividing by the D65 white point makes white x = y = z = 1, which gives l = 100 and a = b =
    // 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) {
        // The straight piece replaces the cube root near zero, where the root is too steep. At t =
        // 0 it gives 16/116, so black gets l = 0.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Takes the differences in lightness, chroma and hue, divides each by a weight that depends on
// where the two colours lie, and joins them as a root of squares plus a chroma-hue cross term.
// Swapping p and q leaves the result the same.
double Ciede2000(const Lab& p, const Lab& q) {
    const double c1 = std::hypot(p.a, p.b);
    const double c2 = std::hypot(q.a, q.b);
    const double cm7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches the a axis for dull colours: g is 0.5 when both are grey and falls towards 0 as
    // chroma grows. The constant 25^7 also keeps the divisor above zero for two greys.
    const double g = 0.5 * (1.0 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7.0))));
    const double a1 = p.a * (1.0 + g);
    const double a2 = q.a * (1.0 + g);
    const double c1p = std::hypot(a1, p.b);
    const double c2p = std::hypot(a2, q.b);
    auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0) {
            return 0.0;
        }
        const double h = std::atan2(b, a) * 180.0 / std::numbers::pi;
        // atan2 answers in -180..180 degrees; the hue formulas below need 0..360, so -90 becomes
        // 270.
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1);
    const double h2 = hue(q.b, a2);
    // A colour without chroma has no hue, so its hue difference stays 0.
    const bool grey = c1p * c2p == 0.0;
    double dh = 0.0;
    if (!grey) {
        dh = h2 - h1;
        // Goes the short way round the hue circle: from 350 to 10 degrees the raw difference is
        // -340, which becomes 20.
        if (dh > 180.0) {
            dh -= 360.0;
        } else if (dh < -180.0) {
            dh += 360.0;
        }
    }
    const double dl = q.l - p.l;
    const double dc = c2p - c1p;
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));
    const double lm = (p.l + q.l) / 2.0;
    const double cmp = (c1p + c2p) / 2.0;
    // With a grey in the pair this sum already is the mean hue, since the grey contributes 0 and
    // the other colour's hue remains.
    double hm = h1 + h2;
    if (!grey) {
        // The mean must lie on the short arc between the hues. For 350 and 10 a plain average
        // would give 180, the opposite side; the last branch gives 0. For 10 and 300 the middle
        // branch gives 335.
        if (std::abs(h1 - h2) <= 180.0) {
            hm = (h1 + h2) / 2.0;
        } else if (h1 + h2 < 360.0) {
            hm = (h1 + h2 + 360.0) / 2.0;
        } else {
            hm = (h1 + h2 - 360.0) / 2.0;
        }
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hm - 30.0)) + 0.24 * std::cos(Radians(2.0 * hm)) +
                     0.32 * std::cos(Radians(3.0 * hm + 6.0)) - 0.20 * std::cos(Radians(4.0 * hm - 63.0));
    const double dtheta = 30.0 * std::exp(-std::pow((hm - 275.0) / 25.0, 2.0));
    const double cmp7 = std::pow(cmp, 7.0);
    const double rc = 2.0 * std::sqrt(cmp7 / (cmp7 + std::pow(25.0, 7.0)));
    const double sl = 1.0 + 0.015 * (lm - 50.0) * (lm - 50.0) / std::sqrt(20.0 + (lm - 50.0) * (lm - 50.0));
    const double sc = 1.0 + 0.045 * cmp;
    const double sh = 1.0 + 0.015 * cmp * t;
    // Matters only around hue 275, the blues, where dtheta peaks at 30 degrees; elsewhere the
    // exponential takes it close to zero.
    const double rt = -std::sin(Radians(2.0 * dtheta)) * rc;
    const double tl = dl / sl;
    const double tc = dc / sc;
    const double th = dH / sh;
    return std::sqrt(tl * tl + tc * tc + th * th + rt * tc * th);
}

// The cell's RGB digits as the palette sorts them: the eight digits as a signed 32-bit integer.
int32_t PaletteKey(const std::string& cell) {
    // Values from 80000000 up turn negative and sort first, so ff0000ff comes before 00ff00ff.
    // stoul throws when the text has no leading hex digits, so filter cells before calling this.
    return static_cast<int32_t>(static_cast<uint32_t>(std::stoul(cell, nullptr, 16)));
}

// Malformed cells listed per level before the rest are only counted.
constexpr int MaxCellsListed = 5;

// Writes findings straight to the stream and counts problems and warnings apart, since only
// problems make up the result of the check. It keeps a reference, so the stream must outlive it.
class ProblemList {
public:
    explicit ProblemList(std::ostream& out) : _out(out) {}

    template <typename... Args> void Add(fmt::format_string<Args...> f, Args&&... args) {
        _out << "PROBLEM: " << fmt::format(f, std::forward<Args>(args)...) << '\n';
        ++_count;
    }
    template <typename... Args> void Warn(fmt::format_string<Args...> f, Args&&... args) {
        _out << "WARNING: " << fmt::format(f, std::forward<Args>(args)...) << '\n';
        ++_warnings;
    }
    int Warnings() const { return _warnings; }
    // Counts problems that are summarised rather than listed one by one.
    void AddUnlisted(int count) { _count += count; }
    int Count() const { return _count; }

private:
    std::ostream& _out;
    int _count = 0;
    int _warnings = 0;
};

std::string Lowered(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold for
        // non-ASCII bytes, hence the cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

void CheckCells(const Level& level, ProblemList& problems) {
    const auto& grid = level.LevelColorGrid();
    int bad = 0;
    for (size_t k = 0; k < grid.size(); ++k) {
        // Column zero is exempt here, as it is in the paintable tally and in PaletteOrder; the
        // three must skip the same cells.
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
        // The cell already failed the canonical test, so if it is well formed, its letter case is
        // what is wrong.
        if (Level::IsWellFormedCell(cell)) {
            problems.Add("level {} ({}): cell {} \"{}\" is not written in lower case", level.LevelIndex(),
                         level.ImageID(), k, cell);
        } else {
            // Cut to 16 characters so that a run of garbage cannot flood the report.
            problems.Add("level {} ({}): cell {} \"{}\" is not eight hexadecimal digits", level.LevelIndex(),
                         level.ImageID(), k, cell.substr(0, 16));
        }
    }
    if (bad > MaxCellsListed) {
        problems.Add("level {} ({}): {} more cells are not eight lower-case hexadecimal digits",
                     level.LevelIndex(), level.ImageID(), bad - MaxCellsListed);
        // The summary line above counted as one problem, hence the -1. With 12 bad cells, five are
        // listed, the summary stands for 7 and adds 1, and 6 are added here, 12 in all.
        problems.AddUnlisted(bad - MaxCellsListed - 1);
    }
}

// Expects `counts` keyed by lower-case cell text; otherwise two spellings of one colour would be
// compared with each other and fail with distance 0.
void CheckColours(const Level& level, const std::map<std::string, int>& counts, ProblemList& problems) {
    std::vector<std::pair<std::string, engine::Color>> colours;
    for (const auto& [cell, count] : counts) {
        colours.emplace_back(cell, Level::ParseColorString(cell));
    }
    for (size_t i = 0; i < colours.size(); ++i) {
        // Starting at i + 1 takes each pair once and never a colour with itself. A pair too close
        // under all three visions counts as three problems.
        for (size_t j = i + 1; j < colours.size(); ++j) {
            for (const auto vision : ContentColours::Visions) {
                const double d = ContentColours::Distance(colours[i].second, colours[j].second, vision);
                if (d < ContentRules::MinColourDistance) {
                    problems.Add("level {} ({}): colours {} and {} are {:.1f} apart under {} vision "
                                 "(CIEDE2000), need {:g}",
                                 level.LevelIndex(), level.ImageID(), colours[i].first.substr(0, 6),
                                 colours[j].first.substr(0, 6), d, ContentColours::Name(vision),
                                 ContentRules::MinColourDistance);
                }
            }
        }
    }
    engine::Color floor;
    // The palette pairs are already checked by now, so a floor that does not parse costs only the
    // contrast test.
    if (!engine::Color::TryParseHtml("#" + level.FloorColor(), floor)) {
        return; // warned about by the caller
    }
    for (const auto& [cell, colour] : colours) {
        const double ratio = ContentColours::Contrast(colour, floor);
        if (ratio < ContentRules::MinFloorContrast) {
            problems.Add("level {} ({}): colour {} against floor {} has contrast {:.2f}, need {:g}",
                         level.LevelIndex(), level.ImageID(), cell.substr(0, 6), level.FloorColor(), ratio,
                         ContentRules::MinFloorContrast);
        }
    }
}

} // namespace

engine::Color ContentColours::Simulate(const engine::Color& colour, Vision vision) {
    if (vision == Vision::Normal) {
        return colour;
    }
    // Anything but Protanopia takes the Deuteranopia matrix, so a new Vision value needs its own
    // matrix chosen here, besides entries in Visions and Name.
    const Matrix& m = vision == Vision::Protanopia ? Protanopia : Deuteranopia;
    const std::array<double, 3> lin{ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
    std::array<float, 3> out{};
    for (size_t i = 0; i < 3; ++i) {
        out[i] = static_cast<float>(ToSrgb(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2]));
    }
    return {out[0], out[1], out[2], colour.a};
}

double ContentColours::Distance(const engine::Color& a, const engine::Color& b, Vision vision) {
    // Simulate returns gamma-encoded colours, as ToLab expects, so the vision step has to come
    // before the Lab conversion.
    return Ciede2000(ToLab(Simulate(a, vision)), ToLab(Simulate(b, vision)));
}

double ContentColours::Luminance(const engine::Color& c) {
    return 0.2126 * ToLinear(c.r) + 0.7152 * ToLinear(c.g) + 0.0722 * ToLinear(c.b);
}

double ContentColours::Contrast(const engine::Color& a, const engine::Color& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so argument order does not matter. The 0.05 keeps a black
    // colour from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const char* ContentColours::Name(Vision vision) {
    switch (vision) {
    case Vision::Normal: return "normal";
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    }
    return "?";
}

int MiddleButtonIndex(int count) {
    if (count <= 0) {
        return -1;
    }
    // Five buttons give index 2, four give 1. An empty palette has returned -1 above, so callers
    // must not index with the result unchecked.
    return count % 2 == 0 ? count / 2 - 1 : count / 2;
}

std::vector<std::string> PaletteOrder(const std::vector<std::string>& grid) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    for (size_t k = 0; k < grid.size(); ++k) {
        // The insert stands last so that only paintable cells outside column zero enter `seen`;
        // its result is true just for the first occurrence.
        if (!Level::IsColumnZero(static_cast<int>(k)) && Level::IsPaintableCell(grid[k]) &&
            seen.insert(grid[k]).second) {
            order.push_back(grid[k]);
        }
    }
    // Cells are told apart by their text, so spellings that differ in case can share a key; the
    // stable sort leaves those in grid order.
    std::stable_sort(order.begin(), order.end(), [](const std::string& x, const std::string& y) {
        return PaletteKey(x) < PaletteKey(y);
    });
    return order;
}

int RunContentCheck(std::ostream& out) {
    ProblemList problems(out);
    out << "Content under " << engine::Resources::Root().string() << '\n';

    // All three documents are loaded before anything is looked up, because BuildFromDocuments and
    // the queries below are given no document themselves. A failed load is counted and the run
    // goes on.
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
    std::map<std::string, std::string> collectionPictures; // image id -> its collection
    for (const auto& collection : XMLLoader::LoadCollections()) {
        categories.insert(collection.categoryID);
        for (const auto& image :
             XMLLoader::ReturnCollectionImages(collection.description, collection.categoryID)) {
            // A picture is in the collection exactly once: a second listing would be a second
            // tile of the same level, and one completion would mark only the first.
            if (const auto [it, first] = collectionPictures.emplace(image.imageID, collection.description);
                !first) {
                problems.Add("collection \"{}\": picture {} is listed again (first in collection \"{}\")",
                             collection.description, image.imageID, it->second);
            }
        }
    }
    std::map<std::string, int> levelOfPicture; // image id -> first level showing it

    LevelsSO table;
    table.BuildFromDocuments();

    const int count = XMLLoader::ReturnNumberOfLevels();
    if (count == 0) {
        problems.Add("the level document has no levels");
    }
    int paintableTotal = 0;
    for (int n = 1; n <= count; ++n) {
        // A skipped number never reaches levelOfPicture, so a collection picture meant for it is
        // also reported at the end as shown by no level.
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
        std::map<std::string, int> colours; // paintable cells per colour
        const auto& grid = level.LevelColorGrid();
        for (size_t k = 0; k < grid.size(); ++k) {
            if (!Level::IsColumnZero(static_cast<int>(k)) && Level::IsPaintableCell(grid[k])) {
                ++paintable;
                // Counting in lower case makes two spellings of a colour one entry; CheckCells
                // reports the spelling itself.
                ++colours[Lowered(grid[k])];
            }
        }
        paintableTotal += paintable;
        out << fmt::format("level {}: id={} category={} colours={} paintable={}\n", n, level.ImageID(),
                           level.CategoryID(), colours.size(), paintable);

        const std::string background = XMLLoader::ReturnStringAttribute(n, "background");
        // A background is optional, so an empty name passes.
        if (!background.empty() && !LevelsSO::IsPlainName(background)) {
            problems.Add("level {} ({}): background name \"{}\" is not a plain name ([A-Za-z0-9_-])", n,
                         level.ImageID(), background);
        }
        // A missing grid is reported by itself; the size and no-paintable-cell checks sit in the
        // other branch, so one cause is not counted again.
        if (grid.empty()) {
            problems.Add("level {} ({}): the grid document has no grid for this picture", n, level.ImageID());
        } else {
            if (grid.size() != static_cast<size_t>(Level::GridCells)) {
                problems.Add("level {} ({}): the grid has {} cells, expected {}", n, level.ImageID(),
                             grid.size(), Level::GridCells);
            }
            CheckCells(level, problems);
            if (paintable == 0) {
                problems.Add("level {} ({}): the picture has no paintable cell", n, level.ImageID());
            }
        }
        // emplace keeps the first level: if levels 3, 7 and 9 share a picture, both 7 and 9 are
        // reported against level 3.
        if (const auto [it, first] = levelOfPicture.emplace(level.ImageID(), n); !first) {
            problems.Add("level {} ({}): image_id already used by level {}", n, level.ImageID(), it->second);
        }
        for (const auto& [attribute, value] : {std::pair{"background_color", level.FloorColor()},
                                               std::pair{"pg_color", level.ProgressBarColorString()}}) {
            engine::Color parsed;
            if (value.empty()) {
                problems.Warn("level {} ({}): no {} (the game uses transparent black)", n, level.ImageID(),
                              attribute);
            } else if (!engine::Color::TryParseHtml("#" + value, parsed)) {
                problems.Warn("level {} ({}): {} \"{}\" is not a colour (the game uses transparent black)", n,
                              level.ImageID(), attribute, value);
            }
        }
        CheckColours(level, colours, problems);
        // Both `colours` and PaletteOrder apply the same cell filter, so a non-empty tally
        // guarantees a non-empty order. Without that test the index -1, cast to size_t, would read
        // far outside the vector.
        if (n == 1 && !colours.empty()) {
            const auto order = PaletteOrder(level.LevelColorGrid().ToStrings());
            const std::string middle =
                Lowered(order[static_cast<size_t>(MiddleButtonIndex(static_cast<int>(order.size())))]);
            // On a tie max_element returns the first entry, and the map is sorted by text: of
            // ffffffff and 00ff00ff on 40 cells each, 00ff00ff is the main colour.
            const auto main =
                std::max_element(colours.begin(), colours.end(),
                                 [](const auto& x, const auto& y) { return x.second < y.second; });
            if (middle != main->first) {
                problems.Add("level 1 ({}): the middle palette button is {}, not the main colour {}",
                             level.ImageID(), middle.substr(0, 6), main->first.substr(0, 6));
            }
        }
        if (!engine::Resources::Find("ImagesCL/" + level.ImageID(), {".png"})) {
            problems.Add("level {} ({}): image ImagesCL/{}.png is missing", n, level.ImageID(),
                         level.ImageID());
        }
        // An unknown category hides the check for an unlisted picture, so a level gets at most one
        // of these two problems.
        if (categories.count(level.CategoryID()) == 0) {
            problems.Add("level {} ({}): category \"{}\" is in no collection of {}", n, level.ImageID(),
                         level.CategoryID(), XMLLoader::CollectionsDocumentName);
        } else if (collectionPictures.count(level.ImageID()) == 0) {
            problems.Add("level {} ({}): no collection lists this picture", n, level.ImageID());
        }
    }
    // The reverse direction can be tested only now, after the loop has recorded the picture of
    // every usable level.
    for (const auto& [imageID, collection] : collectionPictures) {
        if (levelOfPicture.count(imageID) == 0) {
            problems.Add("collection \"{}\": picture {} is shown by no level", collection, imageID);
        }
    }

    out << fmt::format("{} levels, {} built, {} paintable cells, {} problems, {} warnings\n", count,
                       table.Levels().size(), paintableTotal, problems.Count(), problems.Warnings());
    // Warnings are left out, so content with warnings alone still returns 0.
    return problems.Count();
}

} // namespace beadloom
