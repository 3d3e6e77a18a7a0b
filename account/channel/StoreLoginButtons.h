#pragma once
// The store login buttons of the start screen. A store account can only log
// in directly: on the binding screen each button shows its refusal. A
// button starts its store's login only on a build whose channel controller
// is that store's.
#include "account/channel/BaseLoginButton.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class Garden233LoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

class OppoLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

class VivoLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

class XiaoMiLoginButton : public BaseLoginButton {
public:
    void OnRequestLogin() override;
};

// Inactive, with a waiting label, until the HuaWei SDK is ready.
class HuaWeiLoginButton : public BaseLoginButton {
public:
    engine::Handle<engine::Image> bgImage;
    engine::Handle<engine::Text> text;

    void Awake() override;
    void OnDestroy() override;
    void OnRequestLogin() override;

private:
    void SetLabel(const char* label);
    engine::Subscription initedSub_;
};

}  // namespace game
