// accountd as a real process under the loads and abuses a public server
// meets: each case runs its abuse while another client keeps its round trip,
// and the server's memory, players and ids stay as they should.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "account/local/LocalPlayerStore.h"
#include "account/local/PlayerDatabase.h"
#include "wire/net/Msg.h"
#include "tests/account/AccountdChild.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using test::AccountdChild;
using test::RawLink;
using Clock = std::chrono::steady_clock;

// The server's resident memory in kilobytes, from the kernel's view.
long ResidentKb(pid_t pid) {
    // The line reads like "VmRSS:   1234 kB": substr(6) cuts the label, and stol skips the blanks
    // and stops at the unit. A process that is gone, or has no such line, gives 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return 0;
}

// One heartbeat there and back on a link of its own; its time, or nothing
// when it did not come back within the limit.
std::optional<std::chrono::milliseconds> HeartbeatRoundTrip(RawLink& link,
                                                            std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto start = Clock::now();
    link.SendText(Msg::HEARTBEAT, "");
    if (!link.Await(Msg::HEARTBEAT, limit)) return std::nullopt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Asks for a new player and returns its id. The reply comes as Msg::LOGIN, and its "player" is
// JSON text inside the JSON document, hence the second parse. No reply and a refusal both give
// nullopt, which the limit test takes as the end of a link's share.
std::optional<int32_t> Register(RawLink& link) {
    link.SendDoc(Msg::REGISTER, JsonValue::object());
    const auto reply = link.Await(Msg::LOGIN);
    if (!reply || reply->value("state", "") != "success") return std::nullopt;
    const JsonValue player = JsonValue::parse(reply->at("content").at("player").get<std::string>());
    return player.at("id").get<int32_t>();
}

TEST(AccountdUnderLoad, AReaderThatNeverReadsIsClosedAndHoldsNoMemory) {
    AccountdChild server;
    ASSERT_GT(server.port(), 0) << server.Errors();
    TEncryption::SetKey(test::kTestKey);
    RawLink other(server.port());
    ASSERT_TRUE(HeartbeatRoundTrip(other));
    // Measured after a first round trip, so the server's start-up memory is already in the figure
    // and the later difference shows the growth under load.
    const long before = ResidentKb(server.pid());

    // Each small table request asks for every table; the reader never reads.
    RawLink slow(server.port());
    // The word "stale" can't equal any table's MD5, so every table named here counts as outdated.
    JsonValue stale = JsonValue::object();
    for (const JsonValue& name :
         JsonValue::parse(testsupport::ReadFileText(fs::path(GAME_RESOURCE_ROOT) / "Tables" / "TableList.json")))
        stale[name.get<std::string>()] = "stale";
    ASSERT_FALSE(stale.empty());
    // Built once, since the same bytes are sent up to 20000 times.
    const std::vector<uint8_t> request = test::Frame(BuildBody(Msg::TABLE_SYNC, BaseConn::BuildArgText(stale.dump())));
    const auto end = Clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < 20000 && !slow.closed() && Clock::now() < end; ++i) {
        slow.client().Send(request);
        // Writes without reading, so the replies stay unread and pile up on the server's side of
        // the link.
        slow.client().WriteOnly();
        // Checked on the first request and every 200th after it, at most 100 times, so the flood
        // isn't slowed much by waiting for the other client.
        if (i % 200 == 0) {
            ASSERT_TRUE(HeartbeatRoundTrip(other)) << "the other client lost its round trip";
        }
    }
    // Once the server has closed the link, writing to it fails.
    const std::vector<uint8_t> probe = test::Frame(BuildBody(Msg::HEARTBEAT, ""));
    // Waits at least 10 seconds in all, 2000 turns of 5 ms; small heartbeats are enough here, as
    // their purpose is to make a write meet the closed link.
    for (int i = 0; i < 2000 && !slow.closed(); ++i) {
        slow.client().Send(probe);
        slow.client().WriteOnly();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(slow.closed()) << "the server kept queueing for a link that reads nothing";
    EXPECT_TRUE(HeartbeatRoundTrip(other));
    // Unbounded, the queue grew by about a gigabyte; bounded, by a few
    // megabytes (the sanitizer's quarantine keeps some freed memory).
    EXPECT_LT(ResidentKb(server.pid()) - before, 300 * 1024);
    TEncryption::ClearKey();
}

TEST(AccountdUnderLoad, APasswordBurstNeitherStallsOthersNorGetsUnlimitedTries) {
    AccountdChild server;
    ASSERT_GT(server.port(), 0) << server.Errors();
    TEncryption::SetKey(test::kTestKey);
    RawLink owner(server.port());
    // The account name is then made on this same link, so the link needs a registered player
    // first.
    ASSERT_TRUE(Register(owner));
    owner.SendDoc(Msg::ACCOUNT_REGIST, JsonValue{{"account_id", "victim_01"}, {"account_pw", "right_pw_1"}});
    const auto made = owner.Await(Msg::ACCOUNT_REGIST);
    ASSERT_TRUE(made && made->value("state", "") == "success") << (made ? made->dump() : "no reply");

    RawLink other(server.port());
    // The links are kept to the end of the test, so a link counted as closed was not closed by the
    // test dropping it.
    std::vector<std::unique_ptr<RawLink>> guessers;
    int closedLinks = 0;
    std::chrono::milliseconds worst{0};
    // Ten links with ten wrong passwords each make 100 guesses at one account. The other client is
    // timed right after each batch, without waiting for the answers, so its heartbeat competes
    // with the password checks.
    for (int wave = 0; wave < 10; ++wave) {
        auto& guesser = guessers.emplace_back(std::make_unique<RawLink>(server.port()));
        for (int i = 0; i < 10; ++i)
            guesser->SendDoc(Msg::ACCOUNT_LOGIN,
                             JsonValue{{"account_id", "victim_01"}, {"account_pw", "wrong" + std::to_string(i)}});
        const auto trip = HeartbeatRoundTrip(other);
        ASSERT_TRUE(trip) << "the burst held up another client";
        worst = std::max(worst, *trip);
    }
    // The server closes a link that keeps guessing once it has read its
    // tries; a loaded machine may take a while to get there, so the links are
    // read in turns until one is seen closed or a generous bound passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // One pass gives each open link up to 50 ms, so about half a second for ten links; the
    // deadline is looked at between passes. The result of Await is dropped, because the call is
    // there to read the link and so notice that it was closed.
    while (closedLinks == 0 && std::chrono::steady_clock::now() < deadline) {
        for (auto& g : guessers)
            if (!g->closed()) g->Await(Msg::LOGIN, std::chrono::milliseconds(50));
        closedLinks = 0;
        for (auto& g : guessers) closedLinks += g->closed();
    }
    // The slowest of the ten trips counts, so a single stall of a second fails the test even if
    // the others were quick.
    EXPECT_LT(worst, std::chrono::milliseconds(1000));
    EXPECT_GE(closedLinks, 1) << "a link that keeps guessing is closed";

    // The right password waits out the account's delay, then logs in.
    RawLink right(server.port());
    right.SendDoc(Msg::ACCOUNT_LOGIN, JsonValue{{"account_id", "victim_01"}, {"account_pw", "right_pw_1"}});
    // A reply within three seconds shows that the refusal is sent at once and not held back until
    // the delay ends. The password is right, so "failed" comes from the delay on the account and
    // not from a wrong guess.
    const auto refused = right.Await(Msg::ACCOUNT_LOGIN, std::chrono::seconds(3));
    ASSERT_TRUE(refused) << "a guessed-at account answers at once during its delay";
    EXPECT_EQ(refused->value("state", ""), "failed");
    TEncryption::ClearKey();
}

TEST(AccountdUnderLoad, RegistrationsAreLimitedPerLinkAndPerAddress) {
    AccountdChild server;
    ASSERT_GT(server.port(), 0) << server.Errors();
    TEncryption::SetKey(test::kTestKey);
    int made = 0;
    std::set<int32_t> ids;
    // The 40 links try up to 400 registrations. Three for each link would still allow 120, so a
    // total of at most 60 can't come from the link limit alone; it needs the limit on the address
    // that all links share.
    for (int link = 0; link < 40; ++link) {
        RawLink l(server.port());
        int onThisLink = 0;
        for (int i = 0; i < 10; ++i) {
            const auto id = Register(l);
            // The first refusal ends this link's turn, and the link closes at the end of the pass,
            // so the limits also have to hold for links opened one after another.
            if (!id) break;
            ids.insert(*id);
            ++onThisLink;
        }
        EXPECT_LE(onThisLink, 3);
        made += onThisLink;
    }
    // An id given twice would enter the set once and leave it smaller than the count.
    EXPECT_EQ(static_cast<size_t>(made), ids.size());
    EXPECT_LE(made, 60) << "one address makes at most its hourly share";
    // Without this, a server that refuses everyone would pass the two upper bounds.
    EXPECT_GT(made, 0);
    RawLink other(server.port());
    EXPECT_TRUE(HeartbeatRoundTrip(other));
    TEncryption::ClearKey();
}

TEST(AccountdUnderLoad, AnUnreadableHighestRecordKeepsItsIdFromTheNextPlayer) {
    TEncryption::SetKey(test::kTestKey);
    testsupport::TempDir dir;
    int32_t highest = 0;
    {
        AccountdChild server({{"--data-dir", dir.path().string()}});
        ASSERT_GT(server.port(), 0) << server.Errors();
        RawLink link(server.port());
        // A refused registration counts as 0 and so can't raise the highest id.
        for (int i = 0; i < 2; ++i) highest = std::max(highest, Register(link).value_or(0));
        ASSERT_GT(highest, 0);
    }
    const fs::path database = dir.path() / LocalPlayerStore::DATABASE_FILE;
    // The server of the block above has ended by now, so the test writes to the database alone.
    // The record keeps its id as key, but its text no longer parses as a player.
    ASSERT_TRUE(PlayerDatabase(database).PutPlayer(highest, "{ not json"));
    struct Case {
        const char* name;
        bool dropCounter;
    };
    // Both cases work on the same folder in this order, so the second starts from what the first
    // left there.
    for (const Case c : {Case{"with the counter", false}, Case{"without the counter", true}}) {
        SCOPED_TRACE(c.name);
        if (c.dropCounter) {
            // The counter is overwritten with text that is no number, so the next id can't be read
            // from it.
            ASSERT_TRUE(PlayerDatabase(database).PutSetting("next_player_id", "none"));
        }
        AccountdChild server({{"--data-dir", dir.path().string()}});
        ASSERT_GT(server.port(), 0) << server.Errors();
        RawLink link(server.port());
        const auto id = Register(link);
        ASSERT_TRUE(id);
        EXPECT_GT(*id, highest) << "an id is never given twice";
        // Carried over, so the second case has to go beyond the id given in the first.
        highest = *id;
    }
    TEncryption::ClearKey();
}

TEST(AccountdUnderLoad, AReadOnlyDataFolderStillLogsPlayersIn) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    TEncryption::SetKey(test::kTestKey);
    testsupport::TempDir dir;
    int32_t id = 0;
    std::string ppw;
    {
        AccountdChild server({{"--data-dir", dir.path().string()}});
        RawLink link(server.port());
        // Sent by hand instead of through Register, because the second login needs the player's
        // ppw as well as the id.
        link.SendDoc(Msg::REGISTER, JsonValue::object());
        const auto reply = link.Await(Msg::LOGIN);
        ASSERT_TRUE(reply);
        const JsonValue player = JsonValue::parse(reply->at("content").at("player").get<std::string>());
        id = player.at("id").get<int32_t>();
        ppw = player.at("ppw").get<std::string>();
    }
    // The database and its folder only readable: every write fails.
    const fs::path database = dir.path() / LocalPlayerStore::DATABASE_FILE;
    // The folder loses its write bit too, so no new file can be made beside the database. It keeps
    // the execute bit, without which the files inside could not be reached by path.
    fs::permissions(database, fs::perms::owner_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        AccountdChild server({{"--data-dir", dir.path().string()}});
        RawLink link(server.port());
        link.SendDoc(Msg::LOGIN, JsonValue{{"id", id}, {"ppw", ppw}});
        const auto reply = link.Await(Msg::LOGIN);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->value("state", ""), "success") << reply->dump();
        // Looked at once, right after the reply, so the server has to report the failed save
        // before it answers.
        EXPECT_NE(server.Errors().find("could not be saved"), std::string::npos) << "the server says why";
    }
    // The write bit comes back so that the temporary folder can be emptied and removed.
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write);
    TEncryption::ClearKey();
}

TEST(AccountdUnderLoad, HalfOpenWebRequestsTimeOutAndBodiesOverTheLimitAreRefused) {
    AccountdChild server({{"--web-port", "0"}});
    ASSERT_GT(server.port(), 0) << server.Errors();
    std::string webPort;
    // The web port is printed by the server as it starts, so the output is polled for it, up to
    // 2000 times 5 ms.
    for (int i = 0; i < 2000 && webPort.empty(); ++i) {
        const std::string out = server.Output();
        // 26 is the length of the searched text, so the port runs from at + 26 up to the end of
        // that line.
        if (const auto at = out.find("web look-ups on 127.0.0.1:"); at != std::string::npos)
            webPort = out.substr(at + 26, out.find('\n', at) - at - 26);
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(webPort.empty()) << server.Output();
    const int port = std::stoi(webPort);

    // Two hundred peers that start a request and never finish it.
    std::vector<std::unique_ptr<test::LoopbackClient>> halfOpen;
    // One header line and no blank line after it: the request head isn't finished, so the server
    // has to go on waiting for the rest.
    const std::string partial = "GET /Func/Armorfront2/BasicInfo.php HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 200; ++i) {
        auto& c = halfOpen.emplace_back(std::make_unique<test::LoopbackClient>(static_cast<uint16_t>(port)));
        c->Send(std::span(reinterpret_cast<const uint8_t*>(partial.data()), partial.size()));
        c->Poll();
    }
    httplib::Client web("127.0.0.1", port);
    // Longer than the 12 seconds allowed below, so an answer that is merely late fails on its time
    // and not as a missing answer.
    web.set_read_timeout(std::chrono::seconds(15));
    const auto start = Clock::now();
    const auto info = web.Get("/Func/Armorfront2/BasicInfo.php");
    ASSERT_TRUE(info) << "the look-up never came back";
    EXPECT_EQ(info->status, 200);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(12));

    struct Case {
        const char* name;
        httplib::Headers headers;
        std::string body;
    };
    // Each case meets the limit differently. The chunked body announces no length and is 0x100000
    // bytes, 1 MiB, so it has to be counted while it is read. The huge length sends no body at
    // all, so the refusal has to come from the header. The last one sends exactly the 5000 bytes
    // it announces.
    const Case cases[] = {
        {"chunked", {{"Transfer-Encoding", "chunked"}}, "100000\r\n" + std::string(0x100000, 'x') + "\r\n0\r\n\r\n"},
        {"a huge length that never comes", {{"Content-Length", "99999999999"}}, ""},
        {"a length over the limit", {{"Content-Length", "5000"}}, std::string(5000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes go out on a plain socket, so that the headers can state a length that the body
        // doesn't have.
        test::LoopbackClient raw(static_cast<uint16_t>(port));
        std::string request = "POST /GateAddresses/ HTTP/1.1\r\nHost: x\r\n";
        for (const auto& [k, v] : c.headers) request += k + ": " + v + "\r\n";
        request += "\r\n" + c.body;
        raw.Send(std::span(reinterpret_cast<const uint8_t*>(request.data()), request.size()));
        std::string answer;
        // Stops at the first line end, since the status line is all that is checked, or after 2000
        // turns of 2 ms.
        for (int i = 0; i < 2000 && answer.find("\r\n") == std::string::npos; ++i) {
            raw.Poll();
            answer.assign(raw.received.begin(), raw.received.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // rfind from position 0 can match at the very start alone, so 0 means that the answer
        // begins with this status.
        EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 80);
    }
}

}  // namespace
}  // namespace game
