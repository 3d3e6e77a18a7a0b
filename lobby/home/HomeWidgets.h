#pragma once
// The smaller widgets of the home scene: the resting home view, the
// promotion picture, the notice text and the redeem-code and feedback
// inputs.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "lobby/views/AdvanceView.h"
#include "vocab/TankType.h"

namespace game {

// The resting main view. Presenting it shows the barrage layer and the lobby
// tank; closing it hides the barrage layer. Those belong to their own views,
// which follow onPresentView of the world.
class HomeView : public AdvanceView {
public:
    static engine::Event<bool>& onPresentView(engine::World& world);  // true: presented

    void PresentView(bool present) override;
    using AdvanceView::PresentView;
};

// The picture of a promotion pop-up, loaded from "12Promotion/" by what the
// promotion offers.
class PromotionImage : public TEngineBehaviour {
public:
    // The picture's path for the flags and the tank; empty for a tank
    // without a promotion picture.
    static std::string PicturePath(bool cubeCard, bool removeAdsCard, TankType tankType);

    void Start() override;

    engine::Handle<engine::Image> image;
    bool showCubeCardAd = false;
    bool showRemoveAdsCard = false;
    TankType tankType = TankType::E1;

    std::shared_ptr<engine::ResourceRequest> rr;  // the pending load

private:
    engine::Subscription loadedSub_;
};

// Shows the notice in hand and follows every new one from the server.
class NoticeText : public TEngineBehaviour {
public:
    void Start() override;
    void OnDestroy() override;

    engine::Handle<engine::Text> noticeText;

private:
    engine::Subscription changedSub_;
};

class NoticeButton : public TEngineBehaviour {};

// The redeem view's input: a bound account's code goes to the server in
// lower case (message 700); a visitor is told to bind an account first.
class SendExchangeInputField : public TEngineBehaviour {
public:
    static constexpr const char* kVisitorText =
        "游客模式无法使用兑换码，请先绑定账号！\r\n注意：<color=red>快玩，闪玩模式无法使用兑换码</color>，"
        "也无法绑定账号，数据丢失无法恢复。\r\n请下载原版APK文件安装试玩！若有疑问可加QQ群咨询：";

    // bound to the send button
    void SendExchangeCode();

    void Start() override;

    std::string supportGroupNumber;  // a setting of the template
    engine::Handle<engine::InputField> inputField;
};

// The feedback view's input.
class SendSuggestionInputField : public TEngineBehaviour {
public:
    // bound to the send button
    void SendSuggestion();

    void Start() override;

    engine::Handle<engine::InputField> inputField;
};

}  // namespace game
