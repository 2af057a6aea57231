#pragma once

#include <array>
#include <cstdint>

namespace engine {

// Durations (in milliseconds) counted in fixed, logarithmically spaced bins, so a run of any
// length keeps a constant few kilobytes. Percentiles are exact to within one bin: 1% of the value
// between 1 us and 100 s; shorter times count in the first bin, longer ones in the last.
class FrameTimeHistogram {
public:
    void Add(double milliseconds);
    // The value below which a fraction `p` (0..1) of the samples lie (0 when empty): the centre of
    // the bin that holds it, clamped to the smallest and largest sample seen (and the smallest or
    // largest sample itself for the first and last bins).
    double Percentile(double p) const;
    int64_t Count() const { return _count; }
    double Min() const { return _count > 0 ? _min : 0.0; }
    double Max() const { return _count > 0 ? _max : 0.0; }

    static constexpr double kLowestMs = 1e-3;
    static constexpr double kHighestMs = 1e5;
    static constexpr double kBinRatio = 1.01;
    // ln(kHighestMs / kLowestMs) / ln(kBinRatio), rounded up.
    static constexpr int kBins = 1852;

private:
    std::array<int64_t, kBins> _bins{};
    int64_t _count = 0;
    double _min = 0.0;
    double _max = 0.0;
};

} // namespace engine
