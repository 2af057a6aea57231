/*
 * Checks which kit log calls reach the engine log at each threshold, with which prefix, and that a
 * suppressed message costs no formatting. The first test walks through the thresholds and compares
 * the complete output; the second logs an argument whose formatter counts its calls.
 */
#include "KitTest.h"

#include "kit/TidewellLogger.h"
#include "kit/TidewellSettings.h"

namespace kit_test {
namespace {
// Counts formatter calls across the whole program, so a test sets it to 0 before relying on it.
int gFormatted = 0;
struct Counted {};
} // namespace
} // namespace kit_test

// A specialization of an fmt template cannot be declared inside kit_test, so the namespaces are
// closed around it. It must also come before the first log call that takes a Counted. Parsing of
// the format specification is inherited from the string_view formatter.
template <> struct fmt::formatter<kit_test::Counted> : fmt::formatter<std::string_view> {
    auto format(kit_test::Counted, fmt::format_context& ctx) const {
        ++kit_test::gFormatted;
        return fmt::formatter<std::string_view>::format("counted", ctx);
    }
};

namespace kit_test {
namespace {

using engine::LogLevel;
using Quillon::TidewellLogger;

class TidewellLoggerTest : public KitTest {};

TEST_F(TidewellLoggerTest, WritesOnlyLevelsAtOrBelowTheThresholdWithTheirPrefixes) {
    WriteSettings("");
    struct Case {
        Quillon::LogLevel threshold;
        bool error, warn, info, debug;
    };
    // Each row adds one level to the row before, so a threshold lets through its own level and the
    // more severe ones.
    const Case cases[] = {
        {Quillon::LogLevel::None, false, false, false, false},
        {Quillon::LogLevel::Error, true, false, false, false},
        {Quillon::LogLevel::Warning, true, true, false, false},
        {Quillon::LogLevel::Info, true, true, true, false},
        {Quillon::LogLevel::Debug, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Quillon::LogLevelName(c.threshold)));
        Quillon::TidewellSettings::SetLogLevel(c.threshold);
        log->Clear();
        TidewellLogger::Error("e");
        // The exception overload logs the text of what() under the same error prefix.
        TidewellLogger::Error(std::runtime_error("boom"));
        TidewellLogger::Warn("w");
        TidewellLogger::Info("i");
        TidewellLogger::Debug("d");
        const auto errors = log->Messages(LogLevel::Error);
        const auto warnings = log->Messages(LogLevel::Warning);
        // Info and debug messages both arrive at the engine's Info level and differ only in their
        // prefix, so they are compared together, in call order.
        const auto plain = log->Messages(LogLevel::Info);
        const std::vector<std::string> expectedErrors{"[TIDEWELL][ERROR] e", "[TIDEWELL][ERROR] boom"};
        EXPECT_EQ(errors, c.error ? expectedErrors : std::vector<std::string>());
        EXPECT_EQ(warnings,
                  c.warn ? std::vector<std::string>(1, "[TIDEWELL][WARN] w") : std::vector<std::string>());
        std::vector<std::string> expectedPlain;
        if (c.info) {
            expectedPlain.push_back("[TIDEWELL][INFO] i");
        }
        if (c.debug) {
            expectedPlain.push_back("[TIDEWELL][DEBUG] d");
        }
        EXPECT_EQ(plain, expectedPlain);
    }
}

TEST_F(TidewellLoggerTest, DefaultThresholdIsWarningAndFormatsNothingBelowIt) {
    WriteSettings("");
    gFormatted = 0;
    TidewellLogger::Info("Initializing {}", Counted{});
    TidewellLogger::Debug("Initializing {}", Counted{});
    // Filtering by level has to happen before formatting; if the text were built first, the count
    // would be 2 here.
    EXPECT_EQ(gFormatted, 0);
    EXPECT_EQ(log->Count(LogLevel::Info), 0u);
    TidewellLogger::Warn("shown {}", Counted{});
    EXPECT_EQ(gFormatted, 1);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "[TIDEWELL][WARN] shown counted"));
}

} // namespace
} // namespace kit_test
