#pragma once
// A battle world holding the shipped construct builder (its root carries the
// normal and the reinforced brick components), a pool of break effects, and
// bricks placed on cells of the root; a stand-in shell with a damage record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/Construct_QuadObject.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"
#include "combat/life/Damage.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"

namespace game::testing {

inline constexpr const char* kNormalBrick = "71";
inline constexpr const char* kReinforcedBrick = "72";

// A shell as the bricks read it: its damage record and its source.
class StubShell : public IShell {
public:
    explicit StubShell(Damage d) : damage(std::move(d)) {}
    bool Exploded() const override { return false; }
    bool IsIdle() const override { return false; }
    engine::Rigidbody* MyRigidBody() override { return nullptr; }
    engine::Collider* MyCollider() override { return nullptr; }
    engine::Transform& MyTransform() override { return holder->transform(); }
    engine::Entity* MyDamageSource() const override { return nullptr; }
    void SetMyDamageSource(engine::Entity*) override {}
    void ChangeDirction(const engine::Vector3&, float) override {}
    void AddForce(const engine::Vector3&) override {}
    void TriggerExplosion() override {}
    void SetDamageTrans() override {}
    void TriggerOnHitByShell(const engine::Collision&) override {}
    Damage ShellDamage() const override { return damage; }

    Damage damage;
    engine::Entity* holder = engine::Entity::Create("Shell");
};

// The builder of the shipped battle template in a world of its own, with
// its two brick components and a break-effect pool of one effect.
struct BrickMap {
    explicit BrickMap(engine::World& w) : world(w) {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("System/ConstructGameSceneModule");
        EXPECT_NE(tmpl, nullptr);
        if (!tmpl) return;
        engine::Entity* e = engine::Instantiate(*tmpl);
        module = e->GetComponent<ConstructGameSceneModule>();
        root = module->targetRoot.get();
        root->boundXZ = {8, 8};
        for (Construct_QuadObject* q : root->entity().GetComponents<Construct_QuadObject>())
            (q->onlyWorkByAPShell ? reinforced : normal) = q;
        fxTemplate = engine::Resources::Load<engine::EntityTemplate>("2FX/BrickImpactFX");
        EXPECT_NE(fxTemplate, nullptr);
        pools = engine::Entity::Create("FXPool")->AddComponent<FXPoolController>();
        if (fxTemplate) pools->AddPool(std::string(Construct_QuadObject::ImpackFXName), *fxTemplate, 1);
    }

    ConstructObject* Place(const std::string& typeID, XYZPos cell) {
        return module->BuildObjectInRoot(typeID, cell, false);
    }
    Construct_QuadObject& QuadOf(const ConstructObject& brick) const {
        return brick.entity().name() == kReinforcedBrick ? *reinforced : *normal;
    }
    QuadLife Life(const ConstructObject& brick) const {
        const QuadLife* l = QuadOf(brick).QuadLifeOf(brick);
        return l ? *l : QuadLife{};
    }
    // The world point over a spot of the brick's local (x, z).
    static engine::Vector3 Point(const ConstructObject& brick, float x, float z) {
        return brick.transform().TransformPoint({x, 1, z});
    }
    static engine::Vector3 QuadrantPoint(const ConstructObject& brick, int q) {
        constexpr float o = Construct_QuadObject::C_O;
        const float xs[] = {o, o, -o, -o};
        const float zs[] = {o, -o, -o, o};
        return Point(brick, xs[q], zs[q]);
    }
    static engine::Collision ContactAt(const ConstructObject& brick, const engine::Vector3& p) {
        engine::Collision c;
        c.collider = brick.entity().GetComponent<engine::BoxCollider>();
        engine::ContactPoint contact;
        contact.point = p;
        c.contacts.push_back(contact);
        return c;
    }
    static engine::RaycastHit HitAt(const ConstructObject& brick, const engine::Vector3& p) {
        engine::RaycastHit h;
        h.collider = brick.entity().GetComponent<engine::BoxCollider>();
        h.point = p;
        return h;
    }
    // The enabled boxes of the brick as (centre, size), in collider order.
    static std::vector<std::pair<engine::Vector3, engine::Vector3>> Boxes(const ConstructObject& brick) {
        std::vector<std::pair<engine::Vector3, engine::Vector3>> out;
        for (engine::BoxCollider* b : brick.entity().GetComponents<engine::BoxCollider>())
            if (b->enabled()) out.emplace_back(b->center(), b->size());
        return out;
    }
    // Break effects now playing.
    int EffectsInUse() const {
        int n = 0;
        for (const auto& [name, pool] : pools->dic())
            for (const auto& fx : pool.effects) n += fx && fx->InUse();
        return n;
    }

    engine::World& world;
    ConstructGameSceneModule* module = nullptr;
    ConstructRoot* root = nullptr;
    Construct_QuadObject* normal = nullptr;
    Construct_QuadObject* reinforced = nullptr;
    const engine::EntityTemplate* fxTemplate = nullptr;
    FXPoolController* pools = nullptr;
};

}  // namespace game::testing
