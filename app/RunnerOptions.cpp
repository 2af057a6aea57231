/*
 * Turns the argument strings into a filled options record or one error message, and holds the help
 * text. The parser walks the arguments from left to right: a chain of comparisons picks the
 * option, a small lambda takes the argument after it, and a number or date conversion checks the
 * text before it is stored. The first problem ends the walk. Rules that span two options are
 * tested after the walk, so the order on the command line does not matter to them. Paths are
 * stored as given; main tests the error first, then acts on the record.
 */
#include "RunnerOptions.h"

#include "engine/WallClock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace beadloom {
namespace {

// Succeeds when the whole text is one number that fits T, so "12x" and "" are refused. On failure
// `out` may already have changed: from_chars stores 12 for "12x" before the end test rejects it.
// Callers therefore parse into a local and copy it to the options after their checks.
template <typename T> bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) {
        return false;
    }
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            const double v = std::stod(text, &used);
            // stod stops quietly at the first character it cannot use, hence the length test. It
            // also reads "inf" and "nan" as numbers, which would upset the range comparisons of
            // the callers.
            if (used != text.size() || !std::isfinite(v)) {
                return false;
            }
            out = static_cast<T>(v);
            return true;
        } catch (...) {
            // stod throws both for text that is no number and for one beyond a double, such as
            // 1e999; both count as a plain failure here.
            return false;
        }
    } else {
        const auto* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, out);
        // Too large a value sets `ec`, trailing characters leave `ptr` short of the end. With an
        // unsigned T a leading minus is invalid as well, so "-5" is refused instead of wrapping
        // round.
        return ec == std::errc() && ptr == end;
    }
}

// Digits with an optional leading minus: a whole number, whether or not it fits a type.
bool IsWholeNumberText(const std::string& text) {
    // Skipping the minus makes the size test below ask for at least one digit: "-" has size 1 and
    // start 1, so it fails, as does empty text.
    const size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    return text.size() > start && std::all_of(text.begin() + static_cast<long>(start), text.end(),
                                              [](char c) { return c >= '0' && c <= '9'; });
}

// A year of frames at 1,000 per second, and a century of game time: beyond either a run is a typo.
constexpr long long kMaxFrames = 31'536'000'000LL;
// A century is about 3.156e9 s, rounded up here; the frame limit is 365 days x 86,400 s x 1,000.
constexpr double kMaxSeconds = 3.2e9;

} // namespace

// Returns a string literal, so the caller frees nothing. The defaults quoted for --ad-fill and
// --ad-latency repeat the initial values in RunnerOptions and have to be changed together with
// them.
const char* RunnerUsage() {
    return "usage: beadloom [options]\n"
           "  --headless              no window, GL or audio device\n"
           "  --offscreen             render without a display (screenshots)\n"
           "  --autoplay              the built-in player plays\n"
           "  --level N               start at level N of the table (saved as the current level)\n"
           "  --levels N              stop after N levels won\n"
           "  --seconds S             stop after S seconds of game time\n"
           "  --frames F              stop after F frames\n"
           "  --fixed-dt SEC          fixed frame time (repeatable runs)\n"
           "  --seed N                seed of the random source\n"
           "  --data-dir DIR          where progress and preferences are kept\n"
           "  --resources DIR         resource folder instead of the shipped assets\n"
           "  --screenshot PATH       write a PNG of the last frame at exit\n"
           "  --screenshot-every SEC DIR  write a PNG every SEC seconds of game time into DIR\n"
           "  --report FILE|-         write a JSON report of the run (- for standard output)\n"
           "  --offline               network reachability answers unreachable\n"
           "  --ad-fill P             chance 0..1 that a video load of the local ad network succeeds (1)\n"
           "  --ad-latency SEC        game seconds a video load takes (1.0)\n"
           "  --ad-early-close        the built-in player closes videos before their reward\n"
           "  --monkey                a seeded random player over the whole game; a broken invariant\n"
           "                          ends the run with exit code 5; in a window on a display it also\n"
           "                          resizes the window now and then (headless and offscreen runs\n"
           "                          keep their size)\n"
           "  --dev-panel             the development panel opens with F1 or five taps on the version\n"
           "  --now ISO-8601          the wall clock the daily calendar sees starts here\n"
           "                          (2026-12-24T09:30, local; or with Z or +HH:MM)\n"
           "  --check-content         check every level of the content and exit\n"
           "  --print-collection      print the collection as loaded from the data folder (JSON) and exit\n"
           "  --help                  this text\n";
}

// When the error is set, options read before it are still filled in, so test the error before
// using them. A repeated option overwrites its earlier value. --help does not stop the walk:
// "--help --bogus" ends as an error.
ParseResult ParseRunnerOptions(const std::vector<std::string>& args) {
    ParseResult r;
    RunnerOptions& o = r.options;
    // Stores the message and returns a copy of the result, so each error path can be a single
    // return statement.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` onto the value so the loop does not read it as an option next. Whatever
        // follows is taken, even another option: "--seed --headless" tries "--headless" as the
        // seed. `a` stays bound to the option's own string after the step, so messages still name
        // the option.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                return nullptr;
            }
            (void)what;
            return &args[++i];
        };
        auto missing = [&](const char* what) { return fail(fmt::format("option {} needs {}", a, what)); };
        auto bad = [&](const std::string& v, const char* what) {
            return fail(fmt::format("option {}: \"{}\" is not {}", a, v, what));
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--check-content") {
            o.checkContent = true;
        } else if (a == "--print-collection") {
            o.printCollection = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--ad-early-close") {
            o.adEarlyClose = true;
        } else if (a == "--monkey") {
            o.monkey = true;
        } else if (a == "--dev-panel") {
            o.devPanel = true;
        } else if (a == "--ad-fill" || a == "--ad-latency") {
            const bool fill = a == "--ad-fill";
            const std::string* v = value("a number");
            if (v == nullptr) {
                return missing(fill ? "a chance from 0 to 1" : "a number of seconds");
            }
            double x = 0;
            if (!ParseNumber(*v, x)) {
                return bad(*v, fill ? "a chance from 0 to 1" : "a number of seconds");
            }
            const double high = fill ? 1.0 : 3600.0;
            // Both ends are allowed: --ad-fill accepts 0 and 1 and refuses 1.01.
            if (!(x >= 0.0 && x <= high)) {
                return fail(fmt::format("option {}: {} is out of range (0 to {})", a, *v, high));
            }
            (fill ? o.adFill : o.adLatency) = x;
        } else if (a == "--levels" || a == "--frames" || a == "--level") {
            const std::string* v = value("a count");
            if (v == nullptr) {
                return missing(a == "--level" ? "a level number" : "a count");
            }
            // Counts are whole numbers from 1 up to the type that holds them; anything else
            // (including values too large to hold) is refused, never truncated.
            const long long limit = a == "--frames" ? kMaxFrames : std::numeric_limits<int>::max();
            long long n = 0;
            // ParseNumber fails alike for malformed and for oversized text; the digit test tells
            // them apart. "12x" is reported as not a whole number, while twenty nines pass here
            // and get the range message below.
            const bool whole = ParseNumber(*v, n) || IsWholeNumberText(*v);
            if (!whole) {
                return bad(*v, "a positive whole number");
            }
            // The second parse catches digits too long for a long long. The limit then catches
            // what fits there but not the target: 3000000000 for --levels is above the int maximum
            // 2147483647. The narrowing casts below rely on this.
            if (!ParseNumber(*v, n) || n < 1 || n > limit) {
                return fail(fmt::format("option {}: {} is out of range (1 to {})", a, *v, limit));
            }
            if (a == "--levels") {
                o.levels = static_cast<int>(n);
            } else if (a == "--level") {
                o.startLevel = static_cast<int>(n);
            } else {
                o.frames = static_cast<long>(n);
            }
        } else if (a == "--seconds" || a == "--fixed-dt") {
            const std::string* v = value("seconds");
            if (v == nullptr) {
                return missing("a number of seconds");
            }
            double s = 0;
            if (!ParseNumber(*v, s) || s <= 0) {
                return bad(*v, "a positive number of seconds");
            }
            if (s > kMaxSeconds) {
                return fail(fmt::format("option {}: {} is out of range (at most {} s)", a, *v, kMaxSeconds));
            }
            if (a == "--seconds") {
                o.seconds = s;
            } else {
                // A frame time of exactly 0.1 passes. The general limit was tested first, so 4e9
                // gets that message and 0.2 gets this one.
                if (s > 0.1) {
                    return bad(*v, "a frame time of at most 0.1 s");
                }
                o.fixedDt = s;
            }
        } else if (a == "--seed") {
            const std::string* v = value("a seed");
            if (v == nullptr) {
                return missing("a seed");
            }
            unsigned long long n = 0;
            if (!ParseNumber(*v, n)) {
                // Separates a seed that is too large from one that is no seed:
                // 18446744073709551616, one above the maximum, gets the range message, "-5" the
                // other. front() has a character to read because the digit test refuses empty
                // text.
                if (IsWholeNumberText(*v) && v->front() != '-') {
                    return fail(fmt::format("option {}: {} is out of range (0 to {})", a, *v,
                                            std::numeric_limits<unsigned long long>::max()));
                }
                return bad(*v, "a non-negative whole number");
            }
            o.seed = n;
        } else if (a == "--data-dir" || a == "--resources" || a == "--screenshot" || a == "--report") {
            const std::string* v = value("a path");
            // An empty argument counts as a missing path, so a path that is set has at least one
            // character. "-" passes unchanged; the report writer in main takes it as standard
            // output.
            if (v == nullptr || v->empty()) {
                return missing("a path");
            }
            if (a == "--data-dir") {
                o.dataDir = *v;
            } else if (a == "--resources") {
                o.resources = *v;
            } else if (a == "--screenshot") {
                o.screenshot = *v;
            } else {
                o.report = *v;
            }
        } else if (a == "--now") {
            const std::string* v = value("a time");
            if (v == nullptr) {
                return missing("a date and time (2026-12-24T09:30:00)");
            }
            o.now = engine::WallClock::ParseIso8601(*v);
            // The conversion result went straight into the option field, so an empty field here
            // means the text was refused.
            if (!o.now) {
                return fail(
                    fmt::format("option {}: \"{}\" is not an ISO-8601 date and time from 1970 to 9999 "
                                "(2026-12-24T09:30:00, optionally with Z or +HH:MM)",
                                a, *v));
            }
        } else if (a == "--screenshot-every") {
            // Takes two values, so the `value` lambda is not used: with the option at index 0,
            // indices 1 and 2 must exist, which needs at least three arguments.
            if (i + 2 >= args.size()) {
                return missing("seconds and a folder");
            }
            double s = 0;
            const std::string& sv = args[++i];
            if (!ParseNumber(sv, s) || s <= 0) {
                return bad(sv, "a positive number of seconds");
            }
            if (s > kMaxSeconds) {
                return fail(fmt::format("option {}: {} is out of range (at most {} s)", a, sv, kMaxSeconds));
            }
            // `i` stands on the seconds now, so the folder is the next argument; it is looked at
            // before either field is written.
            if (args[i + 1].empty()) {
                return missing("seconds and a folder");
            }
            // The two fields are set together. main dereferences the folder whenever the interval
            // is set, without testing it.
            o.screenshotEverySeconds = s;
            o.screenshotDir = args[++i];
        } else {
            // Stray words without dashes end up here too, as there are no positional arguments.
            return fail(fmt::format("unknown option \"{}\"", a));
        }
    }
    if (o.headless && o.offscreen) {
        return fail("--headless and --offscreen exclude each other");
    }
    if (o.monkey && o.autoplay) {
        return fail("--monkey and --autoplay exclude each other (both drive the input)");
    }
    // main creates a renderer just for runs that are not headless and skips screenshots without
    // one, so this combination would otherwise end with no picture and no message.
    if (o.headless && (o.screenshot || o.screenshotDir)) {
        return fail("screenshots need rendering: use --offscreen instead of --headless");
    }
    return r;
}

} // namespace beadloom
