#pragma once
// Builds one payload of the battle wire: numbers little-endian, written byte
// by byte from the lowest, no padding, tags or lengths between fields. Every
// peer (client, host, battle server) must produce these bytes exactly, so the
// encodings here are the protocol, not an implementation detail.
//
// Reset keeps the capacity, so a pooled writer stops allocating once warm.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "netcode/codec/Quaternion.h"

namespace engine {
class Entity;
}

namespace netcode {

class NetworkIdentity;
class NetworkBehaviour;

// A value that the wire cannot carry (a string past the limit, a type with no codec).
class WriteError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

class NetworkWriter {
public:
    // A string's UTF-8 form may have at most this many bytes (prefix n + 1 fits 16 bits signed).
    static constexpr size_t kMaxStringBytes = 32767;

    NetworkWriter() = default;

    // buffer
    size_t position() const { return buffer_.size(); }
    void Reset() { buffer_.clear(); }
    std::span<const uint8_t> ToSpan() const { return buffer_; }
    std::vector<uint8_t> ToArray() const { return buffer_; }
    // Room for a 32-bit value written later with PatchUInt (length prefixes).
    size_t ReserveUInt();
    void PatchUInt(size_t offset, uint32_t value);
    // Drops everything written after `position` (an entry that turned out empty).
    void Truncate(size_t position);

    // primitives
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteByte(uint8_t value) { buffer_.push_back(value); }
    void WriteSByte(int8_t value) { WriteByte(static_cast<uint8_t>(value)); }
    void WriteUShort(uint16_t value) { WriteLittleEndian(value, 2); }
    void WriteShort(int16_t value) { WriteUShort(static_cast<uint16_t>(value)); }
    void WriteChar(char16_t value) { WriteUShort(static_cast<uint16_t>(value)); }
    void WriteUInt(uint32_t value) { WriteLittleEndian(value, 4); }
    void WriteInt(int32_t value) { WriteUInt(static_cast<uint32_t>(value)); }
    void WriteULong(uint64_t value) { WriteLittleEndian(value, 8); }
    void WriteLong(int64_t value) { WriteULong(static_cast<uint64_t>(value)); }
    void WriteFloat(float value) { WriteUInt(std::bit_cast<uint32_t>(value)); }
    void WriteDouble(double value) { WriteULong(std::bit_cast<uint64_t>(value)); }

    // Prefix n + 1 (16 bits), then the UTF-8 bytes; throws WriteError past kMaxStringBytes.
    void WriteString(std::string_view value);
    void WriteNullableString(const std::optional<std::string>& value);
    void WriteNullString() { WriteUShort(0); }

    // Prefix n + 1 (32 bits), then the bytes; prefix 0 is "no array".
    void WriteBytesAndSize(std::span<const uint8_t> bytes);
    void WriteNullableBytesAndSize(const std::optional<std::vector<uint8_t>>& bytes);
    void WriteNullBytes() { WriteUInt(0); }
    // Raw bytes, no prefix.
    void WriteBytes(std::span<const uint8_t> bytes) { buffer_.insert(buffer_.end(), bytes.begin(), bytes.end()); }

    // vectors and rotations, float by float
    void WriteVector2(const engine::Vector2& v) { WriteFloat(v.x); WriteFloat(v.y); }
    void WriteVector3(const engine::Vector3& v) { WriteFloat(v.x); WriteFloat(v.y); WriteFloat(v.z); }
    void WriteQuaternion(const Quaternion& q) { WriteFloat(q.x); WriteFloat(q.y); WriteFloat(q.z); WriteFloat(q.w); }

    // references: the 32-bit net id (0 for none or for an object without an
    // identity); a behaviour adds its index on the object as one byte
    void WriteNetworkId(uint32_t netId) { WriteUInt(netId); }
    void WriteNetworkIdentity(const NetworkIdentity* identity);
    void WriteEntity(const engine::Entity* entity);
    void WriteNetworkBehaviour(const NetworkBehaviour* behaviour);

    // Any type with a codec (NetworkCodecs.h): primitives, strings, byte
    // arrays, arrays, enumerations and the game's registered types.
    template <typename T>
    void Write(const T& value);

    // 32-bit signed count (-1 for none), then each element through its codec.
    template <typename T>
    void WriteArray(std::span<const T> values);
    template <typename T>
    void WriteNullableArray(const std::optional<std::vector<T>>& values) {
        if (!values) WriteNullArray();
        else WriteArray(std::span<const T>(*values));
    }
    void WriteNullArray() { WriteInt(-1); }

private:
    void WriteLittleEndian(uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) buffer_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    std::vector<uint8_t> buffer_;
};

}  // namespace netcode

#include "netcode/codec/NetworkCodecs.h"
