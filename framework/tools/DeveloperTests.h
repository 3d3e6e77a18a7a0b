#pragma once
// Components for a developer's scratch scene: a damage-balance simulator, an
// input-safety check, callback-order and trigger probes, and a start-time
// check that ends the application. No shipped scene carries them.
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "framework/core/TEngineBehaviour.h"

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

public:  // engine hooks
    void Start() override;
};

}  // namespace game
