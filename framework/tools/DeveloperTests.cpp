#include "framework/tools/DeveloperTests.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/app/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "framework/tools/EntityClone.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

void TestLog(const std::string& text) {
    if (const auto& log = DLoger::S()) log->L(text);
}

}  // namespace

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

int ValueTest::EndArmorFunc1(int pAP) const {
    return std::max(0, target->armor.v - static_cast<int>(apRate * static_cast<float>(pAP)));
}

int ValueTest::EndDamageFunc1(int armorBefore, int armorAfter, int pCritRate) const {
    double k = 1;
    if (pCritRate > 0) k = std::max(0.0, (200.0 - armorBefore) / 200.0) + 1.4;
    const double crit = pCritRate / 100.0;
    return static_cast<int>(100.0 / (armorAfter + 100.0) * (addtivePercent + 1.0) * damage.v * (1.0 - crit + crit * k));
}

bool ValueTest::ApplyDamageToTarget(int pAP, int pCritRate) {
    auto* t = target.get();
    if (!t) return true;
    if (t->hp.v <= 0) return true;
    ++times;
    if (!hasLogState) {
        hasLogState = true;
        engine::Debug::Log("伤害：" + std::to_string(damage.v) + " 穿甲：" + std::to_string(pAP) + " 暴击率：" +
                           std::to_string(pCritRate) + " == 目标生命值：" + std::to_string(t->hp.v) +
                           " 目标装甲：" + std::to_string(t->armor.v));
    }
    const int armorBefore = t->armor.v;
    const int armorAfter = EndArmorFunc1(pAP);
    const int dmg = EndDamageFunc1(armorBefore, armorAfter, pCritRate);
    const int hpBefore = t->hp.v;
    t->hp.v = std::max(0, hpBefore - dmg);
    t->armor.v = armorAfter;
    engine::Debug::Log("血量：" + std::to_string(hpBefore) + ">" + std::to_string(t->hp.v) + " 装甲:" +
                       std::to_string(armorBefore) + ">" + std::to_string(armorAfter) + " 伤害：" + std::to_string(dmg) +
                       " 共：" + std::to_string(times) + "次\r\n");
    return false;
}

void ValueTest::RunAllSteps() {
    auto* t = target.get();
    if (!t) return;
    // A pass that cannot hurt (no damage) would never end.
    constexpr int maxHits = 100000;
    for (int i = 0; i < 6; ++i) {
        engine::Debug::Log("========当前等级：" + std::to_string(i) + "========");
        for (ValueTest* side : {this, t}) side->hp.level = side->armor.level = side->damage.level = 5 * i;
        const int c = 20 * i;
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

bool TestMySql::IsSafeStr(std::string_view s) {
    static const std::regex unsafe(R"([-|;,/()\[\]}{%*!@'])");
    return !std::regex_search(s.begin(), s.end(), unsafe);
}

void TestMySql::OnEnable() { TestLog(IsSafeStr(testString) ? "字符串安全" : "字符串不安全"); }

void Test3::Awake() { TestLog(entity().name() + "Awake"); }
void Test3::Start() { TestLog(entity().name() + "Start"); }

void Test3::TestCreate() {
    TestLog("BeforeInstantiate");
    CloneEntity(entity(), entity().transform().parent());
    TestLog("AfterInstantiate");
}

void TriggerTest::OnTriggerEnter(engine::Collider& other) {
    TestLog(entity().name() + "TriggerEnter" + other.name());
}

void Tester::Start() {
    const auto now = STool::UtcNow();
    const auto back = STool::ToDateTime(STool::ToMysqlTimeStr(now));
    TestLog(std::to_string((back - now).count()));
    engine::Application::Quit();
}

}  // namespace game
