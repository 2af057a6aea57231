/*
 * Keeps tweens in reusable slots, runs them each frame and implements the handle through which
 * game code reaches them. A handle finds its tween by slot and generation, so a stale one finds
 * nothing. Kill calls only set a flag and Update frees the slot later, so a callback is not
 * destroyed while it runs. A sequence works out its length as children are added, so a child's
 * delay and loops must be set before that.
 */
#include "engine/tween/TweenManager.h"

#include "engine/tween/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

TweenHandle TweenManager::Allocate() {
    uint32_t slot = 0;
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
        *_slots[slot] = Tween{};
    } else {
        slot = static_cast<uint32_t>(_slots.size());
        _slots.push_back(std::make_unique<Tween>());
        _generations.push_back(0);
    }
    // The counter is shared by all slots, so a reused slot gets a new number that its old handles
    // lack; 0 is skipped on wrap because it marks a free slot.
    _generations[slot] = _nextGeneration++;
    if (_nextGeneration == 0) {
        _nextGeneration = 1;
    }
    _running.push_back(slot);
    return {slot, _generations[slot]};
}

TweenHandle TweenManager::Create(std::unique_ptr<TweenTrack> track, float seconds, const Object* target) {
    TweenHandle handle = Allocate();
    Tween& t = *_slots[handle._slot];
    t.track = std::move(track);
    // Negative and NaN lengths both fail this test and become 0.
    t.duration = seconds > 0.0f ? seconds : 0.0f;
    if (target != nullptr) {
        t.target = Handle<Object>(const_cast<Object*>(target));
        t.hasTarget = true;
    }
    return handle;
}

TweenHandle TweenManager::CreateSequence() {
    TweenHandle handle = Allocate();
    _slots[handle._slot]->isSequence = true;
    return handle;
}

Tween* TweenManager::Get(uint32_t slot, uint32_t generation) {
    if (generation == 0 || slot >= _slots.size() || _generations[slot] != generation) {
        return nullptr;
    }
    return _slots[slot].get();
}

// The child list is moved out first because assigning Tween{} would destroy it. A child that is
// itself a sequence frees its own children in turn.
void TweenManager::Free(uint32_t slot) {
    Tween& t = *_slots[slot];
    _generations[slot] = 0;
    _free.push_back(slot);
    // Children die with their sequence.
    std::vector<Tween::Child> children = std::move(t.children);
    t = Tween{};
    for (const Tween::Child& c : children) {
        if (Get(c.tween._slot, c.tween._generation) != nullptr) {
            Free(c.tween._slot);
        }
    }
}

void TweenManager::Adopt(Tween& child) {
    child.inSequence = true;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    const size_t count = _running.size();
    size_t write = 0;
    for (size_t i = 0; i < _running.size(); ++i) {
        // Callbacks may start tweens and so grow _running and _slots; the slot is copied and the
        // tween sits behind a unique_ptr, so both stay valid.
        const uint32_t slot = _running[i];
        Tween& t = *_slots[slot];
        bool keep = false;
        if (t.inSequence) {
            keep = false; // driven by its sequence from now on
        } else if (i < count) {
            keep = t.Advance(t.unscaled ? unscaledDeltaTime : deltaTime);
            // A sequence freed earlier in this loop may already have freed this slot as its child,
            // leaving generation 0; a second Free would list the slot in _free twice.
            if (!keep && _generations[slot] != 0) {
                Free(slot);
            }
        } else {
            keep = !t.killed; // started during this update: first advance next frame
            if (!keep) {
                Free(slot);
            }
        }
        if (keep) {
            _running[write++] = slot;
        }
    }
    _running.resize(write);
}

// Children inside sequences are marked too; their slots stay in use until the sequence is freed.
int TweenManager::KillTweensOf(const Object& target) {
    int n = 0;
    for (size_t slot = 0; slot < _slots.size(); ++slot) {
        Tween& t = *_slots[slot];
        if (_generations[slot] != 0 && t.hasTarget && !t.killed && t.target.Get() == &target) {
            t.killed = true;
            ++n;
        }
    }
    return n;
}

void TweenManager::KillAll() {
    for (size_t slot = 0; slot < _slots.size(); ++slot) {
        if (_generations[slot] != 0) {
            _slots[slot]->killed = true;
        }
    }
}

// _nextGeneration is kept, so an old handle does not match the tween that next takes its slot.
// Tweens are destroyed at once, so a tween callback must not call this.
void TweenManager::ResetForTests() {
    _slots.clear();
    _generations.clear();
    _free.clear();
    _running.clear();
}

// --- TweenHandle ---

Tween* TweenHandle::Get() const {
    return TweenManager::Get(_slot, _generation);
}

bool TweenHandle::IsAlive() const {
    const Tween* t = Get();
    return t != nullptr && !t->killed && !t->finished;
}

bool TweenHandle::IsPlaying() const {
    const Tween* t = Get();
    return IsAlive() && !t->paused;
}

float TweenHandle::Duration() const {
    const Tween* t = Get();
    return t != nullptr ? t->duration : 0.0f;
}

float TweenHandle::Elapsed() const {
    const Tween* t = Get();
    return t != nullptr ? static_cast<float>(std::max(0.0, t->playhead)) : 0.0f;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (Tween* t = Get()) {
        t->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (Tween* t = Get()) {
        t->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int passes, LoopMode mode) {
    if (Tween* t = Get()) {
        t->loops = passes == 0 ? 1 : passes;
        t->loopMode = mode;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    if (Tween* t = Get()) {
        t->unscaled = unscaled;
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    if (Tween* t = Get()) {
        t->onStart = std::move(fn);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (Tween* t = Get()) {
        t->onComplete = std::move(fn);
    }
    return *this;
}

TweenHandle& TweenHandle::AddEvent(float seconds, std::function<void()> fn) {
    if (Tween* t = Get()) {
        t->AddEvent(std::max(0.0f, seconds), std::move(fn));
    }
    return *this;
}

void TweenHandle::Pause() {
    if (Tween* t = Get()) {
        t->paused = true;
    }
}

void TweenHandle::Play() {
    if (Tween* t = Get()) {
        t->paused = false;
    }
}

void TweenHandle::Kill() {
    if (Tween* t = Get()) {
        t->killed = true;
    }
}

// Works through Goto, so an unstarted tween still runs Begin and OnStart, and a paused one
// finishes too. A later Update frees the slot.
void TweenHandle::Complete() {
    Tween* t = Get();
    if (t == nullptr || t->killed || t->finished) {
        return;
    }
    if (t->loops < 0) {
        // End the pass under way (or the first one, before the tween started).
        const double pass =
            t->duration > 0.0f && t->playhead > 0.0 ? std::floor(t->playhead / t->duration) : 0.0;
        // One finite pass remains: with duration 2 and playhead 1.5, Goto(2) plays the last 0.5 s.
        // _passOffset is left alone, so a Yoyo pass going backwards ends at the start value.
        t->loops = 1;
        t->playhead = t->playhead >= 0.0 ? t->playhead - pass * t->duration : t->playhead;
    }
    t->waited = t->delay;
    t->Goto(t->TotalDuration());
}

TweenHandle& TweenHandle::Insert(float atSeconds, TweenHandle tween) {
    Tween* seq = Get();
    Tween* child = tween.Get();
    assert(seq == nullptr || seq->isSequence);
    if (seq == nullptr || !seq->isSequence || child == nullptr || child == seq || child->inSequence) {
        return *this;
    }
    TweenManager::Adopt(*child);
    const float start = std::max(0.0f, atSeconds);
    seq->children.push_back({start, tween});
    seq->lastStart = start;
    // Start 1, delay 0.5 and 2 s of passes end at 3.5. sequenceEnd is left to Append and Join, so
    // a direct Insert does not move where the next Append goes.
    const float childEnd = start + child->delay + child->TotalDuration();
    seq->duration = std::max(seq->duration, childEnd);
    return *this;
}

TweenHandle& TweenHandle::Append(TweenHandle tween) {
    Tween* seq = Get();
    Tween* child = tween.Get();
    if (seq == nullptr || child == nullptr) {
        return *this;
    }
    const float at = seq->sequenceEnd;
    Insert(at, tween);
    seq->sequenceEnd = std::max(seq->sequenceEnd, at + child->delay + child->TotalDuration());
    return *this;
}

TweenHandle& TweenHandle::Join(TweenHandle tween) {
    Tween* seq = Get();
    Tween* child = tween.Get();
    if (seq == nullptr || child == nullptr) {
        return *this;
    }
    // After a 2 s child appended at 1, a joined 3 s child also starts at 1 and moves sequenceEnd
    // from 3 to 4; a shorter one leaves it at 3.
    const float at = seq->lastStart;
    Insert(at, tween);
    seq->sequenceEnd = std::max(seq->sequenceEnd, at + child->delay + child->TotalDuration());
    return *this;
}

TweenHandle& TweenHandle::AppendInterval(float seconds) {
    if (Tween* seq = Get(); seq != nullptr && seq->isSequence) {
        // lastStart stays, so a Join after the interval still lines up with the last placed child.
        seq->sequenceEnd += std::max(0.0f, seconds);
        seq->duration = std::max(seq->duration, seq->sequenceEnd);
    }
    return *this;
}

TweenHandle& TweenHandle::AppendCallback(std::function<void()> fn) {
    if (Tween* seq = Get(); seq != nullptr && seq->isSequence) {
        // Events go by the sequence's plain playhead while children follow its eased time, so with
        // a non-linear ease the two can differ on the way.
        seq->AddEvent(seq->sequenceEnd, std::move(fn));
    }
    return *this;
}

} // namespace engine
