#pragma once

#include <string>
#include <string_view>

namespace beadloom {

// The typed items of player data kept in the preferences, and the names of every preference key
// the game uses. PlayerDataManager gives the typed access; the owners of the other keys read and
// write them directly.
class PlayerData {
public:
    PlayerData() = delete;

    enum class PLAYERDATA : int {
        Level = 0,
        SoundConfig = 1,
        HapticsConfig = 2,
        Continue = 3,
        Version = 4,
        Coins = 5,
    };

    enum class Kind { Int, String };

    static constexpr bool IsItem(PLAYERDATA item) {
        const int value = static_cast<int>(item);
        return value >= 0 && value <= static_cast<int>(PLAYERDATA::Coins);
    }

    // Whether the item is stored as an int or a string.
    static constexpr Kind KindOf(PLAYERDATA item) {
        return item == PLAYERDATA::Version ? Kind::String : Kind::Int;
    }

    // The preference key of an item; empty for a value outside the enumeration.
    static constexpr std::string_view Key(PLAYERDATA item) {
        switch (item) {
        case PLAYERDATA::Level: return "Level";
        case PLAYERDATA::SoundConfig: return "Sound";
        case PLAYERDATA::HapticsConfig: return "Haptics";
        case PLAYERDATA::Continue: return "Continue";
        case PLAYERDATA::Version: return "Version";
        case PLAYERDATA::Coins: return "Coins";
        }
        return {};
    }

    // The value read when an int item's key is absent (0 for string items and unknown values).
    static constexpr int DefaultInt(PLAYERDATA item) {
        switch (item) {
        case PLAYERDATA::Level: return 1;
        case PLAYERDATA::SoundConfig: return 1;
        case PLAYERDATA::HapticsConfig: return 1;
        case PLAYERDATA::Continue: return 0;
        case PLAYERDATA::Version: return 0;
        case PLAYERDATA::Coins: return 0;
        }
        return 0;
    }

    // The value read when a string item's key is absent.
    static constexpr std::string_view DefaultString(PLAYERDATA) { return {}; }

    // The member's name for messages ("Level", "SoundConfig", ...), or the number in decimal for a
    // value outside the enumeration.
    static std::string Name(PLAYERDATA item) {
        switch (item) {
        case PLAYERDATA::Level: return "Level";
        case PLAYERDATA::SoundConfig: return "SoundConfig";
        case PLAYERDATA::HapticsConfig: return "HapticsConfig";
        case PLAYERDATA::Continue: return "Continue";
        case PLAYERDATA::Version: return "Version";
        case PLAYERDATA::Coins: return "Coins";
        }
        return std::to_string(static_cast<int>(item));
    }

    // Every preference key of the game, by owner. Booleans are stored as ints 0 and 1.
    struct Keys {
        // Typed items (PlayerDataManager).
        static constexpr std::string_view Level = "Level";       // int, default 1
        static constexpr std::string_view Sound = "Sound";       // int, default 1
        static constexpr std::string_view Haptics = "Haptics";   // int, default 1
        static constexpr std::string_view Continue = "Continue"; // int, default 0
        static constexpr std::string_view Version = "Version";   // string, default ""
        static constexpr std::string_view Coins = "Coins";       // int, default 0
        // The balance with awards whose fly-up has not yet stored it under "Coins": written at the
        // award, deleted once "Coins" holds it; when present at start it is the balance.
        static constexpr std::string_view PendingCoins = "PendingCoins"; // int, absent
        // Upgrades: level reached on each track.
        static constexpr std::string_view DelayReductionUpgrade = "DelayReductionUpgrade"; // int, 0
        static constexpr std::string_view IncomeUpgrade = "IncomeUpgrade";                 // int, 0
        // Shop: unlocked product names, each followed by a comma; the video reward's step. Each shop
        // page also keeps its selected product under its own page id.
        static constexpr std::string_view Shop = "Shop";                 // string, default ""
        static constexpr std::string_view RewardsScale = "RewardsScale"; // int, default 0
        // The bead shape in use: the product selected last, on whichever page (string, default "").
        static constexpr std::string_view BeadShape = "BeadShape";
        // Rate-us popup.
        static constexpr std::string_view CompletedPictures = "CompletedPictures"; // int, default 0
        static constexpr std::string_view RateUs = "RateUs";                       // int, default -1
        // Consent flag (the same name as AppData::GDPRAccepted): "true" once accepted.
        static constexpr std::string_view GdprAccepted = "gdprAccepted"; // string, absent
        // Stage events: levels won.
        static constexpr std::string_view CompletedLevels = "CompletedLevels"; // int, absent
        // Level progress: the painted pixels of the endless level being played (the level, its
        // picture id and a bitset of its cells), LevelProgressRecord's text form; written by
        // LevelProgressKeeper at each level load, at most every 0.5 s while painting and at the
        // win; read once at start-up to restore the picture.
        static constexpr std::string_view LevelProgress = "LevelProgress"; // string, absent
        // Daily calendar (DailyCalendar): the days claimed in the current round of the calendar
        // and the time of the last claim, "<days> <seconds since 1970 UTC>"; absent: a fresh
        // calendar.
        static constexpr std::string_view DailyRewards = "DailyRewards"; // string, absent
    };
};

} // namespace beadloom
