#pragma once
// Packs any battle record into the bytes of a networked call's generic
// byte-array argument, and unpacks it again, through the record's registered
// codec (NetworkCodecs); plus a few small vector and time helpers used across
// the battle.
//
//   auto bytes = Xtension::GetMsgBytes(ShellCommand{frame, origin, velocity});
//   const auto cmd = Xtension::Read<ShellCommand>(bytes);   // ReadError when short
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "combat/net/FrameMovementElement.h"
#include "combat/net/NetworkCodecs.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/core/DLoger.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriterPool.h"

namespace game {

class Xtension {
public:
    // packing
    // A new array of exactly the written length. The pooled writer goes back
    // to the pool on every path; a write failure goes on to the caller.
    template <typename T>
    static std::vector<uint8_t> GetMsgBytes(const T& msg) {
        auto writer = netcode::NetworkWriterPool::Get();
        writer->Write(msg);
        return writer->ToArray();
    }
    // The same into `out`, reusing its capacity: a caller that keeps one
    // buffer per stream packs without allocating once the buffer is warm.
    // The array is written in place; on a write failure it is left empty.
    template <typename T>
    static void GetMsgBytes(const T& msg, std::vector<uint8_t>& out) {
        netcode::NetworkWriter writer(std::move(out));
        try {
            writer.Write(msg);
        } catch (...) {
            out = writer.TakeBytes();
            out.clear();
            throw;
        }
        out = writer.TakeBytes();
    }

    // One T from the start of b; bytes after it are ignored. Throws
    // netcode::ReadError when b is too short, for the caller's boundary
    // (the call dispatch, the managed loop) to log and drop.
    template <typename T>
    static T Read(std::span<const uint8_t> b) {
        netcode::NetworkReader reader(b);
        return reader.Read<T>();
    }

    // One T from the start of b into `out`, reusing what `out` owns (a
    // movement record's payload array). Throws as Read does, leaving `out`
    // partly overwritten.
    template <typename T>
    static void Read(std::span<const uint8_t> b, T& out) {
        netcode::NetworkReader reader(b);
        if constexpr (std::is_same_v<T, FrameMovementElement>) NetworkCodecs::ReadFrameMovementElementInto(reader, out);
        else out = reader.Read<T>();
    }

    // The same, refusing a short or malformed array with one error line that
    // names `what` was being unpacked.
    template <typename T>
    static std::optional<T> TryRead(std::span<const uint8_t> b, std::string_view what) {
        try {
            return Read<T>(b);
        } catch (const netcode::ReadError& e) {
            LogRefused(what, b.size(), e.what());
            return std::nullopt;
        }
    }

    // vectors
    static engine::Vector2 XZ_To_Vector2(const engine::Vector3& v) { return {v.x, v.z}; }
    // The horizontal left and right of a direction; zero for a vertical one.
    static engine::Vector3 Left(const engine::Vector3& v);
    static engine::Vector3 Right(const engine::Vector3& v);

    // "m:ss" of whole seconds (f truncated): 65 gives "1:05", 600 "10:00".
    // Negative and not-a-number times read as 0:00.
    static std::string ToTimeString(float f);

private:
    static void LogRefused(std::string_view what, size_t size, const char* reason);
};

}  // namespace game
