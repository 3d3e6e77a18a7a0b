#pragma once
// Makes sure the battle network manager exists in every scene: creates it
// from its template when it wakes and again after any scene load that finds
// none (the manager goes with a battle scene after an online game over).
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TankNetWorkCreator : public TEngineBehaviour {
public:
    static constexpr const char* kTemplatePath = "System/TankNetworkManager";

    // Creates the manager unless this world has one; its name is the
    // template's, without the copy suffix.
    static void CreateManager();

    void Awake() override;

private:
    engine::Subscription sceneLoaded_;
};

}  // namespace game
