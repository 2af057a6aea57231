// Memory over many levels: writes a resource folder of N levels with distinct pictures (the shipped
// assets plus generated level, grid and collection documents and 500 x 500 images) into a temporary
// folder and plays all N with the built-in player, headless, sampling the player's resident memory
// (/proc/<pid>/statm) at every level it is paid for (the coin manager logs "... for a level" at
// each level award). Prints the curve and the resident memory after the last level against the one
// after the first 10. Target: within 1 MB. Each generated picture has a few paintable cells, so a
// level is won in a few hundred frames; what memory a level leaves behind does not depend on how
// many cells it paints.
//
//   build/bench/bench_many_levels [--levels N] [--keep DIR]   (N at least 10, default 500;
//   --keep writes the folder into DIR and leaves it there)

#include <nlohmann/json.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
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

struct Curve {
    std::vector<std::pair<int, double>> points; // (levels paid, resident MB) at every level award
    nlohmann::json report;
};

double ResidentMb(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Plays `levels` levels of the folder from a fresh data folder, sampling the resident memory at
// every level award; the report is empty when the run failed.
Curve Play(const fs::path& resources, int levels) {
    Curve curve;
    const fs::path data = fs::temp_directory_path() / ("beadloom_bench_data_" + std::to_string(::getpid()));
    const fs::path report = data.string() + ".json";
    fs::remove_all(data);
    int fds[2];
    if (::pipe(fds) != 0) {
        return curve;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string levelsText = std::to_string(levels);
        ::execl(BEADLOOM_BINARY, BEADLOOM_BINARY, "--headless", "--autoplay", "--resources",
                resources.c_str(), "--levels", levelsText.c_str(), "--seed", "7", "--seconds", "100000",
                "--data-dir", data.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    FILE* log = ::fdopen(fds[0], "r");
    char line[4096];
    int paid = 0;
    while (log != nullptr && std::fgets(line, sizeof line, log) != nullptr) {
        if (std::strstr(line, " for a level") != nullptr) {
            curve.points.emplace_back(++paid, ResidentMb(child));
        }
    }
    if (log != nullptr) {
        std::fclose(log);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        try {
            std::ifstream in(report);
            curve.report = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception&) {
        }
    }
    fs::remove_all(data);
    fs::remove(report);
    return curve;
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
    const Curve run = Play(root, levels);
    if (keep.empty()) {
        fs::remove_all(root);
    }
    if (!run.report.contains("levels_won") || run.points.size() < 10) {
        std::fprintf(stderr, "the run failed\n");
        return 1;
    }
    std::printf("resident memory by levels paid (MB):\n");
    for (const auto& [level, mb] : run.points) {
        if (level == 1 || level == 10 || level % 25 == 0 || level == static_cast<int>(run.points.size())) {
            std::printf("  %4d  %8.2f\n", level, mb);
        }
    }
    const double after10 = run.points[9].second;
    const double atEnd = run.points.back().second;
    std::printf("levels won          %d of %d\n", run.report["levels_won"].get<int>(), levels);
    std::printf("resident memory     %.2f MB after 10, %.2f MB after %zu (peak %.2f MB)\n", after10, atEnd,
                run.points.size(), run.report["peak_rss_mb"].get<double>());
    std::printf("growth              %.2f MB                             (target: <= 1 MB)\n",
                atEnd - after10);
    std::printf("warnings / errors   %d / %d\n", run.report["warnings"].get<int>(),
                run.report["errors"].get<int>());
    return 0;
}
