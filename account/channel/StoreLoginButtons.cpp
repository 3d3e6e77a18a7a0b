/*
 * Handles taps on the store login buttons. Each handler first runs the binding check, which ends
 * the tap with an alert, then casts the world's channel controller to its own store's class and
 * starts that controller's login; when the cast fails the tap does nothing. The HuaWei button also
 * follows the SDK's initialisation, through a flag read in Awake and an event heard until
 * OnDestroy.
 */
#include "account/channel/StoreLoginButtons.h"

#include "account/channel/StoreChannelControllers.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

// The controller of the button's world when it is of the button's store,
// else null.
template <typename Controller>
Controller* OwnController(const BaseLoginButton& button) {
    // A failed pointer cast and a missing controller both give null, so callers need a single
    // test.
    return dynamic_cast<Controller*>(ChannelController::instance(button.entity().world()));
}

// True when the button sits on the binding screen: the refusal is shown.
bool RefuseBinding(const BaseLoginButton& button, const char* refusal) {
    if (!button.bind) return false;
    AlertView::ShowAlertView(refusal, {});
    return true;
}
}  // namespace

void Garden233LoginButton::OnRequestLogin() {
    if (RefuseBinding(*this, "233乐园只能直接登入，无法绑定")) return;
    if (auto* c = OwnController<Garden233ChannelController>(*this)) c->RequestLoginGarden233();
}

void OppoLoginButton::OnRequestLogin() {
    if (RefuseBinding(*this, "只能直接登入，无法绑定")) return;
    if (auto* c = OwnController<OppoChannelController>(*this)) c->RequestLoginOppo();
}

void VivoLoginButton::OnRequestLogin() {
    if (RefuseBinding(*this, "Vivo只能直接登入，无法绑定")) return;
    if (auto* c = OwnController<VivoChannelController>(*this)) c->RequestLoginVivo();
}

void XiaoMiLoginButton::OnRequestLogin() {
    if (RefuseBinding(*this, "只能直接登入，无法绑定")) return;
    if (auto* c = OwnController<XiaoMiChannelController>(*this)) c->LoginByXiaoMi();
}

void HuaWeiLoginButton::Awake() {
    // The flag is read before subscribing: if initialisation ended before this button woke,
    // waiting for the event alone could leave it disabled for good. A binding button skips the
    // wait, since a tap on it only shows the refusal.
    if (bind || HuaWeiChannelController::HuaWeiSDKInited(entity().world())) return;
    if (engine::Image* image = bgImage.get()) image->SetEnabled(false);
    SetLabel("请稍后，华为正在初始化...");
    initedSub_ = HuaWeiChannelController::onHuaWeiSDKInited(entity().world()).Subscribe([this](bool inited) {
        // A false report leaves the image disabled and the waiting label in place; the
        // subscription stays, so a later true still enables the button.
        if (!inited) return;
        if (engine::Image* image = bgImage.get()) image->SetEnabled(true);
        SetLabel("华为账号登入");
    });
}

// The subscribed lambda holds a raw this, so it must be dropped before the button is gone.
void HuaWeiLoginButton::OnDestroy() { initedSub_.Reset(); }

void HuaWeiLoginButton::SetLabel(const char* label) {
    if (engine::Text* t = text.get()) t->SetText(label);
}

void HuaWeiLoginButton::OnRequestLogin() {
    if (RefuseBinding(*this, "华为只能直接登入，无法绑定")) return;
    if (auto* c = OwnController<HuaWeiChannelController>(*this)) {
        SetLabel("正在登入...");
        c->RequestLoginHuaWei();
    }
}

void RegisterStoreLoginButtonsTypes() {
    engine::ComponentRegistry::Register<Garden233LoginButton>("Garden233LoginButton")
        .Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<OppoLoginButton>("OppoLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<VivoLoginButton>("VivoLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<XiaoMiLoginButton>("XiaoMiLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<HuaWeiLoginButton>("HuaWeiLoginButton")
        .Field("bind", &BaseLoginButton::bind)
        .Field("bgImage", &HuaWeiLoginButton::bgImage)
        .Field("text", &HuaWeiLoginButton::text);
}

}  // namespace game
