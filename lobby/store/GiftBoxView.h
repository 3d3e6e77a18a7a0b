#pragma once
// The gift-box tab of the store: one panel per box type (normal, battle,
// royal), one shown at a time. The shown panel opens a box of its type
// through the store module, plays the box's opening animation, places the
// prize in the panel and, once the animation has run its length in real
// time, congratulates the player with a sound. Input stays blocked from the
// reply to that moment. A rate button lists a box's chances.
//
// Prize templates come from the store-item folder, and only for what the
// client knows: the tank and shell types by member name and the shipped
// diamond prizes. Anything else a reply names is reported, never loaded by
// a path made of its text.
#include <string>

#include "data/tables/TableRows.h"
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Animation.h"
#include "engine/render/AssetRef.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Selectable.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/AnimationCtrl.h"
#include "framework/ui/ClickBinding.h"
#include "lobby/views/AdvanceView.h"
#include "data/tables/CurrencyType.h"

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace game {

class GiftBoxView : public AdvanceView {
public:
    void OpenNormalBoxCtrl();
    void OpenBattleBoxCtrl();
    void OpenRoyalBoxCtrl();

    void Awake() override;

    engine::Handle<engine::Entity> normalBoxCtrl;
    engine::Handle<engine::Entity> battleBoxCtrl;
    engine::Handle<engine::Entity> royalBoxCtrl;
    engine::Handle<engine::Entity> currentOpenedCtrl;  // the normal panel until a switch
    // the panel tabs, bound to the three operations above
    engine::Handle<engine::Button> normalTabButton;
    engine::Handle<engine::Button> battleTabButton;
    engine::Handle<engine::Button> royalTabButton;

private:
    void Open(const engine::Handle<engine::Entity>& panel);
    ClickBinding normalTab_, battleTab_, royalTab_;
};

class BaseGiftBoxController : public TEngineBehaviour {
public:
    using JsonValue = BasePlayerInfoListener::JsonValue;

    static constexpr const char* kStoreItemFolder = "10StoreItems/";
    // the diamond prizes shipped as "gift_diamond" + count
    static constexpr int kShippedDiamondPrizes[] = {20, 50, 100};

    void OnEnable() override;
    void OnDisable() override;
    void Awake() override;
    virtual void RequestOpenAGiftBox();
    // A success document of this panel's box.
    void OnGetAGift(const JsonValue& doc);

    // The template of a diamond prize; empty for a count the client does not
    // ship, whose reply is then reported.
    static std::string DiamondPrizePath(int64_t count);

    // template data
    engine::Handle<engine::Transform> giftContentRoot;
    engine::AssetRef<engine::AudioClip> congratulationSound;
    engine::Handle<engine::Animation> openGiftBoxAnimation;
    engine::Handle<engine::Button> openGiftBoxButton;

    // state
    engine::Handle<engine::Entity> giftObject;
    AnimationCtrl openAnimation;

protected:
    virtual engine::Event<const JsonValue&>& ReplyEvent() = 0;
    virtual void SendRequest() = 0;

private:
    engine::Routine CongratulateAfter(float seconds, std::string text);
    void Block();
    void Unblock();
    void ReportMissing(const std::string& what);
    engine::Entity* PlacePrize(const JsonValue& doc, std::string& prizeName);

    bool blocked_ = false;
    engine::Subscription reply_;
    ClickBinding open_;
};

class NormalGiftBoxController : public BaseGiftBoxController {
protected:
    engine::Event<const JsonValue&>& ReplyEvent() override;
    void SendRequest() override;
};

class BattleGiftBoxController : public BaseGiftBoxController {
protected:
    engine::Event<const JsonValue&>& ReplyEvent() override;
    void SendRequest() override;
};

class RoyalGiftBoxController : public BaseGiftBoxController {
protected:
    engine::Event<const JsonValue&>& ReplyEvent() override;
    void SendRequest() override;
};

class GiftBoxRateButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    static constexpr const char* kStoreShellsLine = "以下炮弹需要在商店购买后才有概率从礼盒获得：";

    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    // The alert's text for the box type.
    std::string RateText() const;

    GiftBoxType giftBoxType = GiftBoxType::normal_gift_box;
};

}  // namespace game
