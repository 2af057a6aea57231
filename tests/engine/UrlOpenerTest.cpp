/*
 * Checks which addresses are passed on to the platform and what the caller hears back. A recording
 * backend replaces the real one for each test, so nothing is opened, and it must be reset
 * afterwards because the backend is shared by the whole process.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/Debug.h"
#include "engine/platform/RecordingUrlOpener.h"

#include <gtest/gtest.h>

namespace {

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::UrlOpener::SetBackend(recorder); }
    void TearDown() override { engine::UrlOpener::ResetForTests(); }
    std::shared_ptr<engine::RecordingUrlOpener> recorder = std::make_shared<engine::RecordingUrlOpener>();
    engine::LogCapture log;
};

TEST_F(UrlOpenerTest, OpensOnlyHttpAndHttpsUrls) {
    // The text is a std::string because one case holds a NUL: its length of 21 covers 20
    // characters and the NUL itself.
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"https:///path", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"example.org", false},
        {"", false},
        {"https://example.org/a b", false},
        {std::string("https://example.org/\n--flag"), false},
        {std::string("https://example.org/\0x", 21), false},
    };
    for (const auto& c : cases) {
        recorder->opened.clear();
        EXPECT_EQ(engine::UrlOpener::Open(c.url), c.opened) << c.url;
        EXPECT_EQ(recorder->opened.size(), c.opened ? 1u : 0u) << c.url;
    }
    // One warning per refusal: twelve cases less the two that open.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 10u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "file:///etc/passwd"));
}

TEST_F(UrlOpenerTest, ReportsWhatThePlatformAnswers) {
    recorder->accept = false;
    // False although the address was recorded: here the backend refused, not the check before it.
    EXPECT_FALSE(engine::UrlOpener::Open("https://example.org"));
    EXPECT_EQ(recorder->opened, std::vector<std::string>{"https://example.org"});
}

} // namespace
