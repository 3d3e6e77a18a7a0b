/*
 * Runs the home scene's small widgets, which share no state with one another. The resting view
 * announces its presentation through an event kept per world. The promotion picture and the notice
 * text fill themselves in Start and keep a subscription for a result that comes later. The two
 * input widgets read their field when the send method is called, hand the text to a network module
 * and then empty the field.
 */
#include "lobby/home/HomeWidgets.h"

#include <algorithm>
#include <cctype>

#include "account/modules/NetExchangeCodeModule.h"
#include "account/modules/NetNoticeModule.h"
#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {

engine::Event<bool>& HomeView::onPresentView(engine::World& world) {
    // HomeView as the second template argument keeps this event apart from other bool events
    // stored per world.
    return engine::WorldLocal<engine::Event<bool>, HomeView>::In(world);
}

void HomeView::PresentView(bool present) {
    engine::World& world = entity().world();
    AdvanceView::PresentView(present);
    // Raised after the base call, so listeners run once AdvanceView has handled the change.
    onPresentView(world).Invoke(present);
}

std::string PromotionImage::PicturePath(bool cubeCard, bool removeAdsCard, TankType tankType) {
    // The flags win over the tank, and the cube card wins over the ad card: with both flags set
    // and T100 as the tank, the result is "12Promotion/CubeCardPro".
    if (cubeCard) return "12Promotion/CubeCardPro";
    if (removeAdsCard) return "12Promotion/NoAdsCardpro";
    switch (tankType) {
        case TankType::T100: return "12Promotion/T100TankPro";
        case TankType::FireTank: return "12Promotion/FireTankPro";
        case TankType::PuppetTank: return "12Promotion/PuppetTankPro";
        case TankType::AegisTank: return "12Promotion/AegisTankPro";
        case TankType::SpaceTank: return "12Promotion/SpaceTankPro";
        case TankType::ArmadaTank: return "12Promotion/ArmadaTankPro";
        case TankType::GatherTank: return "12Promotion/GatherTankPro";
        default: return "";
    }
}

void PromotionImage::Start() {
    rr = engine::Resources::LoadAsync<engine::Sprite>(PicturePath(showCubeCardAd, showRemoveAdsCard, tankType));
    if (!rr) return;
    // The load may finish after this component is gone, so the callback holds a handle and checks
    // it instead of using a bare this.
    const engine::Handle<PromotionImage> self(this);
    const auto show = [self](engine::AsyncOperation&) {
        if (!self || !self->rr) return;
        if (engine::Image* picture = self->image.get()) {
            // The cast gives null when the asset is missing or is not a sprite, and SetSprite then
            // receives that null.
            picture->SetSprite(dynamic_cast<engine::Sprite*>(self->rr->asset()));
            picture->SetColor(engine::Color::white);
        }
    };
    // A request that is already done is shown at once; only a pending one needs the subscription.
    if (rr->isDone()) {
        show(*rr);
        return;
    }
    loadedSub_ = rr->completed.Subscribe(show);
}

void NoticeText::Start() {
    engine::World& world = entity().world();
    if (engine::Text* t = noticeText.get()) {
        // The notice comes from the server: plain text, never markup.
        t->SetSupportRichText(false);
        // The event below reports changes only, so the notice already in hand has to be set here
        // first.
        t->SetText(NetNoticeModule::NoticeContent(world));
    }
    const engine::Handle<NoticeText> self(this);
    // The handler sets only the text and relies on rich text having been switched off above.
    changedSub_ = NetNoticeModule::onNoticeChanged(world).Subscribe([self](const std::string& notice) {
        if (!self) return;
        if (engine::Text* t = self->noticeText.get()) t->SetText(notice);
    });
}

void NoticeText::OnDestroy() {
    // Dropped before the base teardown, so that no later notice is delivered to this component.
    changedSub_ = {};
    TEngineBehaviour::OnDestroy();
}

void SendExchangeInputField::Start() {
    // A field that was assigned beforehand is kept; otherwise the one on the same entity is used.
    if (!inputField) inputField = entity().GetComponent<engine::InputField>();
}

void SendExchangeInputField::SendExchangeCode() {
    engine::World& world = entity().world();
    const PlayerDataClass* record = PlayerData::In(world).MainData();
    // A missing player record is treated like a visitor, social type 0. The return comes before
    // the field is cleared, so the typed code stays in place.
    if (!record || record->social_type() == 0) {
        AlertView::ShowAlertView(std::string(kVisitorText) + supportGroupNumber, {});
        return;
    }
    engine::InputField* field = inputField.get();
    if (!field) return;
    std::string code = field->text();
    // Lower-cases the copy, so "AbC9" is sent as "abc9". The unsigned char parameter matters
    // because std::tolower is undefined for negative values, which a plain char can hold.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (NetExchangeCodeModule* module = NetExchangeCodeModule::Singleton(world))
        module->SendNewPlayerExchangeCode(code);
    field->SetText("");
}

void SendSuggestionInputField::Start() {
    if (!inputField) inputField = entity().GetComponent<engine::InputField>();
}

void SendSuggestionInputField::SendSuggestion() {
    engine::InputField* field = inputField.get();
    if (!field) return;
    // Feedback goes out exactly as typed, without the lower-casing and the account check that a
    // code gets.
    NetFeedBackModule::Singleton(entity().world()).SendSuggestion(field->text());
    field->SetText("");
}

void RegisterHomeWidgetsTypes() {
    AdvanceView::RegisterType<HomeView>("HomeView");
    // The registry knows types and fields by the quoted names, so renaming a C++ member does not
    // change them.
    engine::ComponentRegistry::Register<PromotionImage>("PromotionImage")
        .Field("image", &PromotionImage::image)
        .Field("showCubeCardAd", &PromotionImage::showCubeCardAd)
        .Field("showRemoveAdsCard", &PromotionImage::showRemoveAdsCard)
        .Field("tankType", &PromotionImage::tankType);
    engine::ComponentRegistry::Register<NoticeText>("NoticeText").Field("noticeText", &NoticeText::noticeText);
    engine::ComponentRegistry::Register<NoticeButton>("NoticeButton");
    engine::ComponentRegistry::Register<SendExchangeInputField>("SendExchangeInputField")
        .Field("supportGroupNumber", &SendExchangeInputField::supportGroupNumber)
        .Field("inputField", &SendExchangeInputField::inputField);
    engine::ComponentRegistry::Register<SendSuggestionInputField>("SendSuggestionInputField")
        .Field("inputField", &SendSuggestionInputField::inputField);
}

}  // namespace game
