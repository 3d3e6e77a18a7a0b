#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account/local/LocalPlayerStore.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class LocalPlayerStoreTest : public ::testing::Test {
protected:
    fs::path FileOf(int32_t id) const { return dir.path() / "players" / (std::to_string(id) + ".json"); }

    test::LogCapture logs;
    testsupport::TempDir dir;
};

TEST_F(LocalPlayerStoreTest, PlayersComeBackWhenTheStoreOpensAgainWithTheirSecretsHashed) {
    int32_t id = 0;
    std::string ppw;
    {
        LocalPlayerStore store(dir.path());
        EXPECT_FALSE(fs::exists(dir.path() / "players")) << "nothing is made before the first player";
        auto p = store.Create(JsonValue{{"time_zone", 8}, {"device_model", "Pixel"}}, &ppw);
        ASSERT_TRUE(p);
        id = p->id();
        EXPECT_EQ(id, LocalPlayerStore::FIRST_ID);
        ASSERT_TRUE(store.SetAccount(*p, "tanker_1", "secret_1"));
        ASSERT_TRUE(store.BindSocial(*p, 10, "tap-open-1"));
    }
    const std::string file = testsupport::ReadFileText(FileOf(id));
    for (const std::string& secret : {ppw, std::string("secret_1"), std::string("tap-open-1")})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    EXPECT_EQ(fs::status(FileOf(id)).permissions() & fs::perms::others_read, fs::perms::none);

    LocalPlayerStore store(dir.path());
    ASSERT_EQ(store.size(), 1u);
    const auto p = store.CheckPassword(id, ppw);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->record["time_zone"], 8);
    EXPECT_EQ(p->record["device_model"], "Pixel");
    EXPECT_FALSE(store.CheckPassword(id, ppw + "x"));
    EXPECT_FALSE(store.CheckPassword(id, ""));
    EXPECT_FALSE(store.CheckPassword(id + 1, ppw));
    ASSERT_TRUE(store.FindAccount("tanker_1"));
    EXPECT_TRUE(store.CheckAccountPassword(*store.FindAccount("tanker_1"), "secret_1"));
    EXPECT_FALSE(store.CheckAccountPassword(*store.FindAccount("tanker_1"), "secret_2"));
    EXPECT_EQ(store.FindSocial(10, "tap-open-1")->id(), id);
    EXPECT_FALSE(store.FindSocial(11, "tap-open-1"));

    std::string next;
    EXPECT_EQ(store.Create(JsonValue::object(), &next)->id(), id + 1) << "ids go on after the highest stored";
}

TEST_F(LocalPlayerStoreTest, AnUnreadableDocumentIsMovedAsideAndTheOthersLoad) {
    std::string ppw;
    int32_t good = 0;
    {
        LocalPlayerStore store(dir.path());
        good = store.Create(JsonValue::object(), &ppw)->id();
    }
    dir.Write("players/20000.json", "{\"record\": {\"id\": 20000, ");
    dir.Write("players/20001.json", R"({"record": {"id": 5}})");  // names another player
    dir.Write("players/notes.txt", "kept");
    LocalPlayerStore store(dir.path());
    EXPECT_EQ(store.size(), 1u);
    EXPECT_TRUE(store.CheckPassword(good, ppw));
    EXPECT_TRUE(fs::exists(dir.path() / "players" / "20000.json.broken"));
    EXPECT_TRUE(fs::exists(dir.path() / "players" / "20001.json.broken"));
    EXPECT_TRUE(fs::exists(dir.path() / "players" / "notes.txt"));
}

TEST_F(LocalPlayerStoreTest, EachDeviceKeepsItsOwnPasswordUpToTheLimit) {
    LocalPlayerStore store(dir.path());
    std::vector<std::string> issued(1);
    auto p = store.Create(JsonValue::object(), &issued[0]);
    for (size_t i = 1; i <= LocalPlayerStore::MAX_DEVICES; ++i) {
        issued.emplace_back();
        ASSERT_TRUE(store.IssuePassword(*p, &issued.back()));
    }
    EXPECT_FALSE(store.CheckPassword(p->id(), issued[0])) << "the oldest device is forgotten";
    for (size_t i = 1; i < issued.size(); ++i) EXPECT_TRUE(store.CheckPassword(p->id(), issued[i])) << i;
    const JsonValue content = LocalPlayerStore::LoginContent(*p, issued.back());
    EXPECT_EQ(content.begin().key(), "player");
    EXPECT_EQ(JsonValue::parse(content.begin().value().get<std::string>())["ppw"], issued.back());
    EXPECT_EQ(content.size(), 6u);
}

}  // namespace
}  // namespace game
