#pragma once

#include "engine/Color.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace beadloom {

// Reads typed values out of a settings document by dotted path ("tube.suckDelay"). Every value
// has a default in the struct it fills, and the default stays unless the document holds a good
// value:
//   - a value of the wrong type or out of range is an error naming the key ("tube.suckDelay:
//     expected a number"), numbers quoted as written ("18446744073709551615 is outside ...");
//   - a section that is not an object ("tube": [], a top-level [] or null) is one error naming it;
//   - a missing key is a warning naming it;
//   - ReportUnread warns about every key of the document that no Read asked for, so a misspelt
//     key never keeps a default silently.
// Messages begin with the file's name.
class SettingsReader {
public:
    explicit SettingsReader(const nlohmann::json& root, std::string file = "Settings/scene")
        : _root(root), _file(std::move(file)) {}

    void Read(const char* path, float& value, float min = -1e30f, float max = 1e30f);
    void Read(const char* path, int& value, int min = -2147483647, int max = 2147483647);
    void Read(const char* path, bool& value);
    void Read(const char* path, std::string& value);
    void Read(const char* path, glm::vec2& value);
    void Read(const char* path, glm::vec3& value);
    void Read(const char* path, engine::Color& value); // "#RRGGBB" or "#RRGGBBAA"
    void Read(const char* path, std::vector<float>& value, float min = -1e30f, float max = 1e30f);
    void Read(const char* path, std::vector<int>& value, int min = -2147483647, int max = 2147483647);
    void Read(const char* path, std::vector<std::string>& value);
    // Whole numbers of any range and any length, the empty list included: for a list whose rule
    // its user checks (and reports) itself.
    void ReadAnyLength(const char* path, std::vector<int>& value);

    // Warns "<file>: <key>: nothing reads this key" for each key no Read asked for (a whole
    // unknown section is one warning).
    void ReportUnread();

    int ErrorCount() const { return _errors; }
    int WarningCount() const { return _warnings; }

    // A number of the document as written ("1e+300", "18446744073709551615").
    static std::string Written(const nlohmann::json& value);

private:
    const nlohmann::json* Find(const char* path);
    void Error(const std::string& path, const std::string& what);
    void Warning(const std::string& path, const std::string& what);
    // A non-empty list whose every entry `readOne(entry, out, why)` accepts, or an error naming
    // the path (and the entry) with the default kept.
    template <typename T, typename ReadOne>
    void ReadList(const char* path, std::vector<T>& value, const char* what, ReadOne readOne);
    void ReportUnreadIn(const nlohmann::json& node, const std::string& prefix);
    // Whole numbers only; false (and the reason in `why`) when `n` is not one in min .. max.
    static bool WholeNumber(const nlohmann::json& n, long long min, long long max, long long& out,
                            std::string& why);
    static bool RealNumber(const nlohmann::json& n, float min, float max, float& out, std::string& why);

    const nlohmann::json& _root;
    std::string _file;
    std::set<std::string> _asked;       // every path a Read asked for
    std::set<std::string> _badSections; // reported once each
    int _errors = 0;
    int _warnings = 0;
};

} // namespace beadloom
