/*
 * Connects the TapTap SDK to the account login and to the moments buttons. A login runs in two
 * asynchronous steps, first the access token and then the profile, with clicks blocked meanwhile;
 * the open id and token then go to the login module. Separately, a timer requests notifications,
 * and the SDK's callback either raises an event or, with no listener, sets a flag per world that
 * the next moments button to start reads and clears.
 */
#include "account/channel/TapTapPluginController.h"

#include "account/channel/MarketChannel.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/AvoidClickController.h"
#include "framework/ui/SceneInstance.h"
#include "host/TapTapSdk.h"

namespace game {
namespace {

// The tags give the flag and the event storage types of their own, so other per-world bools and
// plain events don't share their slots.
struct MomentUpdatedTag {};
struct MomentEventTag {};

void LogTapTapTest(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}
}  // namespace

TapTapPluginController* TapTapPluginController::instance(engine::World& world) {
    return SceneInstance<TapTapPluginController>::Get(world);
}

bool& TapTapPluginController::momentUpdated(engine::World& world) {
    return engine::WorldLocal<bool, MomentUpdatedTag>::In(world);
}

engine::Event<>& TapTapPluginController::onUpdateMoment(engine::World& world) {
    return engine::WorldLocal<engine::Event<>, MomentEventTag>::In(world);
}

void TapTapPluginController::Awake() {
    SceneInstance<TapTapPluginController>::Set(*this);
    host::TapTapSdk& sdk = host::TapTapSdk::In(entity().world());
    sdk.InitLogin(taptapClientID, isCN, true);
    sdk.InitMoment(taptapClientID, isCN);
    // The SDK may outlive this component, so the callback holds a handle and checks it; once the
    // component is destroyed a late callback does nothing.
    engine::Handle<TapTapPluginController> self(this);
    sdk.SetMomentCallback([self](int code, const std::string& msg) {
        if (TapTapPluginController* p = self.get()) p->MomentCallBack(code, msg);
    });
}

void TapTapPluginController::Start() {
    engine::World& world = entity().world();
    if (MarketChannel::CurrentChannel(world) != MarketChannelType::Official) return;
    versionSub_ = NetPlayerLoginModule::onVersionTooLowAlert(world).Subscribe([this] { OnVersionTooLowAlert(); });
}

void TapTapPluginController::OnDestroy() { versionSub_.Reset(); }

void TapTapPluginController::Update() {
    mt += engine::Time::unscaledDeltaTime();
    // The comparison is strict and the remainder is dropped: with an interval of 120, 119.9 plus a
    // 0.2 second frame gives 120.1, which fetches and restarts from 0. With mt starting at 0, the
    // first fetch comes a full interval after the start, not at once.
    if (mt > static_cast<float>(MOMENT_INTERVAL)) {
        mt = 0;
        FetchMoment();
    }
}

void TapTapPluginController::FetchMoment() { host::TapTapSdk::In(entity().world()).FetchNotification(); }

void TapTapPluginController::MomentCallBack(int code, const std::string& msg) {
    LogTapTapTest("TapMoment回调：" + std::to_string(code) + "---" + msg);
    // Passes only the new-moment code with a message other than "0": (20000, "3") goes on, (20000,
    // "0") stops here.
    if (code != kNewMomentCode || msg == "0") return;
    engine::World& world = entity().world();
    // Event or flag, never both: a listening button lights its dot now, and a flag left behind
    // would light the next button to start for the same news.
    if (onUpdateMoment(world).listenerCount() > 0) onUpdateMoment(world).Invoke();
    else momentUpdated(world) = true;
}

void TapTapPluginController::OnVersionTooLowAlert() {
    // The address is copied so that the callback needs nothing from this component, which may be
    // gone when the alert is answered. The answer's value is ignored, and an empty address opens
    // nothing.
    const std::string url = storePageUrl;
    AlertView::ShowAlertView(kVersionTooLowAlert, ViewCallback<bool>([url](bool) {
                                 if (!url.empty()) engine::Application::OpenURL(url);
                             }));
}

void TapTapPluginController::LoginByTapTap(bool bind) {
    LogTapTapTest("获得token和用户信息");
    // Each way out of the login must release this block, or clicks stay blocked: OnProfile does it
    // in its reply, and the fallback below does it when the component is gone.
    AvoidClickController::ActivateAvoid(true);
    engine::Handle<TapTapPluginController> self(this);
    host::TapTapSdk::In(entity().world()).Login([self, bind](const host::TapTapSdk::LoginResult& r) {
        std::string accessToken;
        if (r.error) {
            LogTapTapTest("encounter exception:" + std::to_string(r.error->code) + " message:" + r.error->message);
            if (r.error->code == host::TapTapSdk::kCancelCode) LogTapTapTest("登录取消");
            AvoidClickController::ActivateAvoid(false);
        } else {
            // The access token stays out of the log; the login sends it to
            // prove the open id.
            LogTapTapTest("TapTap login succeeded");
            accessToken = r.accessToken;
        }
        if (TapTapPluginController* p = self.get()) p->OnProfile(bind, accessToken);
        else AvoidClickController::ActivateAvoid(false);
    });
}

void TapTapPluginController::OnProfile(bool bind, const std::string& accessToken) {
    // The SDK stand-in is a service of the world, so the world outlives it.
    engine::World& world = entity().world();
    // Captures the world and not this, so a component destroyed while the profile loads stops
    // neither the login nor the release of the click block.
    host::TapTapSdk::In(world).FetchProfile([&world, bind, accessToken](const host::TapTapSdk::ProfileResult& r) {
        if (r.error) {
            LogTapTapTest("Tap获得profile出错：" + r.error->message);
        } else if (r.profile.openid.empty()) {
            LogTapTapTest("Tap获得profile出错：no openid");
        } else {
            // The open id is the account: the log names only the profile's name.
            LogTapTapTest("TapTap profile of " + r.profile.name);
            if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(world)) {
                if (bind) login->BindSocial(SocialType::TapTap, r.profile.openid, accessToken);
                else login->SocialLogin(SocialType::TapTap, r.profile.openid, accessToken);
            }
        }
        AvoidClickController::ActivateAvoid(false);
    });
}

void TapTapLoginButton::OnRequestLogin() {
    if (TapTapPluginController* tap = TapTapPluginController::instance(entity().world())) tap->LoginByTapTap(bind);
}

void TapTapMomentButton::Awake() {
    const MarketChannelType channel = MarketChannel::CurrentChannel(entity().world());
    if (channel != MarketChannelType::Official && channel != MarketChannelType::Apple) entity().SetActive(false);
}

void TapTapMomentButton::Start() {
    engine::World& world = entity().world();
    // A reference to the world's flag, so clearing it below consumes the notification: a second
    // button that starts later doesn't show it again.
    bool& pending = TapTapPluginController::momentUpdated(world);
    ShowRedDot(pending);
    pending = false;
    momentSub_ = TapTapPluginController::onUpdateMoment(world).Subscribe([this] { OnMomentUpdate(); });
}

void TapTapMomentButton::OnDestroy() { momentSub_.Reset(); }

void TapTapMomentButton::ShowRedDot(bool show) {
    if (engine::Entity* dot = redDot.get()) dot->SetActive(show);
}

void TapTapMomentButton::OnMomentUpdate() { ShowRedDot(true); }

void TapTapMomentButton::OnClick() {
    ShowRedDot(false);
    host::TapTapSdk::In(entity().world()).OpenMoment("landscape");
}

void RegisterTapTapPluginControllerTypes() {
    engine::ComponentRegistry::Register<TapTapPluginController>("TapTapPluginController")
        .Field("taptapClientID", &TapTapPluginController::taptapClientID)
        .Field("storePageUrl", &TapTapPluginController::storePageUrl)
        .Field("isCN", &TapTapPluginController::isCN)
        .Field("MOMENT_INTERVAL", &TapTapPluginController::MOMENT_INTERVAL);
    engine::ComponentRegistry::Register<TapTapLoginButton>("TapTapLoginButton").Field("bind", &BaseLoginButton::bind);
    engine::ComponentRegistry::Register<TapTapMomentButton>("TapTapMomentButton")
        .Field("redDot", &TapTapMomentButton::redDot);
}

}  // namespace game
