/*
 * Finds the kit's settings document under the resource root, parses it once and keeps the result
 * for the whole run. Instance searches by file name, then by the document's "type", and accepts
 * the result only when exactly one file matches. Parse starts from the defaults and overwrites
 * field by field, so a bad or missing value costs that field alone. The Reader records the keys it
 * is asked for, which lets it warn about the ones nothing reads. The loaded log level is then
 * published to the logger's own copy.
 */
#include "kit/TidewellSettings.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "kit/TidewellLogger.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

namespace Quillon {

namespace {

std::mutex gMutex;
// Tells "not tried yet" from "tried and found nothing": true with an empty gInstance means the
// search failed and is not repeated.
bool gLoaded = false;
std::unique_ptr<TidewellSettings> gInstance;

// The character ranges are written out, so the result does not depend on the locale as isalnum
// would.
bool IsValidSdkKey(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}
bool IsValidAttributionApiKey(const std::string& key) {
    return key.size() == 18 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
           });
}
bool IsValidAttributionSecret(const std::string& key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9');
           });
}

// Line (1-based) of a byte offset in the text.
size_t LineOf(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// Typed access to one JSON object. A missing key leaves the caller's value as it is, and a wrong
// type also logs an error. It keeps a reference to the object, which must outlive it.
class Reader {
public:
    Reader(const nlohmann::json& object, std::string file, std::string prefix)
        : _object(object), _file(std::move(file)), _prefix(std::move(prefix)) {}

    const nlohmann::json* Find(const char* key) {
        // Recorded even when the key is absent or its value is bad, so ReportUnread names only
        // keys the code does not know.
        _asked.insert(key);
        auto it = _object.find(key);
        return it == _object.end() ? nullptr : &*it;
    }
    void Bool(const char* key, bool& value) {
        if (const auto* v = Find(key)) {
            v->is_boolean() ? void(value = v->get<bool>()) : Bad(key, "expected true or false");
        }
    }
    void Seconds(const char* key, float& value) {
        if (const auto* v = Find(key)) {
            // The type is tested first because get<double>() throws on a string or an object. Both
            // ends count: 0 and 3600 are accepted, -1 is not.
            if (v->is_number() && v->get<double>() >= 0.0 && v->get<double>() <= 3600.0) {
                value = v->get<float>();
            } else {
                Bad(key, "expected a number of seconds from 0 to 3600");
            }
        }
    }
    void String(const char* key, std::string& value) {
        if (const auto* v = Find(key)) {
            v->is_string() ? void(value = v->get<std::string>()) : Bad(key, "expected a string");
        }
    }
    void Bad(const std::string& key, const char* what) {
        engine::Debug::LogError("{}: {}{}: {}; the default is kept", _file, _prefix, key, what);
    }
    // Call it after the last read; a key asked for later would be reported as unread.
    void ReportUnread() {
        for (auto it = _object.begin(); it != _object.end(); ++it) {
            if (_asked.count(it.key()) == 0) {
                engine::Debug::LogWarning("{}: {}{}: nothing reads this key", _file, _prefix, it.key());
            }
        }
    }

private:
    const nlohmann::json& _object;
    std::string _file;
    std::string _prefix;
    std::set<std::string> _asked;
};

void ReadAdSettings(const nlohmann::json& object, const std::string& file, AdSettings& ads) {
    Reader r(object, file, "adSettings.");
    r.Bool("initializeOnLoad", ads.initializeOnLoad);
    if (const auto* v = r.Find("adInitializationOrder")) {
        // An integer beyond int's range is refused as written, not wrapped into a valid code.
        const bool inRange = v->is_number_unsigned() ? v->get<uint64_t>() <= 1000
                                                     : v->is_number_integer() && v->get<int64_t>() >= 0 &&
                                                           v->get<int64_t>() <= 1000;
        // The range test must come first: on a 32-bit int, get<int>() would turn 4294967457 (2^32
        // + 161) into the valid code 161.
        if (inRange && IsValidAdInitializationOrder(v->get<int>())) {
            ads.adInitializationOrder = static_cast<AdInitializationOrder>(v->get<int>());
        } else {
            r.Bad("adInitializationOrder", "expected one of 161, 140, 273, 266, 84, 98");
        }
    }
    r.Seconds("adInitializationDelay", ads.adInitializationDelay);
    r.String("AOS_RV_AdUnitID", ads.AOS_RV_AdUnitID);
    r.String("preBidAppId", ads.preBidAppId);
    r.String("preBidRewardedSlotId", ads.preBidRewardedSlotId);
    r.ReportUnread();
}

// Only reports. The malformed key stays in the settings and is used as given.
void CheckKey(const std::string& file, const char* field, bool valid, const char* format) {
    if (!valid) {
        engine::Debug::LogError("{}: {}: the key is not {}", file, field, format);
    }
}

bool MarkedAsSettings(const std::string& text) {
    if (text.find(TidewellSettings::kResourceName) == std::string::npos) {
        return false; // cheap test before parsing
    }
    // With exceptions off, broken JSON yields a discarded value, which is not an object, so the
    // file simply does not count as settings.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        return false;
    }
    const auto type = doc.find("type");
    return type != doc.end() && type->is_string() &&
           type->get<std::string>() == TidewellSettings::kResourceName;
}

// Every settings document under the resource root: those named TidewellSettings (`byName`), or
// every JSON document whose "type" says it is one.
std::vector<std::filesystem::path> FindSettingsResources(bool byName) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    const std::filesystem::path& root = engine::Resources::Root();
    // The error-code forms do not throw on file system errors: a missing root gives an empty list,
    // and an error during the walk ends it with what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") {
            continue;
        }
        if (byName) {
            if (it->path().stem() == TidewellSettings::kResourceName) {
                found.push_back(it->path());
            }
        } else if (const auto text = engine::ReadFileText(it->path()); text && MarkedAsSettings(*text)) {
            found.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the result the same on each run.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

bool IsValidAdInitializationOrder(int code) {
    return code == 161 || code == 140 || code == 273 || code == 266 || code == 84 || code == 98;
}

// Reads three two-bit fields of the code, at bits 7, 4 and 1, and returns the index of the first
// that equals 2. For 273, 273 >> 7 is 2, so the place is 0. For 161, the fields start 1, then 161
// >> 4 = 10 and 10 & 3 = 2, so the place is 1. For 84 they are 0, 1, 2, which gives 2.
int RewardedPlace(AdInitializationOrder order) {
    const int code = static_cast<int>(order);
    const int shifts[3] = {7, 4, 1};
    for (int place = 0; place < 3; ++place) {
        if (((code >> shifts[place]) & 3) == 2) {
            return place;
        }
    }
    // Not reached for the six valid codes, each of which has a field equal to 2.
    return -1;
}

// Always returns usable settings: a document that does not parse or is not an object is logged and
// gives the defaults. `file` only serves the messages.
TidewellSettings TidewellSettings::Parse(std::string_view text, const std::string& file) {
    TidewellSettings s;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1 and uses 0 for an unknown position, so byte 3 becomes
        // offset 2 and 0 stays 0.
        engine::Debug::LogError("{}: line {}: the settings do not parse ({}); the defaults are used", file,
                                LineOf(text, e.byte == 0 ? 0 : e.byte - 1), e.what());
        return s;
    } catch (const nlohmann::json::exception& e) {
        // A number beyond the range of a double, for one.
        engine::Debug::LogError("{}: the settings cannot be read ({}); the defaults are used", file,
                                e.what());
        return s;
    }
    if (!doc.is_object()) {
        engine::Debug::LogError("{}: line 1: the settings are not a JSON object; the defaults are used",
                                file);
        return s;
    }
    Reader r(doc, file, "");
    // Read only so that ReportUnread does not complain about the key; the value is dropped. The
    // same goes for keysNote below.
    std::string type;
    r.String("type", type);
    r.Bool("initializeOnLaunch", s.initializeOnLaunch);
    r.Seconds("initializationDelay", s.initializationDelay);
    if (const auto* v = r.Find("logLevel")) {
        // A value that is not a string and an unknown name both end as nullopt. The match is
        // exact, so "info" is refused.
        const auto level = v->is_string() ? ParseLogLevel(v->get<std::string>()) : std::nullopt;
        level ? void(s.logLevel = *level) : r.Bad("logLevel", "expected None, Error, Warning, Info or Debug");
    }
    r.Bool("isTestMode", s.isTestMode);
    r.String("gameId", s.gameId);
    r.String("companyLogo", s.companyLogo);
    r.String("gameSceneName", s.gameSceneName);
    std::string note;
    r.String("keysNote", note);
    r.String("sdkKey", s.sdkKey);
    r.String("attributionApiKey", s.attributionApiKey);
    r.String("attributionSecret", s.attributionSecret);
    // A key is checked when the document gives one (a build without a key has nothing to check).
    CheckKey(file, "sdkKey", s.sdkKey.empty() || IsValidSdkKey(s.sdkKey), "86 letters, digits, '-' or '_'");
    CheckKey(file, "attributionApiKey",
             s.attributionApiKey.empty() || IsValidAttributionApiKey(s.attributionApiKey),
             "18 lower-case letters, digits or '_'");
    CheckKey(file, "attributionSecret",
             s.attributionSecret.empty() || IsValidAttributionSecret(s.attributionSecret),
             "32 hexadecimal digits");
    if (const auto* v = r.Find("adSettings")) {
        if (v->is_object()) {
            ReadAdSettings(*v, file, s.adSettings);
        } else {
            r.Bad("adSettings", "expected an object");
        }
    }
    r.ReportUnread();
    return s;
}

TidewellSettings* TidewellSettings::Instance() {
    // Held during the whole load, so threads that arrive meanwhile wait for the result. Code that
    // runs under it logs through engine::Debug: TidewellLogger, its threshold still unknown, would
    // call back into Instance and lock this mutex a second time.
    std::lock_guard lock(gMutex);
    if (!gLoaded) {
        gLoaded = true;
        std::vector<std::filesystem::path> found = FindSettingsResources(true);
        if (found.empty()) {
            engine::Debug::Log("NOT found, search all");
            found = FindSettingsResources(false);
        }
        if (found.size() == 1) {
            const auto text = engine::ReadFileText(found.front());
            const std::string name =
                std::filesystem::relative(found.front(), engine::Resources::Root()).generic_string();
            // A single file that cannot be read still gives an instance with defaults, and the kit
            // can start. No file or several leave the instance null.
            gInstance = std::make_unique<TidewellSettings>(text ? Parse(*text, name) : TidewellSettings());
            if (!text) {
                engine::Debug::LogError("{}: the settings cannot be read; the defaults are used", name);
            }
        } else {
            engine::Debug::LogError("Found 0 or multiple {}s in Resources folder. There should only be one.",
                                    kResourceName);
        }
        // Published even without an instance; otherwise the copy would stay at -1 and each log
        // call would come back here for the lock.
        TidewellLogger::SetThreshold(
            static_cast<int>(gInstance ? gInstance->logLevel : TidewellSettings().logLevel));
    }
    return gInstance.get();
}

// Points into the instance, so it is valid until ResetForTests destroys that.
AdSettings* TidewellSettings::GetAdSettings() {
    TidewellSettings* s = Instance();
    return s != nullptr ? &s->adSettings : nullptr;
}

LogLevel TidewellSettings::GetLogLevel() {
    const TidewellSettings* s = Instance();
    return s != nullptr ? s->logLevel : TidewellSettings().logLevel;
}

// Updates the logger's copy along with the field, because the logger does not look at the settings
// again once it has a threshold. Without settings the call has no effect.
void TidewellSettings::SetLogLevel(LogLevel level) {
    TidewellSettings* s = Instance();
    if (s != nullptr) {
        s->logLevel = level;
        TidewellLogger::SetThreshold(static_cast<int>(level));
    }
}

void TidewellSettings::ResetForTests() {
    std::lock_guard lock(gMutex);
    gLoaded = false;
    gInstance.reset();
    // Back to "not loaded", so the next log call loads the settings afresh.
    TidewellLogger::SetThreshold(-1);
}

} // namespace Quillon
