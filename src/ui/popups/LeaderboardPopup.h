#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Random.h"
#include "engine/tween/TweenHandle.h"

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace beadloom {

// The leaderboard popup: a card with the player's rank, which rolls from the old to the new
// value when a move is shown. The rank lives in its own preference entry, `rankKey`; on first use
// a starting rank is drawn from [minStartRank, maxStartRank] with `random`. The component sits on
// the popup's root, which stays active; the card is shown and hidden. Counts each showing in
// RunStats::popupsShown["leaderboard"].
class LeaderboardPopup : public engine::Component {
public:
    static constexpr const char* kDefaultRankKey = "LeaderboardRank";

    // --- Set with the scene ---
    engine::Handle<engine::GameObject> card;
    engine::Handle<engine::Text> rankText;
    std::string rankKey = kDefaultRankKey;
    int minStartRank = 900;
    int maxStartRank = 1400;
    float rollSeconds = 0.6f; // the rank's roll, eased
    engine::Random random;    // the starting rank's own stream

    // The stored rank; drawn and stored on first use. Never below 1.
    int ReturnRank();
    // Stores `to` (at least 1) and shows the card with the rank rolling from `from` to it.
    void ShowRankMove(int from, int to);
    void Hide();
    bool IsShown() const;
    // The rank the card shows now (mid-roll while it rolls).
    int ShownRank() const { return _shown; }
    // "#1,000": a rank (1 or more) as the card writes it.
    static std::string RankText(int rank);

private:
    void SetShown(int rank);
    engine::TweenHandle _roll;
    int _shown = 0;
};

} // namespace beadloom
