#include "scene/SettingsReader.h"

#include "engine/Debug.h"

#include <fmt/format.h>

#include <string_view>

namespace beadloom {

const nlohmann::json* SettingsReader::Find(const char* path) const {
    const nlohmann::json* node = &_root;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t dot = rest.find('.');
        const std::string key(rest.substr(0, dot));
        if (!node->is_object()) {
            return nullptr;
        }
        auto it = node->find(key);
        if (it == node->end()) {
            return nullptr;
        }
        node = &*it;
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    return node;
}

void SettingsReader::Error(const char* path, const std::string& what) {
    ++_errors;
    engine::Debug::LogError("{}: {}: {}; the default is kept", _file, path, what);
}

void SettingsReader::Read(const char* path, float& value, float min, float max) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_number()) {
        Error(path, "expected a number");
        return;
    }
    const float v = n->get<float>();
    if (!(v >= min && v <= max)) {
        Error(path, fmt::format("{} is outside {} .. {}", v, min, max));
        return;
    }
    value = v;
}

void SettingsReader::Read(const char* path, int& value, int min, int max) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_number_integer()) {
        Error(path, "expected a whole number");
        return;
    }
    const long long v = n->get<long long>();
    if (v < min || v > max) {
        Error(path, fmt::format("{} is outside {} .. {}", v, min, max));
        return;
    }
    value = static_cast<int>(v);
}

void SettingsReader::Read(const char* path, bool& value) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_boolean()) {
        Error(path, "expected true or false");
        return;
    }
    value = n->get<bool>();
}

void SettingsReader::Read(const char* path, std::string& value) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_string()) {
        Error(path, "expected a string");
        return;
    }
    value = n->get<std::string>();
}

void SettingsReader::Read(const char* path, glm::vec3& value) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_array() || n->size() != 3 || !(*n)[0].is_number() || !(*n)[1].is_number() ||
        !(*n)[2].is_number()) {
        Error(path, "expected [x, y, z]");
        return;
    }
    value = {(*n)[0].get<float>(), (*n)[1].get<float>(), (*n)[2].get<float>()};
}

void SettingsReader::Read(const char* path, engine::Color& value) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    engine::Color c;
    if (!n->is_string() || !engine::Color::TryParseHtml(n->get<std::string>(), c)) {
        Error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return;
    }
    value = c;
}

void SettingsReader::Read(const char* path, std::vector<float>& value, float min, float max) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_array() || n->empty()) {
        Error(path, "expected a non-empty list of numbers");
        return;
    }
    std::vector<float> out;
    for (const auto& e : *n) {
        if (!e.is_number() || !(e.get<float>() >= min && e.get<float>() <= max)) {
            Error(path, fmt::format("every entry must be a number in {} .. {}", min, max));
            return;
        }
        out.push_back(e.get<float>());
    }
    value = std::move(out);
}

void SettingsReader::Read(const char* path, std::vector<int>& value, int min, int max) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_array() || n->empty()) {
        Error(path, "expected a non-empty list of whole numbers");
        return;
    }
    std::vector<int> out;
    for (const auto& e : *n) {
        if (!e.is_number_integer() || e.get<long long>() < min || e.get<long long>() > max) {
            Error(path, fmt::format("every entry must be a whole number in {} .. {}", min, max));
            return;
        }
        out.push_back(e.get<int>());
    }
    value = std::move(out);
}

} // namespace beadloom
