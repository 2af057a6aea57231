/*
 * Builds a Sprite from a texture in the asset cache and the nine-slice border listed for its name.
 * Get looks the name up in a table that ParseSlices fills from the slices document on first use; a
 * name without an entry keeps the zero border.
 */
#include "engine/ui/SpriteLibrary.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/render/AssetCache.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace engine {
namespace {

const SpriteLibrary::Borders& LoadedBorders() {
    // Parsed once, on the first call, and kept for the rest of the run; if the text cannot be
    // loaded, the table stays empty.
    static const SpriteLibrary::Borders borders = [] {
        const auto text = Resources::LoadText("Sprites/UI/slices");
        return text ? SpriteLibrary::ParseSlices(*text, "Sprites/UI/slices") : SpriteLibrary::Borders();
    }();
    return borders;
}

} // namespace

SpriteLibrary::Borders SpriteLibrary::ParseSlices(std::string_view text, std::string_view file) {
    Borders out;
    try {
        const auto doc = nlohmann::json::parse(text);
        const auto sprites = doc.is_object() ? doc.find("sprites") : doc.end();
        if (sprites == doc.end() || !sprites->is_object()) {
            Debug::LogWarning("{}: no \"sprites\" object; sprites are drawn without borders", file);
            return out;
        }
        for (const auto& [name, entry] : sprites->items()) {
            const auto border = entry.is_object() ? entry.find("border") : entry.end();
            // One bad entry costs just its own border: the loop below stops at the first invalid
            // number and the remaining sprites are still read.
            bool valid = border != entry.end() && border->is_array() && border->size() == 4;
            glm::vec4 b(0.0f);
            for (int k = 0; valid && k < 4; ++k) {
                const auto& v = (*border)[static_cast<size_t>(k)];
                valid = v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1e6;
                b[k] = valid ? v.get<float>() : 0.0f;
            }
            if (!valid) {
                Debug::LogWarning("{}: sprite \"{}\": \"border\" is not four numbers of pixels from 0 to "
                                  "1000000; drawn without borders",
                                  file, name);
                continue;
            }
            out[name] = b;
        }
    } catch (const nlohmann::json::exception& e) {
        Debug::LogWarning("{}: {}; sprites are drawn without borders", file, e.what());
        // A parse or type error drops the borders collected so far as well, so the result is never
        // half a document.
        out.clear();
    }
    return out;
}

Sprite SpriteLibrary::Get(std::string_view name) {
    Sprite s(AssetCache::GetTexture("Sprites/UI/" + std::string(name)));
    const auto& b = LoadedBorders();
    // The map's std::less<> comparator lets find take the string_view without building a
    // std::string.
    if (auto it = b.find(name); it != b.end()) {
        s.border = it->second;
    }
    return s;
}

} // namespace engine
