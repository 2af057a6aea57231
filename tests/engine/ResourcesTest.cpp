/*
 * Checks text loading by name against a temporary tree: a root with one XML file, and a text file
 * outside it that a symbolic link inside the root points to. The fixture swaps the root shared
 * through Resources for that tree before each test and puts the old one back afterwards.
 */
#include "engine/Resources.h"
#include "engine/Debug.h"

#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = _tmp.Path();
        fs::create_directories(_dir / "root" / "XMLs");
        std::ofstream(_dir / "root" / "XMLs" / "levels.xml") << "<levels/>";
        std::ofstream(_dir / "secret.txt") << "outside";
        fs::create_symlink(_dir / "secret.txt", _dir / "root" / "link.txt");
        _oldRoot = Resources::Root();
        Resources::SetRoot(_dir / "root");
    }
    void TearDown() override { Resources::SetRoot(_oldRoot); }
    testing_support::TempDir _tmp;
    fs::path _dir;
    fs::path _oldRoot;
};

} // namespace

TEST_F(ResourcesTest, LoadsTextByNameWithoutExtension) {
    auto text = Resources::LoadText("XMLs/levels");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "<levels/>");
    EXPECT_FALSE(Resources::LoadText("XMLs/missing").has_value());
}

TEST_F(ResourcesTest, RefusesNamesThatCouldLeaveTheRoot) {
    // The NUL is added as a single char because a std::string built from a literal containing it
    // would stop there.
    const std::string withNul = std::string("XMLs/lev") + '\0' + "els";
    const struct {
        std::string name;
        bool warns;
    } cases[] = {
        {"/etc/passwd", true},  {"../secret", true}, {"XMLs/../../secret", true},
        {"XMLs\\levels", true}, {withNul, true},     {"C:/x", true},
        {"link", false}, // a symbolic link leading out of the root is simply not found
    };
    for (const auto& c : cases) {
        // A fresh capture for each name keeps one case's warning from counting for the next.
        LogCapture capture;
        EXPECT_FALSE(Resources::LoadText(c.name).has_value()) << c.name;
        EXPECT_EQ(capture.Contains(LogLevel::Warning, "Resource name refused"), c.warns) << c.name;
    }
    EXPECT_TRUE(Resources::IsSafeName("ImagesCL/cat_01"));
}
