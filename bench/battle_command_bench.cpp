// Packing and unpacking of the frame-stamped command records, as a turret, a
// projectile or the movement recorder does it, beside memcpy of the same
// bytes in the same program:
//   Encode/T, Decode/T    one record per iteration into a new array (the old
//                         call form), so the time per iteration is the cost
//                         per record;
//   RoundTrip/T           pack and unpack one record through reused buffers;
//   Memcpy/T              copy the record's packed bytes once;
//   Stream/Mixed          pack and unpack a mixed stream of every type through
//                         reused buffers, and Stream/MixedMemcpy copies the
//                         same records' bytes one by one; Stream/MixedNewArrays
//                         is the mixed stream through new arrays and records.
// Every program reports bytes per second of packed record bytes and the heap
// allocations per record ("allocs/record"), which is 0 for the reused forms.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/AllocationCount.h"
#include "combat/net/NetworkCodecs.h"
#include "combat/net/Xtension.h"

namespace {

using namespace game;

// Declared but not defined for the general case, so a benchmark of a type without its own
// specialization below fails to link instead of timing an empty record. The values are fixed, so
// each run packs the same bytes.
template <typename T>
T Sample();
template <>
ShellCommand Sample() {
    return ShellCommand(100, {1, 2, 3}, {0, 0, 12});
}
template <>
MissileCommand Sample() {
    return MissileCommand(100, {1, 2, 3}, {0, 0, 12}, {5, 0, 30});
}
template <>
BombCommand Sample() {
    return BombCommand(100, {4, 0, 9});
}
template <>
TurretCommand Sample() {
    return TurretCommand(100, {0.5f, 0, 8});
}
template <>
SnapShootMovement Sample() {
    // The components' squares sum to about 1 (0.7071² + 0.7071² ≈ 1), so the pose holds a unit
    // rotation.
    return SnapShootMovement({1, 2, 3}, engine::Quaternion(0, 0.7071f, 0, 0.7071f));
}
template <>
PhysicMovement Sample() {
    return PhysicMovement({1, 2, 3}, {0, 90, 0}, {0, 0, 4}, {0, 1, 0});
}
template <>
FrameMovementElement Sample() {
    // The element wraps another record that is already packed, so the pose's codec has to be
    // registered before this sample is made; the benchmarks call CodecsPresent first for that
    // reason.
    return FrameMovementElement(100, FrameMovementElement::kSnapShoot,
                                Xtension::GetMsgBytes(Sample<SnapShootMovement>()));
}

// Stops the program when a record has no codec: timing the missing-codec
// throw would report a number for nothing.
bool CodecsPresent(benchmark::State& state) {
    // Every benchmark here comes through this call, so registration runs many times in one program
    // and has to bear repeating.
    NetworkCodecs::Register();
    const bool present = netcode::Codec<ShellCommand>::write && netcode::Codec<MissileCommand>::write &&
                         netcode::Codec<BombCommand>::write && netcode::Codec<TurretCommand>::write &&
                         netcode::Codec<SnapShootMovement>::write && netcode::Codec<PhysicMovement>::write &&
                         netcode::Codec<FrameMovementElement>::write && netcode::Codec<FrameMovementElement>::read;
    // SkipWithError only marks the run as failed and does not leave the function, so each caller
    // must return when this gives false.
    if (!present) state.SkipWithError("a battle record codec is not registered");
    return present;
}

// Call it after the timed loop, when iterations() is the final count. The first two sizes are per
// iteration, while allocations is the total over the whole loop.
void Report(benchmark::State& state, size_t bytesPerIteration, size_t recordsPerIteration, size_t allocations) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytesPerIteration));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(recordsPerIteration));
    // A plain counter is shown as given, so the division happens here. For example, 1000
    // iterations of 256 records with 512000 allocations give 512000 / 256000 = 2 per record.
    state.counters["allocs/record"] =
        benchmark::Counter(static_cast<double>(allocations) /
                           static_cast<double>(static_cast<size_t>(state.iterations()) * recordsPerIteration));
}

template <typename T>
void BM_Encode(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    const T record = Sample<T>();
    // Packed once ahead of the count below, so the allocation made to learn the size is not
    // charged to the loop.
    const size_t size = Xtension::GetMsgBytes(record).size();
    // The counter runs from program start and is never reset, so each benchmark takes the
    // difference between two readings.
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        // The array is created and destroyed within the iteration, so the time covers its
        // allocation and its release as well as the packing.
        std::vector<uint8_t> bytes = Xtension::GetMsgBytes(record);
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state, size, 1, bench::gAllocations.load() - before);
}

template <typename T>
void BM_Decode(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    const std::vector<uint8_t> bytes = Xtension::GetMsgBytes(Sample<T>());
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        // A fresh record each time, so whatever storage the decoded value owns is also acquired
        // and released inside the timing.
        T record = Xtension::Read<T>(bytes);
        benchmark::DoNotOptimize(record);
    }
    Report(state, bytes.size(), 1, bench::gAllocations.load() - before);
}

template <typename T>
void BM_RoundTrip(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    const T record = Sample<T>();
    std::vector<uint8_t> bytes;
    T decoded{};
    // One pass before the count is read lets the array and the decoded record grow to size. The
    // loop then repeats the same record, so neither has to grow again. Packing comes first because
    // Read takes its input from bytes.
    Xtension::GetMsgBytes(record, bytes);
    Xtension::Read(bytes, decoded);  // warms both buffers
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        Xtension::GetMsgBytes(record, bytes);
        Xtension::Read(bytes, decoded);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::DoNotOptimize(decoded);
    }
    Report(state, bytes.size(), 1, bench::gAllocations.load() - before);
}

template <typename T>
void BM_Memcpy(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    const std::vector<uint8_t> bytes = Xtension::GetMsgBytes(Sample<T>());
    // Sized before the loop because memcpy needs the room to exist already, and so that its
    // allocation stays outside the count.
    std::vector<uint8_t> copy(bytes.size());
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        // Passing the pointer out makes the compiler assume the source may have changed, and
        // ClobberMemory makes it assume the copy is read. Without the pair it could drop the
        // repeated copies or move them out of the loop.
        benchmark::DoNotOptimize(bytes.data());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    Report(state, bytes.size(), 1, bench::gAllocations.load() - before);
}

// #T turns the type's name into text, so ShellCommand registers Encode/ShellCommand and three
// more. The last line has no semicolon because the place of use supplies it.
#define BATTLE_COMMAND_BENCH(T) \
    BENCHMARK(BM_Encode<T>)->Name("Encode/" #T); \
    BENCHMARK(BM_Decode<T>)->Name("Decode/" #T); \
    BENCHMARK(BM_RoundTrip<T>)->Name("RoundTrip/" #T); \
    BENCHMARK(BM_Memcpy<T>)->Name("Memcpy/" #T)

BATTLE_COMMAND_BENCH(ShellCommand);
BATTLE_COMMAND_BENCH(MissileCommand);
BATTLE_COMMAND_BENCH(BombCommand);
BATTLE_COMMAND_BENCH(TurretCommand);
BATTLE_COMMAND_BENCH(SnapShootMovement);
BATTLE_COMMAND_BENCH(PhysicMovement);
BATTLE_COMMAND_BENCH(FrameMovementElement);

// ---- a mixed stream

// What one step of a six-tank battle sends, roughly: mostly movement records
// (the movement element packs its pose first, as the recorder does), some
// turret aims, a few shots.
enum class Kind { Shell, Missile, Bomb, Turret, Physic, Movement };
// Sixteen slots: eight Movement, three Turret, two Physic and one each of Shell, Missile and Bomb.
// A change here shifts the averages of all the mixed benchmarks alike.
constexpr Kind kMix[] = {Kind::Movement, Kind::Turret, Kind::Movement, Kind::Physic,  Kind::Movement, Kind::Shell,
                         Kind::Movement, Kind::Turret, Kind::Movement, Kind::Missile, Kind::Movement, Kind::Bomb,
                         Kind::Movement, Kind::Turret, Kind::Physic,   Kind::Movement};
// A multiple of the 16 slots, so a pass plays the mix exactly 16 times: 128 movement records, 48
// turret aims, 32 physic records and 16 of each shot.
constexpr size_t kStreamRecords = 256;

// Construct it only after CodecsPresent has succeeded, since the initial movement element packs a
// pose. The three mixed benchmarks each own one, so no buffers are shared between them.
struct MixedStream {
    ShellCommand shell = Sample<ShellCommand>();
    MissileCommand missile = Sample<MissileCommand>();
    BombCommand bomb = Sample<BombCommand>();
    TurretCommand turret = Sample<TurretCommand>();
    PhysicMovement physic = Sample<PhysicMovement>();
    SnapShootMovement pose = Sample<SnapShootMovement>();
    FrameMovementElement movement = Sample<FrameMovementElement>();

    // reused buffers and decoded records
    std::vector<uint8_t> bytes;
    // One output per type, so a decode reuses what the previous record of that type left, even
    // with other kinds in between.
    ShellCommand shellOut;
    MissileCommand missileOut;
    BombCommand bombOut;
    TurretCommand turretOut;
    PhysicMovement physicOut;
    FrameMovementElement movementOut;

    // Packs and unpacks the record at `i`; returns its packed size.
    size_t RoundTrip(size_t i) {
        // The index wraps round the mix while the stamp keeps the full value: i = 20 picks slot 4,
        // a Movement, and stamps frame 20.
        switch (kMix[i % std::size(kMix)]) {
            case Kind::Shell:
                shell.frame = static_cast<int32_t>(i);
                Xtension::GetMsgBytes(shell, bytes);
                Xtension::Read(bytes, shellOut);
                break;
            case Kind::Missile:
                missile.frame = static_cast<int32_t>(i);
                Xtension::GetMsgBytes(missile, bytes);
                Xtension::Read(bytes, missileOut);
                break;
            case Kind::Bomb:
                bomb.frame = static_cast<int32_t>(i);
                Xtension::GetMsgBytes(bomb, bytes);
                Xtension::Read(bytes, bombOut);
                break;
            case Kind::Turret:
                turret.frame = static_cast<int32_t>(i);
                Xtension::GetMsgBytes(turret, bytes);
                Xtension::Read(bytes, turretOut);
                break;
            case Kind::Physic:
                // The position varies with i here in place of a frame stamp, so successive records
                // differ.
                physic.position.x = static_cast<float>(i);
                Xtension::GetMsgBytes(physic, bytes);
                Xtension::Read(bytes, physicOut);
                break;
            case Kind::Movement:
                pose.position.x = static_cast<float>(i);
                // The pose is packed straight into the element's own array, keeping its storage.
                // This must come before the element is packed, or it would carry the previous
                // pose. The dereference relies on the element having been built with bytes, as
                // Sample does.
                Xtension::GetMsgBytes(pose, *movement.bytes);
                movement.frame = static_cast<int32_t>(i);
                Xtension::GetMsgBytes(movement, bytes);
                Xtension::Read(bytes, movementOut);
                break;
        }
        // The array keeps this record until the next call; BM_MixedStreamMemcpy reads it from
        // there.
        return bytes.size();
    }

    // The same through the call form that returns new arrays and records.
    size_t RoundTripNewArrays(size_t i) {
        switch (kMix[i % std::size(kMix)]) {
            case Kind::Shell:
                shell.frame = static_cast<int32_t>(i);
                // Assigning the returned array replaces the old storage instead of refilling it,
                // which is the cost this form is meant to show.
                bytes = Xtension::GetMsgBytes(shell);
                shellOut = Xtension::Read<ShellCommand>(bytes);
                break;
            case Kind::Missile:
                missile.frame = static_cast<int32_t>(i);
                bytes = Xtension::GetMsgBytes(missile);
                missileOut = Xtension::Read<MissileCommand>(bytes);
                break;
            case Kind::Bomb:
                bomb.frame = static_cast<int32_t>(i);
                bytes = Xtension::GetMsgBytes(bomb);
                bombOut = Xtension::Read<BombCommand>(bytes);
                break;
            case Kind::Turret:
                turret.frame = static_cast<int32_t>(i);
                bytes = Xtension::GetMsgBytes(turret);
                turretOut = Xtension::Read<TurretCommand>(bytes);
                break;
            case Kind::Physic:
                physic.position.x = static_cast<float>(i);
                bytes = Xtension::GetMsgBytes(physic);
                physicOut = Xtension::Read<PhysicMovement>(bytes);
                break;
            case Kind::Movement:
                pose.position.x = static_cast<float>(i);
                // The element is rebuilt around a newly packed pose, so a movement record makes
                // one array for the pose and another for the element.
                movement = FrameMovementElement(static_cast<int32_t>(i), FrameMovementElement::kSnapShoot,
                                                Xtension::GetMsgBytes(pose));
                bytes = Xtension::GetMsgBytes(movement);
                movementOut = Xtension::Read<FrameMovementElement>(bytes);
                break;
        }
        return bytes.size();
    }
};

void BM_MixedStream(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    MixedStream stream;
    size_t streamBytes = 0;
    // The sizes summed here hold for every later pass, because each pass repeats the same values
    // of i and so packs the same records.
    for (size_t i = 0; i < kStreamRecords; ++i) streamBytes += stream.RoundTrip(i);  // warms every buffer
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < kStreamRecords; ++i) stream.RoundTrip(i);
        benchmark::DoNotOptimize(stream.movementOut);
        benchmark::DoNotOptimize(stream.shellOut);
    }
    Report(state, streamBytes, kStreamRecords, bench::gAllocations.load() - before);
}
BENCHMARK(BM_MixedStream)->Name("Stream/Mixed");

void BM_MixedStreamNewArrays(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    MixedStream stream;
    size_t streamBytes = 0;
    // Run untimed to learn the bytes per pass, and to put the outputs in the state that later
    // passes find them in.
    for (size_t i = 0; i < kStreamRecords; ++i) streamBytes += stream.RoundTripNewArrays(i);
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        for (size_t i = 0; i < kStreamRecords; ++i) stream.RoundTripNewArrays(i);
        benchmark::DoNotOptimize(stream.movementOut);
        benchmark::DoNotOptimize(stream.shellOut);
    }
    Report(state, streamBytes, kStreamRecords, bench::gAllocations.load() - before);
}
BENCHMARK(BM_MixedStreamNewArrays)->Name("Stream/MixedNewArrays");

// The same records' packed bytes, copied one record at a time.
void BM_MixedStreamMemcpy(benchmark::State& state) {
    if (!CodecsPresent(state)) return;
    MixedStream stream;
    std::vector<std::vector<uint8_t>> records;
    size_t streamBytes = 0;
    for (size_t i = 0; i < kStreamRecords; ++i) {
        streamBytes += stream.RoundTrip(i);
        // Copied out at once, since the next RoundTrip overwrites the shared array.
        records.push_back(stream.bytes);
    }
    // Each packed record has to fit in these 128 bytes: the memcpy below takes its length from the
    // record and does not check it against this array. Raise the size if a larger record joins the
    // mix.
    std::vector<uint8_t> copy(128);
    const size_t before = bench::gAllocations.load();
    for (auto _ : state) {
        for (const auto& record : records) {
            // Done per record, as is the clobber, so the copies stay separate and none is dropped
            // when the next one overwrites the same destination.
            benchmark::DoNotOptimize(record.data());
            std::memcpy(copy.data(), record.data(), record.size());
            benchmark::ClobberMemory();
        }
    }
    Report(state, streamBytes, kStreamRecords, bench::gAllocations.load() - before);
}
BENCHMARK(BM_MixedStreamMemcpy)->Name("Stream/MixedMemcpy");

}  // namespace
