#pragma once

// Fuzz inputs for the runner's command line: the bytes split at NUL are the arguments. Any
// arguments parse without crashing or throwing; a refused line says why; an accepted one holds
// only values in the ranges the runner documents (counts from 1, finite positive times, a
// chance from 0 to 1, non-empty paths).

#include "RunnerOptions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace fuzzing {

inline void RequireOption(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void RunRunnerOptions(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t k = 0; k < size; ++k) {
        if (data[k] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[k]);
        }
    }
    if (!current.empty() || args.empty()) {
        args.push_back(current);
    }
    const beadloom::ParseResult r = beadloom::ParseRunnerOptions(args);
    if (!r.error.empty()) {
        return;
    }
    const beadloom::RunnerOptions& o = r.options;
    const auto positiveTime = [](const std::optional<double>& t) {
        return !t || (std::isfinite(*t) && *t > 0.0);
    };
    const auto path = [](const std::optional<std::string>& p) { return !p || !p->empty(); };
    RequireOption(!(o.headless && o.offscreen));
    RequireOption(!o.levels || *o.levels >= 1);
    RequireOption(!o.startLevel || *o.startLevel >= 1);
    RequireOption(!o.frames || *o.frames >= 1);
    RequireOption(positiveTime(o.seconds) && positiveTime(o.fixedDt) &&
                  positiveTime(o.screenshotEverySeconds));
    RequireOption(!o.fixedDt || *o.fixedDt <= 0.1);
    RequireOption(o.adFill >= 0.0 && o.adFill <= 1.0 && o.adLatency >= 0.0 && o.adLatency <= 3600.0);
    RequireOption(path(o.dataDir) && path(o.resources) && path(o.screenshot) && path(o.report) &&
                  path(o.screenshotDir));
    RequireOption(o.screenshotEverySeconds.has_value() == o.screenshotDir.has_value());
}

} // namespace fuzzing
