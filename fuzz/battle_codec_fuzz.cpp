// The reader of every game type of the battle wire, on arbitrary bytes: a
// read either succeeds inside the buffer or throws ReadError, and whatever
// it read encodes and reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"

namespace {

using namespace game;

template <typename T>
void Exercise(std::span<const uint8_t> bytes) {
    std::optional<T> value;
    try {
        value = Xtension::Read<T>(bytes);
    } catch (const netcode::ReadError&) {
        return;
    }
    const std::vector<uint8_t> once = Xtension::GetMsgBytes(*value);
    if (once.size() > bytes.size()) std::abort();  // read more than it was given
    const std::vector<uint8_t> twice = Xtension::GetMsgBytes(Xtension::Read<T>(once));
    if (once != twice) std::abort();
}

using Reader = void (*)(std::span<const uint8_t>);
constexpr Reader kReaders[] = {
    &Exercise<NetFrameInfo>,
    &Exercise<ReviveNetWorkInfo>,
    &Exercise<AddTankMessage>,
    &Exercise<FrameMovementElement>,
    &Exercise<SnapShootMovement>,
    &Exercise<PhysicMovement>,
    &Exercise<ShellCommand>,
    &Exercise<MissileCommand>,
    &Exercise<BombCommand>,
    &Exercise<TurretCommand>,
    &Exercise<T60TurretCommand>,
    &Exercise<FinalDamageInfo>,
    &Exercise<BuffInfo>,
    &Exercise<TankPropertiesData>,
    &Exercise<QuadLife>,
    &Exercise<BattleShipTransCmd>,
    &Exercise<T80TransCMD>,
    &Exercise<ExchangeCommand>,
    &Exercise<LuanchBVRMissileCmd>,
    &Exercise<NetSimplePVPReport>,
    &Exercise<std::optional<std::vector<NetSimplePVPReport>>>,
    &Exercise<TankType>,
    &Exercise<ExplosionObjectType>,
    &Exercise<GameState>,
    &Exercise<BuffName>,
    &Exercise<FinalDamageInfo::ExtraEffectType>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (NetworkCodecs::Register(), true);
    (void)registered;
    // Byte 0 picks the type; the rest is the payload. Every type also gets
    // the whole input, so one corpus entry exercises all of them.
    if (size == 0) return 0;
    const std::span<const uint8_t> payload(data + 1, size - 1);
    kReaders[data[0] % std::size(kReaders)](payload);
    for (Reader read : kReaders) read(std::span<const uint8_t>(data, size));
    return 0;
}
