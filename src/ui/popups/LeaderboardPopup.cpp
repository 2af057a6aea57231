/*
 * Stores the player's rank in the preferences and plays its change on a card. ReturnRank supplies
 * the starting point, ShowRankMove saves the target and starts the roll, and each step of the roll
 * goes through SetShown, which keeps _shown and the text in step.
 */
#include "ui/popups/LeaderboardPopup.h"

#include "core/RunStats.h"
#include "engine/GameObject.h"
#include "engine/PrefsStore.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace beadloom {

int LeaderboardPopup::ReturnRank() {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    if (const std::optional<int> stored = prefs.GetInt(rankKey)) {
        return std::max(1, *stored);
    }
    // The bounds may come in either order: 1400 and 900 still give low 900 and high 1400. The draw
    // gets high + 1 so that 1400 itself can come up.
    const int low = std::max(1, std::min(minStartRank, maxStartRank));
    const int high = std::max(low, std::max(minStartRank, maxStartRank));
    const int rank = random.NextRange(low, high + 1);
    prefs.SetInt(rankKey, rank);
    return rank;
}

void LeaderboardPopup::ShowRankMove(int from, int to) {
    from = std::max(1, from);
    to = std::max(1, to);
    // Saved before the roll starts, so hiding the card midway does not lose the new rank.
    engine::PrefsStore::Main().SetInt(rankKey, to);
    if (engine::GameObject* c = card.Get()) {
        c->SetActive(true);
    }
    ++RunStats::popupsShown["leaderboard"];
    // An earlier roll must stop first, or two tweens would write the same text.
    _roll.Kill();
    SetShown(from);
    _roll = engine::Tweens::Value(
                static_cast<float>(from), static_cast<float>(to), rollSeconds,
                [this](float v) { SetShown(static_cast<int>(std::lround(v))); }, this)
                .SetEase(engine::Ease::OutCubic)
                .OnComplete([this, to] { SetShown(to); });
}

void LeaderboardPopup::Hide() {
    _roll.Kill();
    if (engine::GameObject* c = card.Get()) {
        c->SetActive(false);
    }
}

bool LeaderboardPopup::IsShown() const {
    const engine::GameObject* c = card.Get();
    return c != nullptr && c->ActiveSelf();
}

void LeaderboardPopup::SetShown(int rank) {
    _shown = rank;
    if (engine::Text* t = rankText.Get()) {
        t->text = RankText(rank);
    }
}

std::string LeaderboardPopup::RankText(int rank) {
    std::string digits = std::to_string(rank);
    // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then
    // at 1, giving 1,234,567.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<size_t>(i), ",");
    }
    return "#" + digits;
}

} // namespace beadloom
