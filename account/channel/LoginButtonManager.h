#pragma once
// Decides, once when its scene starts, which login buttons the build shows:
// the visitor button and the logins of the build's market channel (the
// social logins on the open channels, the store's own login on a store
// channel, where the visitor button goes).
#include <vector>

#include "data/tables/MarketChannelType.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class LoginButtonManager : public TEngineBehaviour {
public:
    enum class Button {
        Visitor,
        TapTap,
        WX,
        QQ,
        Facebook,
        HuaWei,
        Oppo,
        Vivo,
        XiaoMi,
        Garden233,
        Apple,
    };

    // The buttons shown for the channel, in the order above; `chinese` is
    // whether the current language is "中文".
    static std::vector<Button> ShownButtons(MarketChannelType channel, bool chinese);

    void Start() override;

    // template data; an unset one is skipped
    engine::Handle<engine::Entity> visitorLoginButton;
    engine::Handle<engine::Entity> taptapLoginButton;
    engine::Handle<engine::Entity> wxLoginButton;
    engine::Handle<engine::Entity> qqLoginButton;
    engine::Handle<engine::Entity> facebookLoginButton;
    engine::Handle<engine::Entity> huaweiLoginButton;
    engine::Handle<engine::Entity> oppoLoginButton;
    engine::Handle<engine::Entity> vivoLoginButton;
    engine::Handle<engine::Entity> xiaoMiLoginButton;
    engine::Handle<engine::Entity> garden233LoginButton;
    engine::Handle<engine::Entity> appleLoginButton;

private:
    engine::Handle<engine::Entity>& ButtonEntity(Button button);
};

}  // namespace game
