/*
 * Answers what the distribution channel allows and carries messages to and from its SDK. Awake
 * registers the controller for the world, Start tells the host which entity to call back, and the
 * J2U methods receive those calls by name.
 */
#include "account/channel/ChannelController.h"

#include "account/channel/HostCallJava.h"
#include "host/Analytics.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/SceneInstance.h"

namespace game {
ChannelController* ChannelController::instance(engine::World& world) {
    return SceneInstance<ChannelController>::Get(world);
}

bool ChannelController::IsAllowFastLogin(engine::World& world) {
    const ChannelController* c = instance(world);
    return c ? c->AllowFastLogin() : true;
}

bool ChannelController::AllowGetUDID(engine::World& world) {
    const ChannelController* c = instance(world);
    return c ? c->allowGetUDID() : true;
}

bool ChannelController::IsHardCoreChannel(engine::World& world) {
    const ChannelController* c = instance(world);
    return c ? c->isHardCoreChannel() : false;
}

bool ChannelController::NeedAntiCheckOrDefault(engine::World& world) {
    const ChannelController* c = instance(world);
    return c ? c->NeedAntiCheck() : true;
}

// Only asks the host to leave; the app itself quits in J2U_ExitGame.
void ChannelController::OnAndroidEscape() { HostCallJava::Call(entity().world(), U2J_ExitGame); }

void ChannelController::Awake() {
    SceneInstance<ChannelController>::Set(*this);
    // The host knows this entity by name, so it has to survive scene loads to go on receiving
    // callbacks.
    engine::Object::DontDestroyOnLoad(&entity());
    if (isHardCoreChannel()) host::Analytics::In(entity().world()).SwitchOff();
}

// Renaming the entity after this call would cut off the host's callbacks.
void ChannelController::Start() { HostCallJava::Call(entity().world(), U2J_SetCbObjName, entity().name()); }

void ChannelController::J2U_ExitGame(const std::string&) { engine::Application::Quit(); }

void ChannelController::J2U_Log(const std::string& text) {
    if (const auto& log = DLog()) log->L(text);
}

void ChannelController::J2U_Alert(const std::string& text) { AlertView::ShowAlertView(text); }

// These strings must match the method names the host sends, letter for letter.
void RegisterChannelControllerTypes() {
    engine::MessageRegistry::Register("J2U_ExitGame", &ChannelController::J2U_ExitGame);
    engine::MessageRegistry::Register("J2U_Log", &ChannelController::J2U_Log);
    engine::MessageRegistry::Register("J2U_Alert", &ChannelController::J2U_Alert);
}

}  // namespace game
