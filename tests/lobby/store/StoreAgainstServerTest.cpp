// The store's rows and gift-box panel against the local account server: the
// server decides every purchase and opening, and what it refuses leaves the
// rows, the panel and the player's currencies as they were.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "account/local/LocalEconomyService.h"
#include "account/local/LocalLoginService.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/AvoidClickController.h"
#include "framework/ui/Localization.h"
#include "framework/ui/UILocalize.h"
#include "lobby/store/GiftBoxView.h"
#include "lobby/store/StoreItem.h"
#include "lobby/store/StoreView.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "wire/net/Msg.h"
#include "wire/net/TcpClient.h"

namespace game {
namespace {

// Sets a server world against a device: EditPlayer and Stored work on the server's record, while
// Mirror, Row and Text read the device, so a test can tell what one side changed from what the
// other believes. Row, alert and panel pointers belong to the device of the latest StartStore.
class StoreAgainstServerTest : public test::ServerAndDeviceTest {
protected:
    void SetUp() override {
        ServerAndDeviceTest::SetUp();
        StartServer();
        // A fatal assertion leaves just the function it stands in, so SetUp has to stop by itself
        // before it touches a server that did not start.
        if (HasFatalFailure()) return;
        {
            // The services are components of the server's own world, which has to be the current
            // one while they are looked up.
            engine::WorldScope scope(serverWorld);
            server->entity().GetComponent<LocalEconomyService>()->Seed(7);
            players = server->entity().GetComponent<LocalLoginService>()->Store();
        }
        StartStore();
        playerId = PlayerId();
        // The first login's daily reset lands before any test edits the player.
        ASSERT_TRUE(PumpUntil([&] { return Stored().record.value("daily_refresh_date", "").substr(0, 4) != "2000"; }));
    }

    // The device logged in, with the shipped store presented on its gift-box tab.
    void StartStore() {
        // Tests run this a second time after EditPlayer: the device starts over on the same phone
        // directory and logs in again, which brings the edited record to it. playerId is not read
        // again, so both logins have to be the same player.
        StartDevice(phone);
        ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
        OnDevice([&] {
            alert = std::make_unique<test::AlertProbe>();
            Localization::SetLanguage("English");
            const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("3UI/Store/Store");
            ASSERT_NE(tmpl, nullptr);
            storeView = engine::Instantiate(*tmpl)->GetComponent<StoreView>();
        });
        // The new store gets two pumps before it is presented, and two more follow before a test
        // looks for its rows.
        Pump(2);
        OnDevice([&] {
            storeView->PresentView(true);
            storeView->ShowGiftBoxItems();
        });
        Pump(2);
    }
    // Writes straight into the server's store and pushes nothing, so a running device keeps its
    // old numbers until it logs in again.
    void EditPlayer(const std::function<void(LocalPlayerStore::Player&)>& edit) {
        auto player = players->Find(playerId);
        ASSERT_TRUE(player);
        edit(*player);
        ASSERT_TRUE(players->Save(*player));
    }
    // A snapshot of the server's record. The result of Find is dereferenced unchecked, so playerId
    // must already name a stored player.
    LocalPlayerStore::Player Stored() { return *players->Find(playerId); }
    // The device's copy of a currency or counter, to be held against Stored for the server's.
    int Mirror(const char* key) {
        return OnDevice([&] { return PlayerData::Singleton().GetInt(key); });
    }
    // The path starts below the store's Panel; a wrong path, or an entity without a StoreItem,
    // gives null.
    StoreItem* Row(const std::string& path) {
        return OnDevice([&] {
            engine::Entity* e = storeView->entity().FindChild("Panel/" + path);
            return e ? e->GetComponent<StoreItem>() : nullptr;
        });
    }
    // Runs the step on the device and waits for the alert it ends in.
    std::string AlertAfter(const std::function<void()>& step) {
        OnDevice([&] {
            // An alert left from an earlier step would end the wait at once and pass for the
            // answer to this one.
            alert->Close();
            step();
        });
        PumpUntil([&] { return OnDevice([&] { return alert->Shown(); }); }, 600);
        return OnDevice([&] { return alert->Text(); });
    }
    std::string Text(const char* key) {
        return OnDevice([&] { return Localization::Get(key); });
    }

    testsupport::TempDir phone;
    LocalPlayerStore* players = nullptr;
    StoreView* storeView = nullptr;
    int32_t playerId = 0;
};

TEST_F(StoreAgainstServerTest, AOnceOnlyRowBoughtTurnsOwnedByThePushAndASecondPurchaseIsRefusedOnBothSides) {
    // The 700 diamonds less the price of 600 leave the 100 expected below.
    EditPlayer([](auto& p) { p.record["diamond"] = 700; });
    StartStore();
    StoreItem* tank = Row("DiamondItems/TankT4");
    ASSERT_NE(tank, nullptr);
    EXPECT_FALSE(tank->alreadyOwned);
    EXPECT_EQ(AlertAfter([&] { tank->OnClick(); }), Text("Alt_PurchaseSucceeded"));
    // The success alert and the change of ownership are awaited separately, since the alert alone
    // does not prove that the row has been updated.
    ASSERT_TRUE(PumpUntil([&] { return OnDevice([&] { return tank->alreadyOwned; }); }));
    EXPECT_EQ(OnDevice([&] { return tank->localize->Key(); }), "Store_AlreadyOwned");
    EXPECT_EQ(Mirror("diamond"), 100);

    EXPECT_EQ(AlertAfter([&] { tank->OnClick(); }), Text("Store_AlreadyOwned"));
    EXPECT_EQ(server->Count(Msg::STORE_PURCHASE_NEW_1_1_34), 1) << "the device refused on its own";
    // A modified device sends it anyway: the server refuses and charges nothing.
    EXPECT_EQ(AlertAfter([&] { net.client->Send(Msg::STORE_PURCHASE_NEW_1_1_34, std::string("store_tank_T4"), 1); }),
              Text("Alt_PurchaseFailed"));
    EXPECT_EQ(Stored().record.value("diamond", 0), 100);
    EXPECT_EQ(Mirror("diamond"), 100);
}

TEST_F(StoreAgainstServerTest, ARefusedPurchaseOrOpeningLeavesTheRowThePanelAndTheCoins) {
    EditPlayer([](auto& p) {
        p.record["coin"] = 1000;
        p.record["normal_gift_box"] = 1;
    });
    StartStore();
    StoreItem* cubes = Row("CubeItems/Cube2");  // 60 diamonds, the player has 50
    ASSERT_NE(cubes, nullptr);
    // The price text is taken before the click, so the test can compare it without knowing how the
    // row formats it.
    const std::string cost = OnDevice([&] { return cubes->costCountText->text(); });
    EXPECT_EQ(AlertAfter([&] { cubes->OnClick(); }), Text("Alt_PurchaseFailed"));
    EXPECT_EQ(OnDevice([&] { return cubes->costCountText->text(); }), cost);
    EXPECT_EQ(Mirror("diamond"), 50);
    EXPECT_EQ(Mirror("cube"), 0);

    // The server has taken the box away meanwhile; the device still counts one.
    EditPlayer([](auto& p) { p.record["normal_gift_box"] = 0; });
    auto* panel =
        OnDevice([&] { return storeView->giftBoxView->normalBoxCtrl->GetComponent<NormalGiftBoxController>(); });
    ASSERT_NE(panel, nullptr);
    OnDevice([&] { panel->RequestOpenAGiftBox(); });
    // The refused opening is recognised by its log line, which says that opening the gift box
    // failed; one entry means one refusal.
    ASSERT_TRUE(PumpUntil([&] { return logs.Count("礼盒打开错误！") == 1; }));
    // Ten more pumps give a late gift or a late push time to show before the test claims that
    // nothing changed.
    Pump(10);
    EXPECT_FALSE(OnDevice([&] { return static_cast<bool>(panel->giftObject); }));
    EXPECT_TRUE(OnDevice([&] { return panel->openGiftBoxButton->interactable(); }));
    // The device still counts the box it had at login: neither the edit in the store nor the
    // refusal corrects its number.
    EXPECT_EQ(Mirror("normal_gift_box"), 1);
    EXPECT_EQ(Mirror("coin"), 1000);
    EXPECT_EQ(Stored().record.value("coin", 0), 1000);
}

TEST_F(StoreAgainstServerTest, AnOpenedBoxPlacesWhatTheServerGaveAndCongratulates) {
    EditPlayer([](auto& p) { p.record["normal_gift_box"] = 1; });
    StartStore();
    auto* panel =
        OnDevice([&] { return storeView->giftBoxView->normalBoxCtrl->GetComponent<NormalGiftBoxController>(); });
    const std::string shown = AlertAfter([&] { panel->RequestOpenAGiftBox(); });
    // rfind from position 0 tests for a prefix; the rest of the text depends on what the server
    // drew.
    EXPECT_EQ(shown.rfind("Congratulations! You got ", 0), 0u) << shown;
    EXPECT_TRUE(OnDevice([&] { return static_cast<bool>(panel->giftObject); })) << shown;
    EXPECT_EQ(Mirror("normal_gift_box"), 0);
}

}  // namespace
}  // namespace game
