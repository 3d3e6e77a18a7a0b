#pragma once
// A stand-alone battle for the HUD: the roster's battle (the server role with
// no peer on the manual clock, the frame and cooldown clocks) with a data
// folder of its own, the shipped HUD templates placed in the world and tanks
// from their shipped templates, the player's own among them. With no client
// role every hook of the synchronised values runs here, as in a level.
#include <string>

#include "combat/bodies/NetTankBody.h"
#include "vocab/TankType.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"
#include "presentation/input/JoyStickController.h"
#include "roster/RosterTestSupport.h"
#include "HudScene.h"
#include "support/TempDir.h"

namespace game::hudtest {

class HudBattle {
public:
    HudBattle() {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
    }
    ~HudBattle() {
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    HudBattle(const HudBattle&) = delete;
    HudBattle& operator=(const HudBattle&) = delete;

    netcode::NetworkServer& server() { return roster_.server(); }

    // A clone of the shipped template at path (under "3UI/" for the HUD), its T.
    template <typename T>
    T* Place(const std::string& path) {
        const auto* t = engine::Resources::Load<engine::EntityTemplate>(path);
        engine::Entity* e = t ? engine::Instantiate(*t) : nullptr;
        return e ? e->GetComponent<T>() : nullptr;
    }

    // The shipped tank of type t, spawned and started, held in place and past
    // its spawn invincibility. An own tank carries the player's joystick;
    // team 0 leaves the template's team.
    NetTankBody* SpawnTank(TankType t, bool own = false, int team = 0) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/" + std::string(TankTypeName(t)));
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        if (!e) return nullptr;
        if (auto* body = e->GetComponent<engine::Rigidbody>()) {
            body->SetIsKinematic(true);
            body->SetUseGravity(false);
        }
        if (own) e->AddComponent<JoyStickController>();
        auto* tank = e->GetComponent<NetTankBody>();
        if (tank && team != 0) tank->SetTeamID(team);
        if (!server().Spawn(*e)) return nullptr;
        world.Tick(0);
        if (tank) tank->SerSetInvincible(false);
        Frames(1);
        return tank;
    }

    void Frames(int n) { roster_.Frames(n); }
    void Seconds(double s) { roster_.Seconds(s); }

private:
    testsupport::TempDir data_;
    testing::RosterBattle roster_;

public:
    engine::World& world = *roster_.world;
};

}  // namespace game::hudtest
