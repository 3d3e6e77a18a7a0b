#pragma once
// Small components that show or hide parts of a screen by the build's
// channel or the current language.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
}

namespace game {

// Hidden on the HuaWei, Oppo and Vivo builds, which also keep
// advertisements off.
class ChannelDisableSetter : public TEngineBehaviour {
public:
    // Whether the world's build keeps advertisements off.
    static bool DisableAd(engine::World& world);
    void Start() override;
};

// Hidden unless the current language is "中文".
class DisableIfNotChinese : public TEngineBehaviour {
public:
    void Start() override;
};

// Hidden as it wakes; a click would name the customer-service address.
class CustomerServiceButton : public TEngineBehaviour {
public:
    std::string customerServiceEmail;  // a setting
    void Awake() override;
    void OnClick();
};

// Marks the entities a licensing review would hide; it does nothing itself.
class DisableForBANHAO : public TEngineBehaviour {
public:
    std::vector<engine::Handle<engine::Entity>> include;
};

}  // namespace game
