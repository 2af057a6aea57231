/*
 * Looks up dotted paths in a parsed JSON document and copies each value into the caller's variable
 * once it passes a check. The typed Read methods share one route: Find walks to the node, a helper
 * checks its type and range, and a refusal goes to Error while the variable keeps what it held.
 * Find also notes each path it is given, and ReportUnread compares the document with those notes,
 * so it must run after the last Read. The reader keeps a reference to the document, which has to
 * outlive it.
 */
#include "scene/SettingsReader.h"

#include "engine/Debug.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

namespace beadloom {

std::string SettingsReader::Written(const nlohmann::json& value) {
    return value.dump();
}

// Walks one key per pass. For "tube.suckDelay" the first pass steps into "tube" and leaves
// "suckDelay" as the rest; the second steps into that and leaves nothing, which ends the loop. The
// result points into the document and is null once a problem has been reported.
const nlohmann::json* SettingsReader::Find(const char* path) {
    // Noted before the walk, so a path that turns out missing or lies in a bad section still
    // counts as asked for.
    _asked.insert(path);
    const nlohmann::json* node = &_root;
    std::string_view rest(path);
    std::string walked;
    while (!rest.empty()) {
        // Checked before each step down, so it covers the sections on the way but not the final
        // value, whose type the calling Read checks.
        if (!node->is_object()) {
            const std::string section = walked.empty() ? std::string("(the document)") : walked;
            // insert gives true only the first time, so ten reads below the same bad section log
            // one error and the other nine return null quietly.
            if (_badSections.insert(section).second) {
                ++_errors;
                engine::Debug::LogError(
                    "{}: {}: expected an object of settings, found {}; its defaults are kept", _file, section,
                    node->type_name());
            }
            return nullptr;
        }
        const size_t dot = rest.find('.');
        const std::string key(rest.substr(0, dot));
        walked += walked.empty() ? key : "." + key;
        auto it = node->find(key);
        if (it == node->end()) {
            Warning(path, "missing");
            return nullptr;
        }
        node = &*it;
        // The npos test is needed: npos + 1 wraps to 0, which would keep the last key as the rest
        // and look it up again inside its own value.
        rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    return node;
}

void SettingsReader::Error(const std::string& path, const std::string& what) {
    ++_errors;
    engine::Debug::LogError("{}: {}: {}; the default is kept", _file, path, what);
}

void SettingsReader::Warning(const std::string& path, const std::string& what) {
    ++_warnings;
    engine::Debug::LogWarning("{}: {}: {}; the default is kept", _file, path, what);
}

// Refuses 3.0 as well as "3", because the JSON library stores a number with a fraction part as
// floating point. `out` is written only on success.
bool SettingsReader::WholeNumber(const nlohmann::json& n, long long min, long long max, long long& out,
                                 std::string& why) {
    if (!n.is_number_integer()) {
        why = "expected a whole number";
        return false;
    }
    // Unsigned numbers beyond the signed range would wrap in get<long long>: compare them unsigned.
    const bool tooLarge =
        n.is_number_unsigned() && n.get<unsigned long long>() > static_cast<unsigned long long>(max);
    // tooLarge has to come first: 18446744073709551615 read as long long would become -1 and could
    // pass as a value in range.
    if (tooLarge || n.get<long long>() < min || n.get<long long>() > max) {
        why = fmt::format("{} is outside {} .. {}", Written(n), min, max);
        return false;
    }
    out = n.get<long long>();
    return true;
}

// Takes whole numbers too. The range is checked in double before narrowing, so 1e300 is refused
// instead of turning into an infinite float.
bool SettingsReader::RealNumber(const nlohmann::json& n, float min, float max, float& out, std::string& why) {
    if (!n.is_number()) {
        why = "expected a number";
        return false;
    }
    const double v = n.get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is refused
    // too.
    if (!(v >= static_cast<double>(min) && v <= static_cast<double>(max))) {
        why = fmt::format("{} is outside {} .. {}", Written(n), min, max);
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

void SettingsReader::Read(const char* path, float& value, float min, float max) {
    if (const nlohmann::json* n = Find(path)) {
        std::string why;
        // `value` can be passed straight in because RealNumber leaves it alone when it fails.
        if (!RealNumber(*n, min, max, value, why)) {
            Error(path, why);
        }
    }
}

void SettingsReader::Read(const char* path, int& value, int min, int max) {
    if (const nlohmann::json* n = Find(path)) {
        long long v = 0;
        std::string why;
        if (WholeNumber(*n, min, max, v, why)) {
            // Cannot lose digits: WholeNumber has just held v between two int limits.
            value = static_cast<int>(v);
        } else {
            Error(path, why);
        }
    }
}

void SettingsReader::Read(const char* path, bool& value) {
    if (const nlohmann::json* n = Find(path)) {
        if (n->is_boolean()) {
            value = n->get<bool>();
        } else {
            Error(path, "expected true or false");
        }
    }
}

void SettingsReader::Read(const char* path, std::string& value) {
    if (const nlohmann::json* n = Find(path)) {
        if (n->is_string()) {
            value = n->get<std::string>();
        } else {
            Error(path, "expected a string");
        }
    }
}

namespace {

// Reads [x, y, ...] of exactly `count` finite numbers into `out`.
bool Components(const nlohmann::json& n, size_t count, float* out) {
    if (!n.is_array() || n.size() != count) {
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        // The type test comes first because get<double> throws on a value that is not a number.
        // The 1e30 limit stays well below the largest float, about 3.4e38, so the narrowing cannot
        // overflow.
        if (!n[i].is_number() || !std::isfinite(n[i].get<double>()) || std::fabs(n[i].get<double>()) > 1e30) {
            return false;
        }
        // A bad later entry leaves `out` partly filled, so callers pass a scratch array and copy
        // it only on success.
        out[i] = n[i].get<float>();
    }
    return true;
}

} // namespace

void SettingsReader::Read(const char* path, glm::vec2& value) {
    if (const nlohmann::json* n = Find(path)) {
        float v[2] = {};
        if (Components(*n, 2, v)) {
            value = {v[0], v[1]};
        } else {
            Error(path, "expected [x, y]");
        }
    }
}

void SettingsReader::Read(const char* path, glm::vec3& value) {
    if (const nlohmann::json* n = Find(path)) {
        float v[3] = {};
        if (Components(*n, 3, v)) {
            value = {v[0], v[1], v[2]};
        } else {
            Error(path, "expected [x, y, z]");
        }
    }
}

void SettingsReader::Read(const char* path, engine::Color& value) {
    if (const nlohmann::json* n = Find(path)) {
        engine::Color c;
        // The string test guards get<std::string>, which throws on other types. Parsing goes into
        // `c`, so a failed parse cannot touch the caller's colour.
        if (n->is_string() && engine::Color::TryParseHtml(n->get<std::string>(), c)) {
            value = c;
        } else {
            Error(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
    }
}

// Collects the entries in a separate list and replaces the caller's only when all of them pass, so
// one bad entry keeps the whole default.
template <typename T, typename ReadOne>
void SettingsReader::ReadList(const char* path, std::vector<T>& value, const char* what, ReadOne readOne) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_array() || n->empty()) {
        Error(path, fmt::format("expected a non-empty list of {}", what));
        return;
    }
    std::vector<T> out;
    for (const auto& e : *n) {
        T v{};
        std::string why;
        if (!readOne(e, v, why)) {
            // out.size() is the number of entries accepted so far, which is the index of the
            // refused one: for [1, "x", 3] the error names entry [1].
            Error(fmt::format("{}[{}]", path, out.size()), why);
            return;
        }
        out.push_back(v);
    }
    value = std::move(out);
}

void SettingsReader::Read(const char* path, std::vector<float>& value, float min, float max) {
    ReadList(path, value, "numbers", [min, max](const nlohmann::json& e, float& v, std::string& why) {
        return RealNumber(e, min, max, v, why);
    });
}

void SettingsReader::Read(const char* path, std::vector<int>& value, int min, int max) {
    ReadList(path, value, "whole numbers", [min, max](const nlohmann::json& e, int& v, std::string& why) {
        long long wide = 0;
        const bool ok = WholeNumber(e, min, max, wide, why);
        // On a refusal `wide` is still 0; that 0 goes nowhere, since ReadList drops the entry when
        // this returns false.
        v = static_cast<int>(wide);
        return ok;
    });
}

// Does not go through ReadList, which refuses an empty list; here [] replaces the default with an
// empty list.
void SettingsReader::ReadAnyLength(const char* path, std::vector<int>& value) {
    const nlohmann::json* n = Find(path);
    if (n == nullptr) {
        return;
    }
    if (!n->is_array()) {
        Error(path, "expected a list of whole numbers");
        return;
    }
    std::vector<int> out;
    for (const auto& e : *n) {
        long long wide = 0;
        std::string why;
        // The entries are stored as int, so they are still held to these limits.
        if (!WholeNumber(e, -2147483647, 2147483647, wide, why)) {
            Error(fmt::format("{}[{}]", path, out.size()), why);
            return;
        }
        out.push_back(static_cast<int>(wide));
    }
    value = std::move(out);
}

void SettingsReader::Read(const char* path, std::vector<std::string>& value) {
    ReadList(path, value, "texts", [](const nlohmann::json& e, std::string& v, std::string& why) {
        if (!e.is_string()) {
            why = "not a text";
            return false;
        }
        v = e.get<std::string>();
        return true;
    });
}

void SettingsReader::ReportUnread() {
    if (_root.is_object()) {
        ReportUnreadIn(_root, "");
    }
}

void SettingsReader::ReportUnreadIn(const nlohmann::json& node, const std::string& prefix) {
    for (const auto& [key, child] : node.items()) {
        const std::string path = prefix.empty() ? key : prefix + "." + key;
        // A path that was read is finished, whatever it holds: if its value is an object, the keys
        // inside are not reported.
        if (_asked.count(path) != 0) {
            continue;
        }
        // A section some Read looked inside: name its unknown keys one by one.
        const auto inside = _asked.lower_bound(path + ".");
        // The set is sorted, so the first path not below "tube." shows whether any asked path
        // starts with it. The dot keeps "tubeColor" from counting as part of "tube".
        const bool isSection = inside != _asked.end() && inside->compare(0, path.size() + 1, path + ".") == 0;
        // A section that is not an object gets no warning here, because Find already logged it as
        // an error when a Read tried to look inside.
        if (isSection && child.is_object()) {
            ReportUnreadIn(child, path);
        } else if (!isSection) {
            ++_warnings;
            engine::Debug::LogWarning("{}: {}: nothing reads this key (a misspelt name?)", _file, path);
        }
    }
}

} // namespace beadloom
