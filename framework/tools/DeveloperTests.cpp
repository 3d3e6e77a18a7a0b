/*
 * Scratch components that log or draw what they observe. In the balance simulator, RunAllSteps
 * sets the levels of both sides, InitValue turns them into values, and ApplyDamageToTarget is
 * repeated until it answers true, with health and armour carried from hit to hit. The physics
 * component remembers the latest contacts per collider on enter and stay, so that exit can still
 * draw them. The request tests call functions held once per process, which RegisterRequests must
 * have stored beforehand.
 */
#include "framework/tools/DeveloperTests.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/EntityClone.h"
#include "framework/tools/STool.h"

namespace game {

// A scene sets a property as {"b": 100, "d": 10, "level": 0, "v": 0}.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Property, b, d, level, v)

namespace {

void TestLog(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

// Behaviour, not game state: the same for every world of the process.
Tester::Requests& RegisteredRequests() {
    static Tester::Requests requests;
    return requests;
}

}  // namespace

// Levels must be set before this runs, since each value becomes b + d * level: b 100, d 10 and
// level 5 give 150. A missing target is skipped.
void ValueTest::InitValue() {
    for (ValueTest* side : {this, target.get()}) {
        if (!side) continue;
        side->hp.Init();
        side->armor.Init();
        side->damage.Init();
        side->times = 0;
        side->hasLogState = false;
    }
}

// Needs a target; ApplyDamageToTarget checks that before calling.
int ValueTest::EndArmorFunc1(int pAP) const {
    return std::max(0, target->armor.v - static_cast<int>(apRate * static_cast<float>(pAP)));
}

// Nothing is rolled: the result is the average hit, truncated. With armour 100 before and after,
// rate 20, damage 50 and no bonus, k is 0.5 + 1.4 = 1.9, the critical factor is 0.8 + 0.2 * 1.9 =
// 1.18, and 0.5 * 50 * 1.18 = 29.5 gives 29.
int ValueTest::EndDamageFunc1(int armorBefore, int armorAfter, int pCritRate) const {
    double k = 1;
    if (pCritRate > 0) k = std::max(0.0, (200.0 - armorBefore) / 200.0) + 1.4;
    const double crit = pCritRate / 100.0;
    return static_cast<int>(100.0 / (armorAfter + 100.0) * (addtivePercent + 1.0) * damage.v * (1.0 - crit + crit * k));
}

// A missing target also answers true, which ends the caller's loop. The killing hit itself answers
// false; the next call finds no health left and returns without counting.
bool ValueTest::ApplyDamageToTarget(int pAP, int pCritRate) {
    auto* t = target.get();
    if (!t) return true;
    if (t->hp.v <= 0) return true;
    ++times;
    if (!hasLogState) {
        hasLogState = true;
        engine::Debug::Log("伤害：" + std::to_string(damage.v) + " 穿甲：" + std::to_string(pAP) + " 暴击率：" +
                           std::to_string(pCritRate) + " == 目标生命值：" + std::to_string(t->hp.v) + " 目标装甲：" +
                           std::to_string(t->armor.v));
    }
    const int armorBefore = t->armor.v;
    const int armorAfter = EndArmorFunc1(pAP);
    const int dmg = EndDamageFunc1(armorBefore, armorAfter, pCritRate);
    const int hpBefore = t->hp.v;
    t->hp.v = std::max(0, hpBefore - dmg);
    // Pierced armour stays lost for later hits: 50 points at 20 a hit become 30, 10, 0.
    t->armor.v = armorAfter;
    engine::Debug::Log("血量：" + std::to_string(hpBefore) + ">" + std::to_string(t->hp.v) +
                       " 装甲:" + std::to_string(armorBefore) + ">" + std::to_string(armorAfter) + " 伤害：" +
                       std::to_string(dmg) + " 共：" + std::to_string(times) + "次\r\n");
    return false;
}

void ValueTest::RunAllSteps() {
    auto* t = target.get();
    if (!t) return;
    // A pass that cannot hurt (no damage) would never end.
    constexpr int maxHits = 100000;
    for (int i = 0; i < 6; ++i) {
        engine::Debug::Log("========当前等级：" + std::to_string(i) + "========");
        // At i = 3 both sides get level 15 and c is 60; the last round has level 25 and c 100.
        for (ValueTest* side : {this, t}) side->hp.level = side->armor.level = side->damage.level = 5 * i;
        const int c = 20 * i;
        // Overwrites critRate and ap, then restores full values. The loop reads both fields again
        // for each hit, so the switch takes effect from the hit after the one that bared the
        // target.
        const auto pass = [&](const char* title, int crit, int pierce, bool switchWhenBare) {
            critRate = crit;
            ap = pierce;
            engine::Debug::Log(title);
            InitValue();
            for (int n = 0; n < maxHits && !ApplyDamageToTarget(ap, critRate); ++n)
                if (switchWhenBare && t->armor.v <= 0) {
                    critRate = c;
                    ap = 0;
                }
        };
        pass("--------使用高爆弹--------", c, 0, false);
        pass("--------使用穿甲弹--------", 0, c, false);
        pass("--------使用穿甲弹，高爆--------", 0, c, true);
    }
}

void PhysicsTest::Start() { rig = entity().GetComponent<engine::Rigidbody>(); }

void PhysicsTest::FixedUpdate() {
    if (auto* body = rig.get()) body->AddForce(entity().transform().forward() * force);
}

namespace {
void DrawContacts(const std::vector<engine::ContactPoint>& contacts, const engine::Color& color) {
    for (const auto& c : contacts) engine::DebugDraw::DrawRay(c.point, c.normal, color);
}
}  // namespace

void PhysicsTest::OnCollisionEnter(const engine::Collision& collision) {
    DrawContacts(collision.contacts, engine::Color::white);
    lastContacts_[collision.collider.get()] = collision.contacts;
}

void PhysicsTest::OnCollisionExit(const engine::Collision& collision) {
    const auto last = lastContacts_.find(collision.collider.get());
    if (!collision.contacts.empty()) DrawContacts(collision.contacts, engine::Color::black);
    else if (last != lastContacts_.end()) DrawContacts(last->second, engine::Color::black);
    if (last != lastContacts_.end()) lastContacts_.erase(last);
}

void PhysicsTest::OnCollisionStay(const engine::Collision& collision) {
    // Stored before the return below, because an ending contact with a body needs its last points
    // too.
    lastContacts_[collision.collider.get()] = collision.contacts;
    if (collision.rigidbody) return;
    const auto& self = entity().transform();
    for (const auto& c : collision.contacts) {
        const auto local = self.InverseTransformDirection(c.normal);
        // A local normal of (0, -0.1, -0.9) is red; (0, 0, -1) stays green, because y must be
        // below 0.
        const bool avoid = local.z <= -AVOID_Z_THRESHOLD && local.y < AVOID_Y_THRESHOLD;
        engine::DebugDraw::DrawRay(c.point, c.normal, avoid ? engine::Color::red : engine::Color::green);
    }
}

bool TestMySql::IsSafeStr(std::string_view s) {
    // The leading hyphen stands for itself, not a range. One listed character is enough to answer
    // false, and empty text answers true.
    static const std::regex unsafe(R"([-|;,/()\[\]}{%*!@'])");
    return !std::regex_search(s.begin(), s.end(), unsafe);
}

void TestMySql::OnEnable() { TestLog(IsSafeStr(testString) ? "字符串安全" : "字符串不安全"); }

void Test3::Awake() { TestLog(entity().name() + "Awake"); }
void Test3::Start() { TestLog(entity().name() + "Start"); }

void Test3::TestCreate() {
    TestLog("BeforeInstantiate");
    // The copy wakes inside this call, so an active entity's Awake line falls between the two
    // messages.
    CloneEntity(entity(), entity().transform().parent());
    TestLog("AfterInstantiate");
}

void TriggerTest::OnTriggerEnter(engine::Collider& other) { TestLog(entity().name() + "TriggerEnter" + other.name()); }

void Tester::Start() {
    // Logs how far a time moves on a round trip through its text form, in ticks of the duration
    // type.
    const auto now = STool::UtcNow();
    const auto back = STool::ToDateTime(STool::ToMysqlTimeStr(now));
    TestLog(std::to_string((back - now).count()));
    engine::Application::Quit();
}

void Tester::RegisterRequests(Requests requests) { RegisteredRequests() = std::move(requests); }

void Tester::Test1() {
    const auto& registerVisitor = RegisteredRequests().registerVisitor;
    // An unset function is tested first, since calling an empty std::function throws; a false
    // answer ends in the same error line.
    if (!registerVisitor || !registerVisitor(entity().world(), callTimes))
        DLoger::LError("没有登录模块，注册请求未发送");
}

void Tester::Test2() {
    const auto& freeSupply = RegisteredRequests().freeSupply;
    if (!freeSupply || !freeSupply(entity().world(), callTimes)) DLoger::LError("没有免费补给模块，免费补给请求未发送");
}

void RegisterDeveloperTestsTypes() {
    // CloneEntity copies registered fields only, so times and hasLogState start at their defaults
    // in a clone.
    engine::ComponentRegistry::Register<ValueTest>("ValueTest")
        .Field("hp", &ValueTest::hp)
        .Field("armor", &ValueTest::armor)
        .Field("damage", &ValueTest::damage)
        .Field("critRate", &ValueTest::critRate)
        .Field("addtivePercent", &ValueTest::addtivePercent)
        .Field("ap", &ValueTest::ap)
        .Field("critAdditive", &ValueTest::critAdditive)
        .Field("critDefense", &ValueTest::critDefense)
        .Field("target", &ValueTest::target)
        .Field("apRate", &ValueTest::apRate);
    engine::ComponentRegistry::Register<PhysicsTest>("PhysicsTest").Field("force", &PhysicsTest::force);
    engine::ComponentRegistry::Register<Tester>("Tester").Field("callTimes", &Tester::callTimes);
    engine::ComponentRegistry::Register<Test2>("Test2");
    engine::ComponentRegistry::Register<Test3>("Test3");
    engine::ComponentRegistry::Register<TestMySql>("TestMySql").Field("testString", &TestMySql::testString);
    engine::ComponentRegistry::Register<TriggerTest>("TriggerTest");
}

}  // namespace game
