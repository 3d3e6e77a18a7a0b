#pragma once
// The home scene's reward widgets against the client network object without
// a socket: the reward, store and task modules record what they send, the
// advertisement facade has the desktop provider whose playbacks the test
// ends, and the clock stands at a fixed noon (UTC, the player's zone 0), so
// day tests do not depend on the hour the test runs.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/modules/ADController.h"
#include "account/modules/DesktopADModule.h"
#include "account/modules/NetExchangeCodeModule.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetSignRewardModule.h"
#include "account/modules/NetStoreModule.h"
#include "account/modules/NetTaskModule.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "host/DesktopAds.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game::test {

class RewardViewsTest : public ClientNetworkTest {
protected:
    using JsonValue = PlayerData::JsonValue;

    // The clock of every test: 2026-03-10 12:00:00 UTC.
    static DateTime Noon() { return STool::ToDateTime("2026-03-10 12:00:00"); }
    static std::string At(DateTime t) { return STool::ToMysqlTimeStr(t); }

    void SetUp() override {
        ClientNetworkTest::SetUp();
        SetNow(Noon());
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<AlertProbe>();
        Localization::SetLanguage("English");
        modules->AddComponent<NetFreeSupplyModule>();
        modules->AddComponent<NetSignRewardModule>();
        modules->AddComponent<NetNewPlayerGiftModule>();
        modules->AddComponent<NetStoreModule>();
        modules->AddComponent<NetTaskModule>();
        modules->AddComponent<NetExchangeCodeModule>();
        root->AddComponent<ADController>();
        root->AddComponent<DesktopADModule>()->finishAutomatically = false;
        Start();
        LoadPlayer({});
    }
    void TearDown() override {
        STool::SetClockOffset(std::chrono::seconds(0));
        ClientNetworkTest::TearDown();
    }

    // Moves the process's clock so that now reads t.
    static void SetNow(DateTime t) {
        STool::SetClockOffset(std::chrono::seconds(0));
        STool::SetClockOffset(t - STool::UtcNow());
    }
    void LoadPlayer(const JsonValue& fields, const JsonValue& tasks = JsonValue::object(),
                    const JsonValue& taskRecords = JsonValue::object()) {
        JsonValue record = {{"id", 1}, {"ppw", "p"}, {"time_zone", 0}};
        for (const auto& [k, v] : fields.items()) record[k] = v;
        JsonValue content = JsonValue::object();
        content["player"] = record.dump();
        content["task"] = tasks.dump();
        content["task_record"] = taskRecords.dump();
        for (const char* g : {"tank", "shell", "friend"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
    }
    // A push of player fields, as the server sends after a claim.
    void Push(const JsonValue& fields) { ASSERT_TRUE(PlayerData::In(world).ReceiveChangeJdata(fields)); }
    // An entity with the component, filled by adjust before it wakes.
    template <typename T>
    T* Make(const std::string& name, const std::function<void(T&)>& adjust = {}, engine::Transform* parent = nullptr) {
        engine::Entity* e = world.CreateEntity(name, parent);
        e->SetActive(false);
        T* c = e->AddComponent<T>();
        if (adjust) adjust(*c);
        e->SetActive(true);
        return c;
    }
    host::DesktopAds& Ads() { return host::DesktopAds::In(world); }
    void Frames(int n, double dt = 0.1) { world.AdvanceFrames(n, dt); }

    std::unique_ptr<AlertProbe> alert;
};

}  // namespace game::test
