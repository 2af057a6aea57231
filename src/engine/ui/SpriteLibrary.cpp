#include "engine/ui/SpriteLibrary.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/render/AssetCache.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace engine {
namespace {

const std::map<std::string, glm::vec4, std::less<>>& Borders() {
    static const std::map<std::string, glm::vec4, std::less<>> borders = [] {
        std::map<std::string, glm::vec4, std::less<>> out;
        const auto text = Resources::LoadText("Sprites/UI/slices");
        if (!text) {
            return out;
        }
        try {
            const auto doc = nlohmann::json::parse(*text);
            for (const auto& [name, entry] : doc.at("sprites").items()) {
                const auto& b = entry.at("border");
                out[name] = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(),
                             b.at(3).get<float>()};
            }
        } catch (const nlohmann::json::exception& e) {
            Debug::LogWarning("Sprites/UI/slices: {}; sprites are drawn without borders", e.what());
        }
        return out;
    }();
    return borders;
}

} // namespace

Sprite SpriteLibrary::Get(std::string_view name) {
    Sprite s(AssetCache::GetTexture("Sprites/UI/" + std::string(name)));
    const auto& b = Borders();
    if (auto it = b.find(name); it != b.end()) {
        s.border = it->second;
    }
    return s;
}

} // namespace engine
