/*
 * Covers small framework helpers plus the shell manager's lookups. The weighted random factory is
 * checked first through IndexFor, which turns a given number into an action index, and then
 * through seeded draws that run the actions. The remaining tests cover letter case and JSON keys,
 * names attached to enum values, sibling order by distance, and the mapping from ammunition to
 * weapon family and template path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/tools/CoreKitXtension.h"
#include "framework/tools/CoreXtension.h"
#include "framework/tools/EnumNameAttribute.h"
#include "framework/tools/RandomActionFactory.h"

using game::CoreXtension;
using game::EnumNameAttribute;
using game::ExplosionObjectType;
using game::NetTankShellManager;
using game::RandomActionFactory;
using game::WeaponType;

// A draw r out of 10000 is scaled by the weight sum and matched against the running total. With
// weights 1 and 3, r = 2499 gives 0.9996 and stays within the first, while 2501 gives 1.0004 and
// falls to the second.
TEST(RandomActionFactory, TheDrawWalksTheRunningWeights) {
    RandomActionFactory<int> factory;
    EXPECT_EQ(factory.IndexFor(0), -1);  // no actions, nothing runs
    std::vector<std::string> ran;
    factory.AddAction(1.0f, [&](int v) { ran.push_back("first " + std::to_string(v)); });
    factory.AddAction(3.0f, [&](int v) { ran.push_back("second " + std::to_string(v)); });
    EXPECT_FLOAT_EQ(factory.sum, 4.0f);
    for (int r : {0, 1, 2499}) EXPECT_EQ(factory.IndexFor(r), 0) << r;
    for (int r : {2501, 5000, 9999}) EXPECT_EQ(factory.IndexFor(r), 1) << r;

    // A fixed seed makes the count below repeatable.
    factory.random.InitState(7);
    int first = 0;
    for (int i = 0; i < 4000; ++i) {
        factory.DoRandomAction(i);
        // Each draw must have run one action, because back() on an empty vector is undefined. The
        // comparison adds 1 or 0.
        first += ran.back().starts_with("first");
    }
    // The standard deviation for 4000 draws at one in four is about 27, so 100 leaves ample room
    // while still catching wrong weights.
    EXPECT_NEAR(first, 1000, 100);  // one in four

    factory.Clear();
    EXPECT_FLOAT_EQ(factory.sum, 0.0f);
    factory.AddAction(0.0f, [&](int) { ran.push_back("zero"); });
    factory.AddAction(2.0f, [&](int) { ran.push_back("two"); });
    EXPECT_EQ(factory.IndexFor(0), 0);  // a first action of weight 0 runs only on r = 0
    EXPECT_EQ(factory.IndexFor(1), 1);
}

TEST(CoreXtension, FirstLetterCaseAndIntegerKeys) {
    EXPECT_EQ(CoreXtension::FirstUpper("tankType"), "TankType");
    EXPECT_EQ(CoreXtension::FirstLower("TankType"), "tankType");
    // A first byte that is not an ASCII letter is left alone, which keeps multi-byte text intact.
    EXPECT_EQ(CoreXtension::FirstUpper("坦克"), "坦克");
    EXPECT_THROW(CoreXtension::FirstUpper(""), std::out_of_range);

    // Only keys with integer values are collected, in document order. The value of big exceeds the
    // signed 64-bit range, so unsigned integers must count too; 1.5 and the string do not.
    const auto doc = nlohmann::ordered_json::parse(R"({"b":1,"name":"x","a":2,"f":1.5,"big":18446744073709551615})");
    EXPECT_EQ(CoreXtension::AllKeys(doc).dump(), R"(["b","a","big"])");
    EXPECT_EQ(CoreXtension::AllKeys(nlohmann::json::array({1, 2})).dump(), "[]");
}

namespace {
// Middle is deliberately given no name below, to test a gap inside a type that has others.
enum class Quality { Low = 0, Middle = 1, High = 2 };
}  // namespace

TEST(EnumNameAttribute, NamesAttachedToMembersAreFoundByValue) {
    EnumNameAttribute::Attach(Quality::Low, EnumNameAttribute("低"));
    EnumNameAttribute::Attach(Quality::High, EnumNameAttribute("高"));
    EXPECT_EQ(EnumNameAttribute::Get(Quality::Low), "低");
    EXPECT_EQ(EnumNameAttribute::Get(Quality::High), "高");
    EXPECT_FALSE(EnumNameAttribute::Get(Quality::Middle));        // a member without one
    EXPECT_FALSE(EnumNameAttribute::Get(WeaponType::LaserType));  // a type without any
}

TEST(CoreKitXtension, ChildrenAreOrderedFarthestFirst) {
    engine::World world;
    engine::Entity* parent = world.CreateEntity("Parent");
    std::vector<engine::Entity*> kids;
    // Created in the order 5, 9, 1, so neither creation order nor its reverse would pass: the
    // expected sibling indices are 1, 0, 2.
    for (float z : {5.0f, 9.0f, 1.0f}) {
        kids.push_back(world.CreateEntity("z" + std::to_string(int(z)), &parent->transform()));
        kids.back()->transform().SetPosition({0.0f, 0.0f, z});
    }
    game::CoreKit::Xtension::UpDateChildrenPos(parent->transform());
    EXPECT_EQ(kids[0]->siblingIndex(), 1);
    EXPECT_EQ(kids[1]->siblingIndex(), 0);
    EXPECT_EQ(kids[2]->siblingIndex(), 2);
}

TEST(NetTankShellManager, AmmunitionFindsItsFamilyAndTemplatePath) {
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(ExplosionObjectType::KF_YONGCHUN_DORVAN),
              WeaponType::KongFuType);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(ExplosionObjectType::FerdinandeShell),
              WeaponType::CommonType);
    EXPECT_EQ(NetTankShellManager::GetWeaponTypeByShellType(ExplosionObjectType::RC_HE_GM),
              WeaponType::GuidedMissileType);
    EXPECT_EQ(NetTankShellManager::GetShellPath(ExplosionObjectType::SS), "1ExplosionObjects/1TankShellType/SS");
    EXPECT_EQ(NetTankShellManager::GetShellPath(ExplosionObjectType::UnrealBomb),
              "1ExplosionObjects/0CommonType/UnrealBomb");
    // A value with no enum member falls back to the common folder and uses its number as the name.
    EXPECT_EQ(NetTankShellManager::GetShellPath(static_cast<ExplosionObjectType>(9999)),
              "1ExplosionObjects/0CommonType/9999");
}
