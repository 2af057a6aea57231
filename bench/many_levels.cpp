// Memory over many levels: writes a resource folder of N levels with distinct pictures (the shipped
// assets plus generated level, grid and collection documents and 500 x 500 images) into a temporary
// folder, plays its first 10 levels and then all N with the built-in player, and prints the peak
// resident memory of both runs. Target: N levels end within 1 MB of the memory after the first 10.
// Each generated picture has a few paintable cells, so a level is won in a few hundred frames;
// what memory a level leaves behind does not depend on how many cells it paints.
//
//   build/bench/bench_many_levels [--levels N] [--keep DIR]   (N at least 10, default 500;
//   --keep writes the folder into DIR and leaves it there)

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kGrid = 25;     // cells per side
constexpr int kCellPx = 20;   // pixels per cell in the images
constexpr int kPaintable = 6; // paintable cells per picture

const char* const kCollections[] = {"food", "animals", "nature", "things", "space"};

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The grid of level `level`: kPaintable cells of two colours at places that depend on the level,
// the rest transparent (and the first column, which the documents leave empty). Cells are RGBA.
std::vector<uint32_t> Picture(int level) {
    std::vector<uint32_t> cells(kGrid * kGrid, 0xffffff00U);
    const uint32_t colours[2] = {(Hash(level * 2 + 1) | 0xffU) & 0xf0f0f0ffU, (Hash(level * 2 + 2) | 0xffU)};
    for (int k = 0; k < kPaintable; ++k) {
        const int at = static_cast<int>(Hash(level * 97 + k) % (kGrid * kGrid));
        cells[at - at % kGrid + std::max(1, at % kGrid)] = colours[k % 2];
    }
    return cells;
}

std::string Hex(uint32_t rgba) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", rgba);
    return buf;
}

bool WritePng(const fs::path& file, const std::vector<uint32_t>& cells, bool outline) {
    constexpr int side = kGrid * kCellPx;
    std::vector<unsigned char> rgba(side * side * 4);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const uint32_t c = cells[(y / kCellPx) * kGrid + x / kCellPx];
            const bool edge = x % kCellPx == 0 || y % kCellPx == 0;
            unsigned char* p = &rgba[(y * side + x) * 4];
            p[0] = static_cast<unsigned char>(c >> 24);
            p[1] = static_cast<unsigned char>(c >> 16);
            p[2] = static_cast<unsigned char>(c >> 8);
            p[3] = outline ? (edge ? 255 : 0) : static_cast<unsigned char>(c);
        }
    }
    return stbi_write_png(file.c_str(), side, side, 4, rgba.data(), side * 4) != 0;
}

bool WriteFolder(const fs::path& root, int levels) {
    fs::copy(BEADLOOM_ASSETS_DIR, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream lv(root / "XMLs" / "levels.xml", std::ios::trunc);
    std::ofstream gr(root / "XMLs" / "gridscl.xml", std::ios::trunc);
    std::ofstream co(root / "XMLs" / "collections.xml", std::ios::trunc);
    lv << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <levels>\n";
    gr << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <gridscl>\n";
    co << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <collections>\n";
    std::array<std::string, std::size(kCollections)> images;
    for (int n = 1; n <= levels; ++n) {
        const std::string id = "generated_" + std::to_string(n);
        const char* collection = kCollections[n % std::size(kCollections)];
        const std::vector<uint32_t> cells = Picture(n);
        lv << "    <level id=\"" << n << "\" image_id=\"" << id << "\" col_name=\"" << collection
           << "\" image_name=\"Picture " << n
           << "\" background=\"BgSky\" background_color=\"9dbadd\" pg_color=\"4a90e2\" />\n";
        gr << "    <grid id=\"" << id << "\">\n      <frames>\n";
        for (int y = 0; y < kGrid; ++y) {
            gr << "        <fr row=\"";
            // As in the shipped documents: the first cell of a row is left empty (transparent).
            for (int x = 1; x < kGrid; ++x) {
                gr << ',' << Hex(cells[y * kGrid + x]);
            }
            gr << "\" />\n";
        }
        gr << "      </frames>\n    </grid>\n";
        images[n % std::size(kCollections)] += "        <image image_id=\"" + id +
                                               "\" image_name=\"Picture " + std::to_string(n) +
                                               "\" price=\"150\" />\n";
        if (!WritePng(root / "ImagesCL" / (id + ".png"), cells, false) ||
            !WritePng(root / "ImagesOL" / (id + ".png"), cells, true)) {
            return false;
        }
    }
    for (size_t c = 0; c < std::size(kCollections); ++c) {
        co << "    <collection description=\"Generated\" col_name=\"" << kCollections[c]
           << "\">\n      <images>\n"
           << images[c] << "      </images>\n    </collection>\n";
    }
    lv << "  </levels>\n</root>\n";
    gr << "  </gridscl>\n</root>\n";
    co << "  </collections>\n</root>\n";
    return lv.good() && gr.good() && co.good();
}

// Plays `levels` levels of the folder from a fresh data folder; the report, or an empty object.
nlohmann::json Play(const fs::path& resources, int levels) {
    const fs::path data = fs::temp_directory_path() / ("beadloom_bench_data_" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY + "\" --headless --autoplay --resources \"" +
                            resources.string() + "\" --levels " + std::to_string(levels) +
                            " --seed 7 --seconds 100000 --data-dir \"" + data.string() +
                            "\" --report - 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    if (p != nullptr) {
        std::array<char, 4096> buf{};
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
            out.append(buf.data(), n);
        }
        if (pclose(p) != 0) {
            out.clear();
        }
    }
    fs::remove_all(data);
    try {
        return nlohmann::json::parse(out);
    } catch (const nlohmann::json::exception&) {
        return nlohmann::json::object();
    }
}

} // namespace

int main(int argc, char** argv) {
    int levels = 500;
    fs::path keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--levels") {
            levels = std::max(10, std::atoi(argv[i + 1]));
        } else if (a == "--keep") {
            keep = argv[i + 1];
        }
    }
    const fs::path root =
        keep.empty() ? fs::temp_directory_path() / ("beadloom_bench_levels_" + std::to_string(::getpid()))
                     : keep;
    fs::remove_all(root);
    if (!WriteFolder(root, levels)) {
        std::fprintf(stderr, "could not write the resource folder %s\n", root.c_str());
        return 1;
    }
    const nlohmann::json first = Play(root, 10);
    const nlohmann::json all = Play(root, levels);
    if (keep.empty()) {
        fs::remove_all(root);
    }
    if (!first.contains("peak_rss_mb") || !all.contains("peak_rss_mb")) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const double after10 = first["peak_rss_mb"].get<double>();
    const double afterAll = all["peak_rss_mb"].get<double>();
    std::printf("levels won          %d of 10, %d of %d\n", first["levels_won"].get<int>(),
                all["levels_won"].get<int>(), levels);
    std::printf("peak memory         %.2f MB after 10, %.2f MB after %d\n", after10, afterAll, levels);
    std::printf("growth              %.2f MB                             (target: <= 1 MB)\n",
                afterAll - after10);
    std::printf("warnings / errors   %d / %d\n", all["warnings"].get<int>(), all["errors"].get<int>());
    return 0;
}
