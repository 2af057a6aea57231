// The built-in player's rewarded claims through the whole binary: the kit starts, the local ad
// network loads videos, each taken claim shows one and the player closes it; the report counts
// them and every shown video leaves an ad-revenue record in the data folder.

#include "support/SceneTest.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// The report of a headless autoplay run with the local network at full fill and short latency.
nlohmann::json AutoplayReport(const testing_support::TempDir& data, const std::string& extra) {
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY +
                            "\" --headless --autoplay --levels 4 --seed 2 --ad-fill 1 --ad-latency 0.1"
                            " --report - --data-dir \"" +
                            data.Path().string() + "\" " + extra + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return {};
    }
    std::string out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        out.append(buf.data(), n);
    }
    const int status = pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "exit status " << status << ": " << out;
        return {};
    }
    return nlohmann::json::parse(out, nullptr, false);
}

std::vector<nlohmann::json> AttributionLines(const testing_support::TempDir& data) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(data.Path() / "attribution.jsonl");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return lines;
}

int RevenueRecords(const std::vector<nlohmann::json>& lines) {
    int n = 0;
    for (const nlohmann::json& line : lines) {
        if (line.is_object() && line.value("name", "") == "ad_revenue") {
            EXPECT_EQ(line["fields"].value("network", ""), "local");
            EXPECT_EQ(line["fields"].value("revenue", ""), "0");
            ++n;
        }
    }
    return n;
}

} // namespace

TEST(RewardedVideoRun, WatchedVideosAreRewardedOnceAndRecorded) {
    testing_support::TempDir data;
    const nlohmann::json report = AutoplayReport(data, "");
    ASSERT_TRUE(report.is_object()) << report;
    const int shown = report.value("ads_shown", -1);
    EXPECT_GT(shown, 0) << report;
    EXPECT_EQ(report.value("ad_rewards", -1), shown);
    // Each video pays for a claim, a booster, an upgrade level or the shop's coins.
    EXPECT_EQ(report.value("rewarded_claims", -1) + report.value("boosters_used", -1) +
                  report.value("upgrade_videos", -1) + report.value("shop_videos", -1),
              shown);
    EXPECT_EQ(report.value("ad_load_failures", -1), 0);
    const std::vector<nlohmann::json> lines = AttributionLines(data);
    ASSERT_FALSE(lines.empty()) << "attribution.jsonl is written";
    for (const nlohmann::json& line : lines) {
        ASSERT_TRUE(line.is_object() && line.contains("time") && line.contains("name") &&
                    line.contains("fields"))
            << line;
    }
    EXPECT_EQ(RevenueRecords(lines), shown);
}

TEST(RewardedVideoRun, EarlyClosedVideosGiveNoReward) {
    testing_support::TempDir data;
    const nlohmann::json report = AutoplayReport(data, "--ad-early-close");
    ASSERT_TRUE(report.is_object()) << report;
    const int shown = report.value("ads_shown", -1);
    EXPECT_GT(shown, 0) << report;
    EXPECT_EQ(report.value("ad_rewards", -1), 0);
    EXPECT_EQ(report.value("rewarded_claims", -1), 0);
    EXPECT_EQ(report.value("boosters_used", -1), 0);
    EXPECT_EQ(RevenueRecords(AttributionLines(data)), shown);
}
