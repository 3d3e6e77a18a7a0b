#pragma once
// The client network object as its template builds it, without a socket: a
// client whose connection records what it sends and is fed bodies by the
// test, the client dispatcher and its binder, feature modules on a child
// object, and the actor added last so it runs the three passes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "wire/dispatch/ClientMsgDespatcher.h"
#include "wire/dispatch/MsgDespatcherBinder.h"
#include "wire/net/BaseClient.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/core/Actor.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/TempDir.h"

namespace game::test {

class RecordingClient final : public BaseClient {
public:
    void InitComponent() override {
        conn = std::make_unique<RecordingConn>();
        BaseClient::InitComponent();
    }
    void Connect() override {}
    void Disconnect() override {}
    RecordingConn& recording() { return static_cast<RecordingConn&>(*conn); }
};

// A body as it left the client, unscrambled: id and text.
struct SentMsg {
    uint16_t id;
    std::string text;
};

class ClientNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        TEncryption::SetKey(kTestKey);
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        root = world.CreateEntity("ClientNetwork");
        client = root->AddComponent<RecordingClient>();
        despatcher = root->AddComponent<ClientMsgDespatcher>();
        root->AddComponent<MsgDespatcherBinder>();
        modules = world.CreateEntity("Modules", &root->transform());
    }
    void TearDown() override {
        TEncryption::ClearKey();
        engine::Application::SetPersistentDataPath("");
    }

    // Adds the actor; its waking runs the passes over everything added so far.
    void Start() { root->AddComponent<Actor>(); }

    // A body as the server sends it, arriving at the client.
    void Receive(uint16_t id, std::string_view text) {
        Bytes body = BuildBody(id, text);
        TEncryption::Encrypt(body);
        client->recording().Feed(std::move(body));
    }

    // The player document a login would load: the record (id 1 in time zone
    // 0 unless `fields` says otherwise) and the groups given, the others empty.
    static bool LoadPlayerDocument(const JsonValue& fields, const JsonValue& groups = JsonValue::object()) {
        JsonValue record = {{"id", 1}, {"ppw", "p"}, {"time_zone", 0}};
        for (const auto& [k, v] : fields.items()) record[k] = v;
        JsonValue content = JsonValue::object();
        content["player"] = record.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"})
            content[g] = groups.contains(g) ? groups[g].dump() : std::string("{}");
        return PlayerData::Singleton().InitByJsonString(content);
    }

    // A group of the player document (tank or shell records by id as text),
    // each record given its id field, as a login's document holds them.
    static JsonValue RecordsById(const JsonValue& items, const char* idField) {
        JsonValue group = JsonValue::object();
        for (const auto& [id, item] : items.items()) {
            group[id] = item;
            group[id][idField] = std::stoi(id);
        }
        return group;
    }

    std::vector<SentMsg> Sent() {
        std::vector<SentMsg> out;
        for (Bytes body : client->recording().sent) {
            TEncryption::Decrypt(body);
            const auto msg = ReadBody(body);
            out.push_back({msg->id, std::string(msg->text)});
        }
        return out;
    }
    // The ids of the messages sent so far, in order.
    std::vector<uint16_t> SentIds() {
        std::vector<uint16_t> ids;
        for (const auto& m : Sent()) ids.push_back(m.id);
        return ids;
    }

    LogCapture logs;
    testsupport::TempDir dataDir;
    engine::World world;
    engine::Entity* root = nullptr;
    engine::Entity* modules = nullptr;
    RecordingClient* client = nullptr;
    ClientMsgDespatcher* despatcher = nullptr;
};

}  // namespace game::test
