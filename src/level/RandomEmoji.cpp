/*
 * Awake seeds a private random stream, from which each OnEnable draws a sprite.
 */
#include "level/RandomEmoji.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

namespace beadloom {

void RandomEmoji::Awake() {
    _random.Seed(seed);
}

void RandomEmoji::OnEnable() {
    if (emojis.empty()) {
        engine::Debug::LogWarning("RandomEmoji on '{}': no emojis to show", gameObject().Name());
        return;
    }
    // Relies on the empty check above: with no entries the upper bound would be -1.
    _shown = _random.NextRange(0, static_cast<int>(emojis.size()) - 1);
    if (auto* image = GetComponent<engine::Image>()) {
        image->sprite = emojis[static_cast<size_t>(_shown)];
    }
}

} // namespace beadloom
