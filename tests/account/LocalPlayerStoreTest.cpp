/*
 * Exercises the player store on a temporary directory, mostly by opening it, changing it, closing
 * it and opening it again to see what survived. Covered are hashed secrets, the import of older
 * JSON documents, recovery after the writing process is killed, and the limit on passwords per
 * player. A store created in an inner block is destroyed before the next one opens the same
 * directory, so the second sees only what reached the disk.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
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
    fs::path Database() const { return dir.path() / LocalPlayerStore::DATABASE_FILE; }
    // Every byte the store keeps on disk, its write-ahead log included.
    std::string StoredBytes() const {
        // Recent commits may still sit in the log and not yet in the main file, so searching the
        // database file alone could miss a secret.
        return testsupport::ReadFileText(Database()) + testsupport::ReadFileText(Database().string() + "-wal");
    }

    test::LogCapture logs;
    testsupport::TempDir dir;
};

TEST_F(LocalPlayerStoreTest, PlayersComeBackWhenTheStoreOpensAgainWithTheirSecretsHashed) {
    int32_t id = 0;
    std::string ppw;
    {
        LocalPlayerStore store(dir.path());
        EXPECT_FALSE(fs::exists(dir.path() / "players")) << "nothing is made before the first player";
        // Create hands the password out through the pointer; the test keeps it because the
        // database must not contain it in readable form.
        auto p = store.Create(JsonValue{{"time_zone", 8}, {"device_model", "Pixel"}}, &ppw);
        ASSERT_TRUE(p);
        id = p->id();
        EXPECT_EQ(id, LocalPlayerStore::FIRST_ID);
        ASSERT_TRUE(store.SetAccount(*p, "tanker_1", "secret_1"));
        ASSERT_TRUE(store.BindSocial(*p, 10, "tap-open-1"));
    }
    const std::string stored = StoredBytes();
    // Finding the nickname first proves that the search really covers this player's data. Without
    // that, the absence of the secrets would prove nothing.
    EXPECT_NE(stored.find("Tanker" + std::to_string(id)), std::string::npos) << "the player is on disk";
    for (const std::string& secret : {ppw, std::string("secret_1"), std::string("tap-open-1")})
        EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
    EXPECT_EQ(fs::status(Database()).permissions() & fs::perms::others_read, fs::perms::none);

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
    // A social account is identified by platform number and open id together, so the same open id
    // under platform 11 belongs to nobody.
    EXPECT_FALSE(store.FindSocial(11, "tap-open-1"));

    std::string next;
    EXPECT_EQ(store.Create(JsonValue::object(), &next)->id(), id + 1) << "ids go on after the highest stored";
}

TEST_F(LocalPlayerStoreTest, OldDocumentsAreImportedOnceAndKeptAndAnUnreadableOneIsMovedAside) {
    // One document is valid, one is cut off in the middle and one holds an id that differs from
    // its file name. The counter, 20010, is above all of them, so the id given out next shows
    // whether the counter was read or the highest document was used.
    dir.Write("players/10001.json", R"({"record": {"id": 10001, "nickname": "Old"}, "groups": {}, "secrets": {}})");
    dir.Write("players/20000.json", "{\"record\": {\"id\": 20000, ");
    dir.Write("players/20001.json", R"({"record": {"id": 5}})");  // names another player
    dir.Write("players/notes.txt", "kept");
    dir.Write("players/next_id", "20010");
    {
        LocalPlayerStore store(dir.path());
        EXPECT_EQ(store.size(), 1u);
        ASSERT_TRUE(store.Find(10001));
        EXPECT_EQ(store.Find(10001)->record["nickname"], "Old");
        EXPECT_TRUE(fs::exists(dir.path() / "players" / "20000.json.broken"));
        EXPECT_TRUE(fs::exists(dir.path() / "players" / "20001.json.broken"));
        EXPECT_TRUE(fs::exists(dir.path() / "players" / "notes.txt"));
        EXPECT_TRUE(fs::exists(dir.path() / "players" / "10001.json")) << "an imported document is kept";
        std::string ppw;
        EXPECT_EQ(store.Create(JsonValue::object(), &ppw)->id(), 20010) << "the old counter goes on";
    }
    // Imported once: a document changed or added afterwards is not read.
    dir.Write("players/10001.json", R"({"record": {"id": 10001, "nickname": "Changed"}})");
    dir.Write("players/10002.json", R"({"record": {"id": 10002, "nickname": "Late"}})");
    LocalPlayerStore store(dir.path());
    // The two are the imported 10001 and the newly created 20010; the late document 10002 does not
    // count.
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.Find(10001)->record["nickname"], "Old");
    EXPECT_FALSE(store.Find(10002));
    std::string ppw;
    EXPECT_EQ(store.Create(JsonValue::object(), &ppw)->id(), 20011);
}

// A server killed in the middle of a burst of saves: every change it had
// acknowledged (told the parent about after the save returned) is there
// when the store opens again, and the store opens whole.
TEST_F(LocalPlayerStoreTest, AKilledWriterLosesNoAcknowledgedChange) {
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    // The fork happens before this test opens a store, so the child gets its own connection.
    // SQLite connections must not be carried across a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(acks[0]);
        LocalPlayerStore store(dir.path());
        std::vector<LocalPlayerStore::Player> players;
        // The loop has no normal end: the child leaves by _exit or by the kill. _exit skips the
        // exit handlers and buffered output inherited from the test process, and the codes 3, 4
        // and 5 tell which step failed.
        for (int32_t round = 1;; ++round) {
            // A registration now and then, a coin change to every player.
            if (players.size() < 8) {
                std::string ppw;
                auto p = store.Create(JsonValue::object(), &ppw);
                if (!p) ::_exit(3);
                players.push_back(*p);
            }
            for (auto& p : players) {
                p.record["coin"] = round;
                if (!store.Save(p)) ::_exit(4);
                const int32_t ack[2] = {p.id(), round};
                // The acknowledgement is sent only after Save has returned true. Its 8 bytes are
                // far below the size a pipe writes atomically, so the kill cannot leave half a
                // record behind.
                if (::write(acks[1], ack, sizeof ack) != sizeof ack) ::_exit(5);
            }
        }
    }
    ::close(acks[1]);
    // With the parent's write end closed, read reports end of file once the child is gone;
    // otherwise the loop that drains the pipe after the kill would block forever.
    std::map<int32_t, int32_t> acknowledged;  // player, highest coin acknowledged
    // Round r acknowledges r players up to 8, so the first seven rounds give 28 and later ones 8
    // each. 3000 records thus end halfway through round 379, in the middle of a burst of saves.
    for (int n = 0; n < 3000; ++n) {
        int32_t ack[2];
        if (::read(acks[0], ack, sizeof ack) != sizeof ack) break;
        acknowledged[ack[0]] = std::max(acknowledged[ack[0]], ack[1]);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // What was written to the pipe before the kill was acknowledged too.
    for (int32_t ack[2]; ::read(acks[0], ack, sizeof ack) == sizeof ack;)
        acknowledged[ack[0]] = std::max(acknowledged[ack[0]], ack[1]);
    ::close(acks[0]);
    // A child that gave up through _exit would not count as signalled, so a failed save in the
    // writer is not mistaken for the kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ran until it was killed";
    ASSERT_FALSE(acknowledged.empty());

    LocalPlayerStore store(dir.path());
    for (const auto& [id, coin] : acknowledged) {
        SCOPED_TRACE(id);
        const auto p = store.Find(id);
        ASSERT_TRUE(p);
        // The stored coin may be higher than the acknowledged one: the kill can fall between a
        // finished save and its acknowledgement.
        EXPECT_GE(p->record.value("coin", 0), coin);
    }
    std::string ppw;
    const auto next = store.Create(JsonValue::object(), &ppw);
    ASSERT_TRUE(next);
    EXPECT_FALSE(acknowledged.contains(next->id())) << "no id is handed out twice";
}

TEST_F(LocalPlayerStoreTest, EachDeviceKeepsItsOwnPasswordUpToTheLimit) {
    LocalPlayerStore store(dir.path());
    std::vector<std::string> issued(1);
    auto p = store.Create(JsonValue::object(), &issued[0]);
    // Create issued the first password and this loop adds MAX_DEVICES more, one over the limit.
    // With a limit of 3 there would be four, and only issued[0] would stop working.
    for (size_t i = 1; i <= LocalPlayerStore::MAX_DEVICES; ++i) {
        issued.emplace_back();
        ASSERT_TRUE(store.IssuePassword(*p, &issued.back()));
    }
    EXPECT_FALSE(store.CheckPassword(p->id(), issued[0])) << "the oldest device is forgotten";
    for (size_t i = 1; i < issued.size(); ++i) EXPECT_TRUE(store.CheckPassword(p->id(), issued[i])) << i;
    const JsonValue content = LocalPlayerStore::LoginContent(*p, issued.back());
    EXPECT_EQ(content.begin().key(), "player");
    // The player's entry is JSON text inside a string, so it is parsed a second time. It carries
    // the readable password passed in by the caller.
    EXPECT_EQ(JsonValue::parse(content.begin().value().get<std::string>())["ppw"], issued.back());
    EXPECT_EQ(content.size(), 6u);
}

}  // namespace
}  // namespace game
