/*
 * Add counts each duration in a logarithmic bin and tracks the exact extremes; Percentile walks
 * the cumulative counts to the wanted rank and turns the bin back into a time.
 */
#include "engine/platform/FrameTimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const double kLogRatio = std::log(FrameTimeHistogram::kBinRatio);

int BinOf(double ms) {
    if (!(ms > FrameTimeHistogram::kLowestMs)) { // also NaN
        return 0;
    }
    // For example, 1 ms gives ln(1000) / ln(1.01), about 694.2, so bin 694.
    const double bin = std::log(ms / FrameTimeHistogram::kLowestMs) / kLogRatio;
    return std::min(FrameTimeHistogram::kBins - 1, static_cast<int>(bin));
}

} // namespace

void FrameTimeHistogram::Add(double milliseconds) {
    if (std::isnan(milliseconds)) {
        return;
    }
    ++_bins[static_cast<size_t>(BinOf(milliseconds))];
    if (_count == 0) {
        _min = _max = milliseconds;
    } else {
        _min = std::min(_min, milliseconds);
        _max = std::max(_max, milliseconds);
    }
    ++_count;
}

double FrameTimeHistogram::Percentile(double p) const {
    if (_count == 0) {
        return 0.0;
    }
    // The same rank as sorting every sample and taking index floor(p * count).
    const auto rank =
        std::min(_count - 1, static_cast<int64_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(_count)));
    // With 4 samples and p = 0.5 the rank is 2, the third smallest; p = 1 is capped at rank 3.
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += _bins[static_cast<size_t>(i)];
        if (seen > rank) {
            if (i == 0 || i == kBins - 1) {
                return i == 0 ? _min : _max; // outside the binned range: the extreme seen
            }
            const double centre = kLowestMs * std::exp((i + 0.5) * kLogRatio);
            // Keeps the bin centre within the observed values; a lone sample comes back exactly.
            return std::clamp(centre, _min, _max);
        }
    }
    return _max;
}

} // namespace engine
