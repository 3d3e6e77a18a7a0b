#pragma once
// Components for a developer's scratch scene: a damage-balance simulator, a
// pushed body that draws its contacts, an input-safety check, callback-order
// and trigger probes, and a start-time check that ends the application and
// fires bursts of server requests. No shipped scene carries them.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"
#include "netcode/objects/NetworkBehaviour.h"

namespace game {

struct Property {
    int b = 0, d = 0, level = 0, v = 0;  // base, per-level step, level, value
    void Init() { v = b + d * level; }
};

class ValueTest : public engine::Behaviour {
public:
    Property hp, armor, damage;
    int critRate = 0;
    float addtivePercent = 0;
    int ap = 0;
    float critAdditive = 0, critDefense = 0;
    engine::Handle<ValueTest> target;
    bool hasLogState = false;
    int times = 0;
    float apRate = 1;

    void InitValue();
    // True when the target was already dead.
    bool ApplyDamageToTarget(int pAP, int pCritRate);
    int EndArmorFunc1(int pAP) const;
    int EndDamageFunc1(int armorBefore, int armorAfter, int pCritRate) const;
    void RunAllSteps();

public:  // engine hooks
    void Start() override { RunAllSteps(); }
};

// Pushes its body forward every physics step and draws each contact normal:
// white as a contact begins, black as it ends, and while it lasts against a
// collider without a body green, or red where the normal (in the body's own
// space) points back and down, the contacts a tank must not climb.
class PhysicsTest : public engine::Behaviour {
public:
    static constexpr float AVOID_Z_THRESHOLD = 0.01f;
    static constexpr float AVOID_Y_THRESHOLD = 0.0f;

    float force = 2;
    engine::Handle<engine::Rigidbody> rig;

public:  // engine hooks
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;

private:
    // An ending contact reports no points, so it is drawn where it was last
    // seen. Keyed by the other collider, never dereferenced.
    std::unordered_map<const engine::Collider*, std::vector<engine::ContactPoint>> lastContacts_;
};

// An empty networked behaviour.
class Test2 : public netcode::NetworkBehaviour {};

class TestMySql : public TEngineBehaviour {
public:
    std::string testString;
    static bool IsSafeStr(std::string_view s);

public:  // engine hooks
    void OnEnable() override;
};

class Test3 : public TEngineBehaviour {
public:
    void TestCreate();

public:  // engine hooks
    void Awake() override;
    void Start() override;
};

class TriggerTest : public TEngineBehaviour {
public:  // engine hooks
    void OnTriggerEnter(engine::Collider& other) override;
};

class Tester : public TEngineBehaviour {
public:
    int callTimes = 10;

    // buttons: each sends its request callTimes times
    void Test1();  // visitor registrations
    void Test2();  // free supplies, no advertisement watched

    // The requests belong to the account modules, a layer above; that layer
    // registers them once per process. Each sends its request the given
    // number of times and answers false when its module is missing.
    struct Requests {
        std::function<bool(engine::World& world, int times)> registerVisitor;
        std::function<bool(engine::World& world, int times)> freeSupply;
    };
    static void RegisterRequests(Requests requests);

public:  // engine hooks
    void Start() override;
};

}  // namespace game
