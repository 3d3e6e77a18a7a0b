#pragma once
// Makes the preloaded tank and weapon templates spawnable on this world's
// battle client, so that the server's spawns of tanks and projectiles find
// their templates. It registers each group as soon as the preloader has it:
// at once when the group's flag is already up, else on the group's event.
// The start button waits for both (a battle cannot show objects before).
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class NetTemplatesController : public TEngineBehaviour {
public:
    // Of the current world; none before one starts.
    static NetTemplatesController* instance();

    bool TanksRegistered() const { return tanksRegistered_; }
    bool ShellsRegistered() const { return shellsRegistered_; }
    bool AllRegistered() const { return tanksRegistered_ && shellsRegistered_; }

    void Awake() override;
    void Start() override;

private:
    void RegisterTanks();
    void RegisterShells();

    bool tanksRegistered_ = false;
    bool shellsRegistered_ = false;
    engine::Subscription tanksLoaded_;
    engine::Subscription shellsLoaded_;
};

}  // namespace game
