/*
 * Shows the login buttons that suit the build's channel and language and hides the rest.
 * ShownButtons decides which ones, ButtonEntity finds the entity for each, and Start applies the
 * result once, so a later language change does not alter the screen by itself.
 */
#include "account/channel/LoginButtonManager.h"

#include <algorithm>

#include "account/channel/MarketChannel.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/Localization.h"

namespace game {

// The language counts only on the Apple channel: Chinese gives Visitor, TapTap and Apple, anything
// else gives Visitor and Facebook. The 233, HuaWei, Oppo, Vivo and XiaoMi builds offer their own
// button alone, without a visitor login.
std::vector<LoginButtonManager::Button> LoginButtonManager::ShownButtons(MarketChannelType channel, bool chinese) {
    using enum Button;
    switch (channel) {
        case MarketChannelType::Official:
        case MarketChannelType::DouYin: return {Visitor, TapTap};
        case MarketChannelType::Apple:
            return chinese ? std::vector{Visitor, TapTap, Apple} : std::vector{Visitor, Facebook};
        case MarketChannelType::Google: return {Visitor, Facebook};
        case MarketChannelType::Domestic: return {Visitor, WX, QQ};
        case MarketChannelType::Garden233: return {Garden233};
        case MarketChannelType::HuaWei: return {HuaWei};
        case MarketChannelType::Oppo: return {Oppo};
        case MarketChannelType::Vivo: return {Vivo};
        case MarketChannelType::XiaoMi: return {XiaoMi};
        // A channel without a row of its own still gets one way to log in.
        default: return {Visitor};
    }
}

engine::Handle<engine::Entity>& LoginButtonManager::ButtonEntity(Button button) {
    switch (button) {
        case Button::Visitor: return visitorLoginButton;
        case Button::TapTap: return taptapLoginButton;
        case Button::WX: return wxLoginButton;
        case Button::QQ: return qqLoginButton;
        case Button::Facebook: return facebookLoginButton;
        case Button::HuaWei: return huaweiLoginButton;
        case Button::Oppo: return oppoLoginButton;
        case Button::Vivo: return vivoLoginButton;
        case Button::XiaoMi: return xiaoMiLoginButton;
        case Button::Garden233: return garden233LoginButton;
        case Button::Apple: return appleLoginButton;
    }
    // Reached only by a value that no case names; the function returns a reference, so it has to
    // name some member.
    return visitorLoginButton;
}

void LoginButtonManager::Start() {
    const std::vector<Button> shown =
        ShownButtons(MarketChannel::CurrentChannel(entity().world()), Localization::language() == "中文");
    // Walks the enum by number, so Visitor must stay its first value and Apple its last, or some
    // buttons would keep the state the scene gave them. On Google, Visitor and Facebook are
    // switched on and the others off.
    for (int b = static_cast<int>(Button::Visitor); b <= static_cast<int>(Button::Apple); ++b) {
        const auto button = static_cast<Button>(b);
        const bool show = std::find(shown.begin(), shown.end(), button) != shown.end();
        // A button that is not set is skipped, so a screen may leave some out.
        if (engine::Entity* e = ButtonEntity(button).get()) e->SetActive(show);
    }
}

void RegisterLoginButtonManagerTypes() {
    engine::ComponentRegistry::Register<LoginButtonManager>("LoginButtonManager")
        .Field("visitorLoginButton", &LoginButtonManager::visitorLoginButton)
        .Field("taptapLoginButton", &LoginButtonManager::taptapLoginButton)
        .Field("wxLoginButton", &LoginButtonManager::wxLoginButton)
        .Field("qqLoginButton", &LoginButtonManager::qqLoginButton)
        .Field("facebookLoginButton", &LoginButtonManager::facebookLoginButton)
        .Field("huaweiLoginButton", &LoginButtonManager::huaweiLoginButton)
        .Field("oppoLoginButton", &LoginButtonManager::oppoLoginButton)
        .Field("vivoLoginButton", &LoginButtonManager::vivoLoginButton)
        .Field("xiaoMiLoginButton", &LoginButtonManager::xiaoMiLoginButton)
        .Field("garden233LoginButton", &LoginButtonManager::garden233LoginButton)
        .Field("appleLoginButton", &LoginButtonManager::appleLoginButton);
}

}  // namespace game
