#include "engine/DataFolder.h"
#include "support/SceneTest.h"

#include <fstream>

using engine::DataFolder;

TEST(DataFolder, OverrideIsCreatedAndNamesAreConfinedToIt) {
    testing_support::TempDir tmp;
    const auto folder = tmp.Path() / "nested" / "data";
    DataFolder::SetOverride(folder);
    EXPECT_EQ(DataFolder::Path(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    EXPECT_EQ(DataFolder::File("/cat.vac"), folder / "cat.vac");
    EXPECT_FALSE(DataFolder::FileExists("/cat.vac"));
    std::ofstream(folder / "cat.vac") << "x";
    EXPECT_TRUE(DataFolder::FileExists("/cat.vac"));

    engine::LogCapture log;
    for (const char* bad : {"", "/", "../escape", "a\\b"}) {
        EXPECT_TRUE(DataFolder::File(bad).empty()) << bad;
    }
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 3u);
    DataFolder::SetOverride({});
}
