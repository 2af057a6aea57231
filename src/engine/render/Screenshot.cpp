/*
 * Encodes RGBA8 pixels as PNG in memory and writes the finished bytes in one step. An empty result
 * stands for a failed encode, so WritePng touches no file in that case.
 */
#include "engine/render/Screenshot.h"

#include "engine/AtomicFile.h"
#include "engine/Debug.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <span>

namespace engine {

std::vector<uint8_t> Screenshot::EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> png;
    // The product is taken in size_t so that large dimensions do not overflow int. A 2x2 image
    // needs 16 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return png;
    }
    // The encoder may deliver its output in pieces, so each call appends to the vector passed as
    // context.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        png.clear();
    }
    return png;
}

bool Screenshot::WritePng(const std::filesystem::path& path, int width, int height,
                          const std::vector<uint8_t>& rgba) {
    const std::vector<uint8_t> png = EncodePng(width, height, rgba);
    if (png.empty()) {
        Debug::LogWarning("Screenshot {}: could not encode a {}x{} PNG", path.string(), width, height);
        return false;
    }
    return WriteFileAtomic(path, std::as_bytes(std::span<const uint8_t>(png)));
}

void Screenshot::FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    // Stopping at half the height keeps rows from being swapped back. With 5 rows, 0 and 4 then 1
    // and 3 trade places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        auto top = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row);
        auto bottom = rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row);
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
    }
}

} // namespace engine
