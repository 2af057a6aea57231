#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace beadloom {

// Counters of one run of the game, read by the runner's report. Game components add to them at
// the moment the thing happens. Main thread only.
struct RunStats {
    static inline int64_t levelsWon = 0;
    static inline int64_t pixelsPainted = 0;     // pixels that received their bead (on arrival)
    static inline int64_t beadsSucked = 0;       // beads taken in at the tube's mouth
    static inline int64_t levelsAbandoned = 0;   // levels the built-in player gave up on
    static inline int64_t picturesCompleted = 0; // completed pictures in the player's collection
    static inline int64_t collectionReplays = 0; // replays the built-in player started from the browser
    static inline int64_t claims = 0;            // win-screen claims that awarded coins
    static inline int64_t rewardedClaims = 0;    // of which after a rewarded video
    static inline int64_t soundsPlayed = 0;      // clips started on an audio source
    static inline int64_t soundsDropped = 0;     // sound requests lost because every source was busy
    static inline int64_t hapticsPlayed = 0;     // pulses fired (on a device or the recorder)
    static inline int64_t upgradesBought = 0;    // upgrade levels bought, with coins or a video
    static inline int64_t upgradeVideos = 0;     // videos watched for an upgrade level
    static inline int64_t shopVideos = 0;        // videos watched for the shop's coins
    static inline int64_t boostersUsed = 0;      // boosters started after a video
    static inline int64_t shopUnlocks = 0;       // bead shapes bought in the shop
    static inline int64_t dailyClaims = 0;       // daily-calendar days claimed (coins awarded)
    static inline int64_t coinsAwarded = 0;      // coins the coin manager added to the balance
    static inline int64_t coinsSpent = 0;        // coins the coin manager took from the balance
    static inline int64_t progressResets = 0;    // whole-progress resets asked for (development panel)
    // Times each popup was shown, by name ("rate", "leaderboard", "consent", "connection").
    static inline std::map<std::string, int64_t> popupsShown;

    static void Reset() {
        levelsWon = 0;
        pixelsPainted = 0;
        beadsSucked = 0;
        levelsAbandoned = 0;
        picturesCompleted = 0;
        collectionReplays = 0;
        claims = 0;
        rewardedClaims = 0;
        soundsPlayed = 0;
        soundsDropped = 0;
        hapticsPlayed = 0;
        upgradesBought = 0;
        upgradeVideos = 0;
        shopVideos = 0;
        boostersUsed = 0;
        shopUnlocks = 0;
        dailyClaims = 0;
        coinsAwarded = 0;
        coinsSpent = 0;
        progressResets = 0;
        popupsShown.clear();
    }
};

} // namespace beadloom
