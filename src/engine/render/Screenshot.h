#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// PNG output of frames read back from the renderer.
class Screenshot {
public:
    // Writes width x height RGBA8 pixels (rows from the top) as a PNG, replacing the file
    // atomically. Logs a warning with the path and returns false on failure.
    static bool WritePng(const std::filesystem::path& path, int width, int height,
                         const std::vector<uint8_t>& rgba);
    // Encodes to PNG bytes in memory (empty on failure).
    static std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
    // Reverses the row order in place (GL reads rows from the bottom).
    static void FlipRows(std::vector<uint8_t>& rgba, int width, int height);
};

} // namespace engine
