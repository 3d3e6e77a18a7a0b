#pragma once
// Builds one payload of the battle wire: numbers little-endian, written byte
// by byte from the lowest, no padding, tags or lengths between fields. Every
// peer (client, host, battle server) must produce these bytes exactly, so the
// encodings here are the protocol, not an implementation detail.
//
// Reset keeps the capacity, so a pooled writer stops allocating once warm.
// A field grows the buffer once and then stores its bytes through a local
// pointer: appending byte by byte would make the compiler reload the vector's
// end after every store, since a byte store may alias it.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // Writes into `storage`, whose contents are dropped and whose capacity is
    // kept; TakeBytes hands it back holding exactly what was written.
    explicit NetworkWriter(std::vector<uint8_t>&& storage) : buffer_(std::move(storage)) {
        buffer_.resize(buffer_.capacity());
    }

    // buffer
    size_t position() const { return size_; }
    void Reset() { size_ = 0; }
    std::span<const uint8_t> ToSpan() const { return {buffer_.data(), size_}; }
    std::vector<uint8_t> ToArray() const { return std::vector<uint8_t>(buffer_.data(), buffer_.data() + size_); }
    // Copies what was written into `out`, reusing its capacity.
    void CopyTo(std::vector<uint8_t>& out) const { out.assign(buffer_.data(), buffer_.data() + size_); }
    // Gives up the storage, cut to what was written; the writer is left empty.
    std::vector<uint8_t> TakeBytes() {
        buffer_.resize(size_);
        size_ = 0;
        std::vector<uint8_t> bytes = std::move(buffer_);
        buffer_.clear();
        return bytes;
    }
    // Room for a 32-bit value written later with PatchUInt (length prefixes).
    size_t ReserveUInt();
    void PatchUInt(size_t offset, uint32_t value);
    // Drops everything written after `position` (an entry that turned out empty).
    void Truncate(size_t position);

    // primitives
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    void WriteByte(uint8_t value) { *Grow(1) = value; }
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
    void WriteBytes(std::span<const uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Grow(bytes.size()), bytes.data(), bytes.size());
    }

    // vectors and rotations, float by float
    void WriteVector2(const engine::Vector2& v) {
        uint8_t* p = Grow(8);
        StoreFloat(p, v.x);
        StoreFloat(p + 4, v.y);
    }
    void WriteVector3(const engine::Vector3& v) {
        uint8_t* p = Grow(12);
        StoreFloat(p, v.x);
        StoreFloat(p + 4, v.y);
        StoreFloat(p + 8, v.z);
    }
    void WriteQuaternion(const Quaternion& q) {
        uint8_t* p = Grow(16);
        StoreFloat(p, q.x);
        StoreFloat(p + 4, q.y);
        StoreFloat(p + 8, q.z);
        StoreFloat(p + 12, q.w);
    }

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
    // Room for `count` more bytes at the end; the pointer is valid until the next Grow.
    uint8_t* Grow(size_t count) {
        if (count > buffer_.size() - size_) GrowStorage(count);
        uint8_t* at = buffer_.data() + size_;
        size_ += count;
        return at;
    }
    void GrowStorage(size_t count);

    static void StoreLittleEndian(uint8_t* at, uint64_t value, int bytes) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &value, static_cast<size_t>(bytes));
        } else {
            for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    static void StoreFloat(uint8_t* at, float value) { StoreLittleEndian(at, std::bit_cast<uint32_t>(value), 4); }
    void WriteLittleEndian(uint64_t value, int bytes) {
        StoreLittleEndian(Grow(static_cast<size_t>(bytes)), value, bytes);
    }

    // Storage is kept at its full length; size_ is how much of it was written.
    std::vector<uint8_t> buffer_;
    size_t size_ = 0;
};

}  // namespace netcode

#include "netcode/codec/NetworkCodecs.h"
