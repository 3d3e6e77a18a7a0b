/*
 * Sends a store's login data to the account server and carries on only when the server has
 * replied. Each module follows one pattern: Init publishes it for the world and hooks its message,
 * a request method sends, and the reply arrives under the same message id. The 233, Oppo and Vivo
 * modules log in with the id from a reply whose code is 0, while the XiaoMi module passes its
 * reply to the channel controller. Init has to run before a request, or the reply finds no
 * handler.
 */
#include "account/channel/ChannelCheckModules.h"

#include "account/channel/StoreChannelControllers.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

// The module type is part of the key, so each module has its own handle in a world. It is returned
// by reference because Init assigns through it.
template <typename T>
engine::Handle<T>& ChannelCheckModulesHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<T>>::In(world);
}

// No token is passed, as the server has already checked the account. Without a login module the
// call does nothing.
void LoginAs(engine::World& world, SocialType type, const std::string& id) {
    if (NetPlayerLoginModule* login = NetPlayerLoginModule::Instance(world)) login->SocialLogin(type, id);
}
}  // namespace

NetGarden233Module* NetGarden233Module::Singleton(engine::World& world) {
    return ChannelCheckModulesHandle<NetGarden233Module>(world).get();
}

void NetGarden233Module::Init() {
    ClientMsgHandler::Init();
    // Makes the module reachable through Singleton. A second module of this type set up in the
    // same world would replace the first.
    ChannelCheckModulesHandle<NetGarden233Module>(entity().world()) = this;
    // The template types describe the reply, a code and then a string, and must keep that order.
    // The request under the same id carries two strings instead.
    RegisterHandler<int32_t, std::string>(Msg::CHANNEL_GARDEN233_VERIFY_ID,
                                          [this](int32_t e, std::string uid) { OnVerifyID(e, uid); });
}

void NetGarden233Module::RequestVerifyID(const std::string& uid, const std::string& sid) {
    Send(Msg::CHANNEL_GARDEN233_VERIFY_ID, uid, sid);
}

// Logs in with the uid from the reply, not the one that was sent, so the server decides which
// account is used. Code 0 leads to a login; code 5 shows an alert ending in 5 and stops.
void NetGarden233Module::OnVerifyID(int32_t errorCode, const std::string& uid) {
    if (errorCode != 0) {
        // The uid is an account id of the store: it stays out of the alert.
        AlertView::ShowAlertView("233平台验证账号失败：" + std::to_string(errorCode));
        return;
    }
    if (const auto& log = DLog()) log->L("233平台账户验证成功");
    LoginAs(entity().world(), SocialType::Garden233, uid);
}

NetOppoModule* NetOppoModule::Singleton(engine::World& world) {
    return ChannelCheckModulesHandle<NetOppoModule>(world).get();
}

void NetOppoModule::Init() {
    ClientMsgHandler::Init();
    ChannelCheckModulesHandle<NetOppoModule>(entity().world()) = this;
    RegisterHandler<int32_t, std::string>(Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID,
                                          [this](int32_t e, std::string id) { OnVerifySSOID(e, id); });
}

void NetOppoModule::RequestVerifySSOID(const std::string& loginResult) {
    Send(Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID, loginResult);
}

// Any code other than 0 stops the login, and the alert does not show the code.
void NetOppoModule::OnVerifySSOID(int32_t errorCode, const std::string& ssoid) {
    if (errorCode != 0) {
        AlertView::ShowAlertView("SSOID验证失败", {});
        return;
    }
    if (const auto& log = DLog()) log->L("收到Oppo登入回调，准备登入");
    LoginAs(entity().world(), SocialType::Oppo, ssoid);
}

NetVivoModule* NetVivoModule::Singleton(engine::World& world) {
    return ChannelCheckModulesHandle<NetVivoModule>(world).get();
}

void NetVivoModule::Init() {
    ClientMsgHandler::Init();
    ChannelCheckModulesHandle<NetVivoModule>(entity().world()) = this;
    RegisterHandler<int32_t, std::string>(Msg::CHANNEL_VIVO_PRE_VERIFY_ID,
                                          [this](int32_t e, std::string id) { OnVerifyID(e, id); });
}

void NetVivoModule::RequestVIVOVerifyID(const std::string& loginJson) {
    Send(Msg::CHANNEL_VIVO_PRE_VERIFY_ID, loginJson);
}

void NetVivoModule::OnVerifyID(int32_t errorCode, const std::string& id) {
    if (errorCode != 0) {
        AlertView::ShowAlertView("Vivo验证失败，登入失败", {});
        return;
    }
    LoginAs(entity().world(), SocialType::Vivo, id);
}

NetXiaoMiModule* NetXiaoMiModule::instance(engine::World& world) {
    return ChannelCheckModulesHandle<NetXiaoMiModule>(world).get();
}

void NetXiaoMiModule::Init() {
    ClientMsgHandler::Init();
    ChannelCheckModulesHandle<NetXiaoMiModule>(entity().world()) = this;
    RegisterHandler<int32_t, std::string>(Msg::CHANNEL_XIAOMI_LOGIN_CHECK,
                                          [this](int32_t r, std::string text) { OnLoginCheck(r, text); });
}

void NetXiaoMiModule::RequestLoginWithUidAndSid(const std::string& uid, const std::string& sid) {
    Send(Msg::CHANNEL_XIAOMI_LOGIN_CHECK, uid, sid);
}

// Passes the result on without judging it, failures included. The cast gives null both when there
// is no controller and when it belongs to another channel.
void NetXiaoMiModule::OnLoginCheck(int32_t result, const std::string& text) {
    // A reply on another channel's build is dropped.
    if (auto* xiaomi = dynamic_cast<XiaoMiChannelController*>(ChannelController::instance(entity().world())))
        xiaomi->OnXiaoMiLoginCheck(result, text);
}

void RegisterChannelCheckModulesTypes() {
    engine::ComponentRegistry::Register<NetGarden233Module>("NetGarden233Module");
    engine::ComponentRegistry::Register<NetOppoModule>("NetOppoModule");
    engine::ComponentRegistry::Register<NetVivoModule>("NetVivoModule");
    engine::ComponentRegistry::Register<NetXiaoMiModule>("NetXiaoMiModule");
}

}  // namespace game
