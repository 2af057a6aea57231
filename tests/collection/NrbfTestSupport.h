#pragma once

// Helpers shared by the collection file tests: the small fixed collection of the golden file, a
// reader of the annotated hex fixture, and a byte builder for hand-made record streams.

#include "collection/CategoriesData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace collection_test {

inline std::vector<beadloom::CategoriesData> SmallCollection() {
    using beadloom::CategoriesData;
    std::vector<CategoriesData> c;
    c.emplace_back("Yummy Food", "food");
    c.back().AddCollectionData("lemon", "Sunny Lemon", "food", 150);
    c.back().collectionData.back().isCompleted = true;
    c.back().AddCollectionData("cherries", "Twin Cherries", "food", 150);
    c.emplace_back("Space", "space");
    c.back().AddCollectionData("rocket", "Rocket", "space", 200);
    c.back().collectionData.back().isCompleted = true;
    c.emplace_back("Empty", "empty");
    return c;
}

// The bytes of an annotated hex file: pairs of hex digits, '#' to the end of a line is a comment.
inline std::vector<std::byte> ReadHexFixture(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::byte> bytes;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        while (words >> word) {
            bytes.push_back(static_cast<std::byte>(std::stoul(word, nullptr, 16)));
        }
    }
    return bytes;
}

// Builds record streams byte by byte.
struct Bytes {
    std::vector<std::byte> b;
    Bytes& U8(int v) {
        b.push_back(static_cast<std::byte>(v));
        return *this;
    }
    Bytes& I32(int32_t v) {
        for (int k = 0; k < 4; ++k) {
            U8(static_cast<int>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFFu));
        }
        return *this;
    }
    Bytes& Str(std::string_view s) {
        auto n = static_cast<uint32_t>(s.size());
        do {
            const int low = static_cast<int>(n & 0x7Fu);
            n >>= 7;
            U8(n != 0 ? (low | 0x80) : low);
        } while (n != 0);
        for (char c : s) {
            U8(static_cast<unsigned char>(c));
        }
        return *this;
    }
    Bytes& Append(const Bytes& other) {
        b.insert(b.end(), other.b.begin(), other.b.end());
        return *this;
    }
};

} // namespace collection_test
