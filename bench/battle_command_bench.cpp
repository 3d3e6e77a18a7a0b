// Packing and unpacking of each frame-stamped command record, as a turret,
// a projectile or the movement recorder does it: one record per iteration,
// so the time per iteration is the cost per record.
#include <benchmark/benchmark.h>

#include <vector>

#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"

namespace {

using namespace game;

const bool kRegistered = (NetworkCodecs::Register(), true);

template <typename T>
T Sample();
template <>
ShellCommand Sample() { return ShellCommand(100, {1, 2, 3}, {0, 0, 12}); }
template <>
MissileCommand Sample() { return MissileCommand(100, {1, 2, 3}, {0, 0, 12}, {5, 0, 30}); }
template <>
BombCommand Sample() { return BombCommand(100, {4, 0, 9}); }
template <>
TurretCommand Sample() { return TurretCommand(100, {0.5f, 0, 8}); }
template <>
SnapShootMovement Sample() { return SnapShootMovement({1, 2, 3}, engine::Quaternion(0, 0.7071f, 0, 0.7071f)); }
template <>
PhysicMovement Sample() { return PhysicMovement({1, 2, 3}, {0, 90, 0}, {0, 0, 4}, {0, 1, 0}); }
template <>
FrameMovementElement Sample() {
    return FrameMovementElement(100, FrameMovementElement::kSnapShoot, Xtension::GetMsgBytes(Sample<SnapShootMovement>()));
}

template <typename T>
void BM_Encode(benchmark::State& state) {
    const T record = Sample<T>();
    for (auto _ : state) {
        std::vector<uint8_t> bytes = Xtension::GetMsgBytes(record);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename T>
void BM_Decode(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Xtension::GetMsgBytes(Sample<T>());
    for (auto _ : state) {
        T record = Xtension::Read<T>(bytes);
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}

#define BATTLE_COMMAND_BENCH(T)    \
    BENCHMARK(BM_Encode<T>)->Name("Encode/" #T); \
    BENCHMARK(BM_Decode<T>)->Name("Decode/" #T)

BATTLE_COMMAND_BENCH(ShellCommand);
BATTLE_COMMAND_BENCH(MissileCommand);
BATTLE_COMMAND_BENCH(BombCommand);
BATTLE_COMMAND_BENCH(TurretCommand);
BATTLE_COMMAND_BENCH(SnapShootMovement);
BATTLE_COMMAND_BENCH(PhysicMovement);
BATTLE_COMMAND_BENCH(FrameMovementElement);

}  // namespace
