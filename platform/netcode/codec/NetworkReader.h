#pragma once
// Reads one payload of the battle wire, the counterpart of NetworkWriter. Every
// read checks its bound and throws ReadError past the end of the data or on a
// prefix the wire does not allow; the dispatcher catches it per message, so a
// broken message is dropped alone and the connection goes on.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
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

// The end-of-data error, and every other refusal of malformed input.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves net ids while reading references (the spawned table of one side).
class SpawnedLookup {
public:
    virtual ~SpawnedLookup() = default;
    virtual NetworkIdentity* FindSpawned(uint32_t netId) const = 0;
};

// A behaviour reference as it travels: resolved later when the object may not exist yet.
struct NetworkBehaviourRef {
    uint32_t netId = 0;
    uint8_t componentIndex = 0;
};

class NetworkReader {
public:
    // A string prefix above this is refused (n + 1 with n at most 32767).
    static constexpr uint32_t kMaxStringPrefix = 32768;

    explicit NetworkReader(std::span<const uint8_t> data, const SpawnedLookup* lookup = nullptr)
        : data_(data), lookup_(lookup) {}

    size_t position() const { return position_; }
    size_t length() const { return data_.size(); }
    size_t remaining() const { return data_.size() - position_; }
    const SpawnedLookup* lookup() const { return lookup_; }

    // primitives
    bool ReadBool() { return ReadByte() != 0; }
    uint8_t ReadByte() {
        Need(1);
        return data_[position_++];
    }
    int8_t ReadSByte() { return static_cast<int8_t>(ReadByte()); }
    uint16_t ReadUShort() { return static_cast<uint16_t>(ReadLittleEndian(2)); }
    int16_t ReadShort() { return static_cast<int16_t>(ReadUShort()); }
    char16_t ReadChar() { return static_cast<char16_t>(ReadUShort()); }
    uint32_t ReadUInt() { return static_cast<uint32_t>(ReadLittleEndian(4)); }
    int32_t ReadInt() { return static_cast<int32_t>(ReadUInt()); }
    uint64_t ReadULong() { return ReadLittleEndian(8); }
    int64_t ReadLong() { return static_cast<int64_t>(ReadULong()); }
    float ReadFloat() { return std::bit_cast<float>(ReadUInt()); }
    double ReadDouble() { return std::bit_cast<double>(ReadULong()); }

    // A null string reads as empty here; ReadNullableString tells them apart.
    std::string ReadString();
    std::optional<std::string> ReadNullableString();

    // Byte arrays with their 32-bit n + 1 prefix; prefix 0 is "no array".
    std::optional<std::vector<uint8_t>> ReadBytesAndSize();
    // The same, viewed in place (valid while the message buffer lives).
    std::optional<std::span<const uint8_t>> ReadBytesAndSizeSegment();
    // `count` raw bytes, viewed in place.
    std::span<const uint8_t> ReadBytesSegment(size_t count);

    engine::Vector2 ReadVector2() {
        const float x = ReadFloat();
        return {x, ReadFloat()};
    }
    engine::Vector3 ReadVector3() {
        const float x = ReadFloat();
        const float y = ReadFloat();
        return {x, y, ReadFloat()};
    }
    Quaternion ReadQuaternion() {
        Quaternion q;
        q.x = ReadFloat();
        q.y = ReadFloat();
        q.z = ReadFloat();
        q.w = ReadFloat();
        return q;
    }

    // references; an unknown id resolves to none
    uint32_t ReadNetworkId() { return ReadUInt(); }
    NetworkIdentity* ReadNetworkIdentity();
    engine::Entity* ReadEntity();
    NetworkBehaviourRef ReadNetworkBehaviourRef();
    NetworkBehaviour* ReadNetworkBehaviour();
    template <typename T>
    T* ReadNetworkBehaviour() {
        return dynamic_cast<T*>(ReadNetworkBehaviour());
    }

    // Any type with a codec (NetworkCodecs.h).
    template <typename T>
    T Read();

    // 32-bit signed count, then the elements; a count of -1 is "no array",
    // any other negative count and a count above the bytes left are refused.
    template <typename T>
    std::optional<std::vector<T>> ReadNullableArray();
    template <typename T>
    std::vector<T> ReadArray() {
        auto values = ReadNullableArray<T>();
        return values ? std::move(*values) : std::vector<T>{};
    }

    // Fails unless the whole payload was consumed (a message longer than its type).
    void ExpectEnd(const char* what) const;

private:
    void Need(size_t count) const {
        if (count > remaining()) ThrowEndOfData(count);
    }
    [[noreturn]] void ThrowEndOfData(size_t count) const;
    uint64_t ReadLittleEndian(int bytes) {
        Need(static_cast<size_t>(bytes));
        uint64_t value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, data_.data() + position_, static_cast<size_t>(bytes));
        } else {
            for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(data_[position_ + i]) << (8 * i);
        }
        position_ += static_cast<size_t>(bytes);
        return value;
    }

    std::span<const uint8_t> data_;
    size_t position_ = 0;
    const SpawnedLookup* lookup_;
};

}  // namespace netcode

#include "netcode/codec/NetworkCodecs.h"
