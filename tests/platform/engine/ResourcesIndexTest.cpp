/*
 * Builds a small resource tree and checks that lookups give the same results for five spellings of
 * its root. Paths in the index are relative to the root and carry no file extension. SetUp only
 * creates the files; the test itself sets the root once per spelling, and TearDown puts the
 * earlier one back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

// A resource root of its own under the temporary folder, restored afterwards.
class ResourcesIndex : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Resources::root();
        dir = std::filesystem::temp_directory_path() /
              ("resources-index-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // The files sit both in subfolders and directly in the root, so a badly cut prefix would
        // show in either place.
        for (const char* rel : {"Tables/Config.json", "0Tanks/E1.txt", "Text/FXPath.txt", "adjName.txt"}) {
            std::filesystem::create_directories((dir / rel).parent_path());
            std::ofstream(dir / rel, std::ios::binary) << "x";
        }
    }
    void TearDown() override {
        Resources::SetRoot(saved);
        std::filesystem::remove_all(dir);
    }

    World world;
    std::filesystem::path saved, dir;
};

// However the root is spelled (relative, with a trailing separator, with a
// dot in it), the index names the same files by the same paths.
TEST_F(ResourcesIndex, NamesFilesRelativeToTheRootHoweverItIsSpelled) {
    // Restores the working folder through its destructor, so this happens even when an ASSERT
    // leaves the test early, and before TearDown deletes the folder.
    struct WorkingFolder {
        std::filesystem::path saved = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(saved); }
    } restore;
    // The two relative spellings below resolve only from the parent of dir.
    std::filesystem::current_path(dir.parent_path());
    const std::filesystem::path spellings[] = {
        dir,
        dir.string() + "/",
        dir / "." / "Tables" / "..",
        dir.filename(),
        std::filesystem::path(".") / dir.filename() / "",
    };
    for (const auto& root : spellings) {
        SCOPED_TRACE(root.string());
        Resources::SetRoot(root);
        EXPECT_TRUE(Resources::Exists("Tables/Config"));
        // A leading slash is accepted and still means the resource root, not the file system's.
        EXPECT_TRUE(Resources::Exists("/adjName"));
        EXPECT_EQ(Resources::PathsUnder("0Tanks"), std::vector<std::string>{"0Tanks/E1"});
        // A trailing slash on the folder makes no difference to the paths returned.
        EXPECT_EQ(Resources::PathsUnder("Text/"), std::vector<std::string>{"Text/FXPath"});
        // Loading proves that the indexed path also leads back to a readable file, not just to a
        // matching name.
        auto* text = Resources::Load<TextAsset>("Text/FXPath");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "x");
    }
}

}  // namespace
