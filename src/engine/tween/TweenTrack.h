#pragma once

#include <functional>
#include <utility>

namespace engine {

// What a tween animates. Begin runs once, when the tween first starts (after its delay), so a
// track reads its start value then; Apply sets the value for eased progress p (0 = start,
// 1 = end; Back and Elastic eases go beyond). The tween calls them only while its target lives.
class TweenTrack {
public:
    virtual ~TweenTrack() = default;
    virtual void Begin() {}
    virtual void Apply(float progress) = 0;
};

// A track from a value read at Begin to `to`, written through `set`. T needs T + (T - T) * float.
template <typename T> class ValueTrack final : public TweenTrack {
public:
    ValueTrack(std::function<T()> get, std::function<void(const T&)> set, T to)
        : _get(std::move(get)), _set(std::move(set)), _to(to) {}
    void Begin() override { _from = _get(); }
    void Apply(float p) override { _set(_from + (_to - _from) * p); }

private:
    std::function<T()> _get;
    std::function<void(const T&)> _set;
    T _from{};
    T _to;
};

} // namespace engine
