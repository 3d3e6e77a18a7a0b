/*
 * Runs a LocalAccountServer inside the test's own World and talks to it over loopback links, with
 * no client modules between test and wire. SetUp starts the server, Visitor opens and registers a
 * link, Send writes a framed message, and Frame steps the server and polls the links so that
 * answers can arrive. Await and All read the same received bytes, but Await moves a link forward
 * and All does not. Edit and Stored bypass the wire and work on the server's store.
 */
#pragma once
// The local account server in a world of the test, and raw loopback links
// that register a visitor and then speak the wire messages themselves, so a
// service is seen exactly as the server answers it. The test's frames step
// the server; every wait is bounded by frames.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "account/local/LocalAccountServer.h"
#include "account/local/LocalLoginService.h"
#include "account/local/LocalPlayerStore.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/account/LoopbackClient.h"
#include "tests/support/TempDir.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"

namespace game::test {

class LocalServerLinkTest : public ::testing::Test {
protected:
    struct Link {
        explicit Link(uint16_t port) : client(port) {}
        LoopbackClient client;
        // Index of the first decoded frame Await has not passed. A match at index 3 sets it to 4,
        // so frames 0 to 2 are passed over too, whatever their ids; All still finds them.
        size_t seen = 0;
        int32_t id = 0;
        std::string ppw;
    };

    void SetUp() override {
        TEncryption::SetKey(kTestKey);
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath(serverDir.path().string());
        engine::WorldScope scope(world);
        // Port 0 lets the system pick a free port; BoundPort tells which. The data path is set
        // before this so that the server starts on this test's directory.
        server = &CreateLocalAccountServer(world, 0);
        ASSERT_GT(server->BoundPort(), 0);
    }
    void TearDown() override {
        links.clear();
        TEncryption::ClearKey();
        engine::Application::SetPersistentDataPath("");
    }

    template <typename T>
    T* Service() {
        return server->entity().GetComponent<T>();
    }

    void Frame() {
        {
            engine::WorldScope scope(world);
            world.Tick(1.0 / 60.0);
        }
        for (auto& l : links) l->client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Tests done before the first frame and again on return, so done must bear repeated calls.
    // 5000 frames are about 83 seconds of world time, but each sleeps just 1 ms.
    bool PumpUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames && !done(); ++i) Frame();
        return done();
    }

    // A new link, logged in as a new visitor.
    Link& Visitor() {
        links.push_back(std::make_unique<Link>(static_cast<uint16_t>(server->BoundPort())));
        Link& link = *links.back();
        EXPECT_TRUE(link.client.connected());
        // An empty object is enough to register. The answer comes under LOGIN, not REGISTER.
        Send(link, Msg::REGISTER, BaseConn::BuildArgText(JsonValue::object().dump()));
        const auto reply = Await(link, Msg::LOGIN);
        EXPECT_TRUE(reply) << "the visitor's login reply";
        if (reply) {
            // JSON text is nested here: argument "0" is a string holding a document, and its
            // content.player is a string holding another.
            const JsonValue doc = JsonValue::parse(reply->at("0").get<std::string>());
            const JsonValue player = JsonValue::parse(doc.at("content").at("player").get<std::string>());
            link.id = player.at("id").get<int32_t>();
            link.ppw = player.at("ppw").get<std::string>();
        }
        return link;
    }

    void Send(Link& link, uint16_t msg, const std::string& argText) {
        // test::Frame needs its qualifier, because the member Frame() hides the free function.
        link.client.Send(test::Frame(BuildBody(msg, argText)));
        link.client.Poll();
    }
    template <typename... A>
    void SendArgs(Link& link, uint16_t msg, const A&... args) {
        Send(link, msg, BaseConn::BuildArgText(args...));
    }

    // The arguments object of the next message with this id; nothing when
    // none came within the frames.
    std::optional<JsonValue> Await(Link& link, uint16_t msg, int maxFrames = 5000) {
        for (int i = 0; i < maxFrames; ++i) {
            const auto frames = DecodeFrames(link.client.received);
            for (size_t k = link.seen; k < frames.size(); ++k) {
                if (frames[k].id != msg) continue;
                link.seen = k + 1;
                // A message without text still counts as arrived, unlike nullopt.
                if (frames[k].text.empty()) return JsonValue::object();
                return JsonValue::parse(frames[k].text);
            }
            // Checked after the scan, so a message that came just before the close is still
            // returned.
            if (link.client.closed()) return std::nullopt;
            Frame();
        }
        return std::nullopt;
    }
    // Every message with this id received so far, as arguments objects.
    static std::vector<JsonValue> All(const Link& link, uint16_t msg) {
        std::vector<JsonValue> out;
        for (const WireMsg& m : DecodeFrames(link.client.received))
            if (m.id == msg) out.push_back(m.text.empty() ? JsonValue::object() : JsonValue::parse(m.text));
        return out;
    }
    // An argument that travels as JSON text, read as its document.
    static JsonValue Doc(const JsonValue& args, const char* position) {
        return JsonValue::parse(args.at(position).get<std::string>());
    }

    LocalPlayerStore& Store() { return *Service<LocalLoginService>()->Store(); }
    LocalPlayerStore::Player Stored(int32_t id) {
        auto player = Store().Find(id);
        EXPECT_TRUE(player);
        return player ? *player : LocalPlayerStore::Player{};
    }
    void Edit(int32_t id, const std::function<void(LocalPlayerStore::Player&)>& edit) {
        auto player = Store().Find(id);
        // A failed ASSERT leaves Edit only; the calling test runs on.
        ASSERT_TRUE(player);
        edit(*player);
        ASSERT_TRUE(Store().Save(*player));
    }
    static void GiveTank(LocalPlayerStore::Player& p, int tank, int level = 0) {
        p.groups["tank"][std::to_string(tank)] = {{"tank_id", tank}, {"tank_level", level}};
    }
    static void GiveShell(LocalPlayerStore::Player& p, int shell, int level = 0) {
        p.groups["shell"][std::to_string(shell)] = {{"shell_id", shell}, {"shell_level", level}};
    }

    // Declared before world and so destroyed after it: the directory outlives the server.
    testsupport::TempDir serverDir;
    engine::World world;
    LocalAccountServer* server = nullptr;
    // Held by pointer so that a Link& from Visitor stays valid when the vector grows.
    std::vector<std::unique_ptr<Link>> links;
};

}  // namespace game::test
