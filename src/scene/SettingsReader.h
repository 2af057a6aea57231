#pragma once

#include "engine/Color.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace beadloom {

// Reads typed values out of the scene's settings document. Every value has a default in the
// struct it fills; a key that is present but of the wrong type or out of range is an error that
// names the key (for example "tube.suckDelay: expected a number >= 0"), and the default stays.
// Absent keys keep their defaults silently, so a settings file may set only what it changes.
class SettingsReader {
public:
    explicit SettingsReader(const nlohmann::json& root, std::string file = "Settings/scene")
        : _root(root), _file(std::move(file)) {}

    void Read(const char* path, float& value, float min = -1e30f, float max = 1e30f);
    void Read(const char* path, int& value, int min = -2147483647, int max = 2147483647);
    void Read(const char* path, bool& value);
    void Read(const char* path, std::string& value);
    void Read(const char* path, glm::vec3& value);
    void Read(const char* path, engine::Color& value); // "#RRGGBB" or "#RRGGBBAA"
    void Read(const char* path, std::vector<float>& value, float min = -1e30f, float max = 1e30f);
    void Read(const char* path, std::vector<int>& value, int min = -2147483647, int max = 2147483647);

    int ErrorCount() const { return _errors; }

private:
    const nlohmann::json* Find(const char* path) const;
    void Error(const char* path, const std::string& what);

    const nlohmann::json& _root;
    std::string _file;
    int _errors = 0;
};

} // namespace beadloom
