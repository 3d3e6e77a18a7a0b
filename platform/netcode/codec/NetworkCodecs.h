/*
 * Chooses the wire encoding of a value from its C++ type. NetworkWriter::Write and
 * NetworkReader::Read are parallel chains of type tests: built-in types go to the matching
 * primitive, arrays recurse into their elements, and the rest falls through to a registered Codec,
 * then to the type's own Serialize and Deserialize, then to an enumeration's underlying integer.
 * The wire carries no type tags, so a branch changed in one chain needs the same change in the
 * other.
 */
#pragma once
// One writer and one reader per type that crosses the wire. The primitives,
// strings, byte arrays, arrays, vectors, rotations and references are built
// in; the game registers the codecs of its own records once at start-up
// (RegisterCodec), and from then on messages, remote-call arguments and
// synchronised variables all find the same encoding by type.
//
// Container forms: std::vector<uint8_t> is a byte array with its 32-bit
// n + 1 prefix; any other std::vector<T> is an array with a 32-bit count;
// std::optional of either (and of std::string) carries "none".
#include <concepts>
#include <span>
#include <typeinfo>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"

namespace netcode {

// Both slots are null until RegisterCodec fills them. Being static inline, they exist once per T
// in the program, whichever source file registers them. Write and Read look here only after the
// built-in types, so a codec registered for std::string or int32_t has no effect on them.
template <typename T>
struct Codec {
    using WriteFn = void (*)(NetworkWriter&, const T&);
    using ReadFn = T (*)(NetworkReader&);
    static inline WriteFn write = nullptr;
    static inline ReadFn read = nullptr;
};

// A later registration replaces the earlier one.
template <typename T>
void RegisterCodec(typename Codec<T>::WriteFn write, typename Codec<T>::ReadFn read) {
    Codec<T>::write = write;
    Codec<T>::read = read;
}

namespace detail {

// Matches byte vectors too; those keep their own prefix form only because Write and Read test for
// std::vector<uint8_t> earlier in the chain.
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsOptionalVector : std::false_type {};
template <typename T, typename A>
struct IsOptionalVector<std::optional<std::vector<T, A>>> : std::true_type {};

// Records that carry their own encoding (the layer's messages).
template <typename T>
concept SelfSerialising = requires(const T& cv, T& v, NetworkWriter& w, NetworkReader& r) {
    // Serialize must be callable on a const object, and a type with just one of the two methods
    // qualifies in neither direction.
    cv.Serialize(w);
    v.Deserialize(r);
};

[[noreturn]] void ThrowNoCodec(const char* direction, const char* typeName);

}  // namespace detail

// The tests compare exact types, without conversions: a plain char matches none of the integer
// branches and needs its own codec. A std::vector<int32_t> holding only 7 goes out as the count 01
// 00 00 00, then 07 00 00 00.
template <typename T>
void NetworkWriter::Write(const T& value) {
    if constexpr (std::is_same_v<T, bool>) WriteBool(value);
    else if constexpr (std::is_same_v<T, uint8_t>) WriteByte(value);
    else if constexpr (std::is_same_v<T, int8_t>) WriteSByte(value);
    else if constexpr (std::is_same_v<T, uint16_t>) WriteUShort(value);
    else if constexpr (std::is_same_v<T, int16_t>) WriteShort(value);
    else if constexpr (std::is_same_v<T, char16_t>) WriteChar(value);
    else if constexpr (std::is_same_v<T, uint32_t>) WriteUInt(value);
    else if constexpr (std::is_same_v<T, int32_t>) WriteInt(value);
    else if constexpr (std::is_same_v<T, uint64_t>) WriteULong(value);
    else if constexpr (std::is_same_v<T, int64_t>) WriteLong(value);
    else if constexpr (std::is_same_v<T, float>) WriteFloat(value);
    else if constexpr (std::is_same_v<T, double>) WriteDouble(value);
    else if constexpr (std::is_same_v<T, std::string>) WriteString(value);
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) WriteNullableString(value);
    else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) WriteBytesAndSize(value);
    else if constexpr (std::is_same_v<T, std::optional<std::vector<uint8_t>>>) WriteNullableBytesAndSize(value);
    else if constexpr (std::is_same_v<T, engine::Vector2>) WriteVector2(value);
    else if constexpr (std::is_same_v<T, engine::Vector3>) WriteVector3(value);
    else if constexpr (std::is_same_v<T, Quaternion>) WriteQuaternion(value);
    else if constexpr (std::is_same_v<T, NetworkBehaviourRef>) {
        // Same layout as WriteNetworkBehaviour: four bytes for none, five otherwise.
        // ReadNetworkBehaviourRef stops after id 0, so an index byte written there would shift the
        // fields that follow.
        WriteNetworkId(value.netId);
        if (value.netId != 0) WriteByte(value.componentIndex);
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<NetworkBehaviour, std::remove_cv_t<std::remove_pointer_t<T>>>)
        WriteNetworkBehaviour(value);
    else if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, NetworkIdentity> &&
                       std::is_pointer_v<T>)
        WriteNetworkIdentity(value);
    else if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, engine::Entity> &&
                       std::is_pointer_v<T>)
        WriteEntity(value);
    else if constexpr (detail::IsVector<T>::value) WriteArray(std::span<const typename T::value_type>(value));
    else if constexpr (detail::IsOptionalVector<T>::value) WriteNullableArray(value);
    else {
        // Tested at run time, so a registered codec wins over the type's own Serialize and over
        // the enumeration default.
        if (Codec<T>::write) {
            Codec<T>::write(*this, value);
        } else if constexpr (detail::SelfSerialising<T>) {
            value.Serialize(*this);
        } else if constexpr (std::is_enum_v<T>) {
            // The underlying type sets the size: an enumeration based on uint8_t takes one byte, a
            // plain enum class four. Changing it changes the protocol.
            Write(static_cast<std::underlying_type_t<T>>(value));
        } else {
            detail::ThrowNoCodec("writer", typeid(T).name());
        }
    }
}

// Three uint16_t values take ten bytes: four for the count and two for each. An empty span writes
// count 0, which stays distinct from none.
template <typename T>
void NetworkWriter::WriteArray(std::span<const T> values) {
    WriteInt(static_cast<int32_t>(values.size()));
    for (const T& v : values) Write(v);
}

// Follows the forms and precedence of Write. A behaviour pointer is resolved first and then cast
// to the requested class, so an object of another class comes back as null.
template <typename T>
T NetworkReader::Read() {
    if constexpr (std::is_same_v<T, bool>) return ReadBool();
    else if constexpr (std::is_same_v<T, uint8_t>) return ReadByte();
    else if constexpr (std::is_same_v<T, int8_t>) return ReadSByte();
    else if constexpr (std::is_same_v<T, uint16_t>) return ReadUShort();
    else if constexpr (std::is_same_v<T, int16_t>) return ReadShort();
    else if constexpr (std::is_same_v<T, char16_t>) return ReadChar();
    else if constexpr (std::is_same_v<T, uint32_t>) return ReadUInt();
    else if constexpr (std::is_same_v<T, int32_t>) return ReadInt();
    else if constexpr (std::is_same_v<T, uint64_t>) return ReadULong();
    else if constexpr (std::is_same_v<T, int64_t>) return ReadLong();
    else if constexpr (std::is_same_v<T, float>) return ReadFloat();
    else if constexpr (std::is_same_v<T, double>) return ReadDouble();
    else if constexpr (std::is_same_v<T, std::string>) return ReadString();
    else if constexpr (std::is_same_v<T, std::optional<std::string>>) return ReadNullableString();
    else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        // Prefix 0 (no array) and prefix 1 (an empty array) both end as an empty vector here; the
        // optional form keeps them apart.
        auto bytes = ReadBytesAndSize();
        return bytes ? std::move(*bytes) : std::vector<uint8_t>{};
    } else if constexpr (std::is_same_v<T, std::optional<std::vector<uint8_t>>>) return ReadBytesAndSize();
    else if constexpr (std::is_same_v<T, engine::Vector2>) return ReadVector2();
    else if constexpr (std::is_same_v<T, engine::Vector3>) return ReadVector3();
    else if constexpr (std::is_same_v<T, Quaternion>) return ReadQuaternion();
    else if constexpr (std::is_same_v<T, NetworkBehaviourRef>) return ReadNetworkBehaviourRef();
    else if constexpr (std::is_pointer_v<T> &&
                       std::is_base_of_v<NetworkBehaviour, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return ReadNetworkBehaviour<std::remove_cv_t<std::remove_pointer_t<T>>>();
    else if constexpr (std::is_same_v<T, NetworkIdentity*>) return ReadNetworkIdentity();
    else if constexpr (std::is_same_v<T, engine::Entity*>) return ReadEntity();
    else if constexpr (detail::IsVector<T>::value) return ReadArray<typename T::value_type>();
    else if constexpr (detail::IsOptionalVector<T>::value)
        return ReadNullableArray<typename T::value_type::value_type>();
    else {
        if (Codec<T>::read) return Codec<T>::read(*this);
        if constexpr (detail::SelfSerialising<T>) {
            T value{};
            value.Deserialize(*this);
            return value;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(Read<std::underlying_type_t<T>>());
        } else {
            detail::ThrowNoCodec("reader", typeid(T).name());
        }
    }
}

// The count is checked before anything is reserved, which caps the allocation at one element per
// byte left. This relies on element codecs that write at least one byte: three empty records at
// the end of a payload would be refused.
template <typename T>
std::optional<std::vector<T>> NetworkReader::ReadNullableArray() {
    const int32_t count = ReadInt();
    if (count == -1) return std::nullopt;
    // -1 is the one mark of no array; any other negative count is no array
    // either, but a broken or forged message, so it fails like one.
    if (count < 0)
        throw ReadError("array count " + std::to_string(count) + " is negative at offset " +
                        std::to_string(position()));
    // Every element takes at least one byte, so a larger count is a lie.
    if (static_cast<size_t>(count) > remaining())
        throw ReadError("array count " + std::to_string(count) + " exceeds the " + std::to_string(remaining()) +
                        " bytes left at offset " + std::to_string(position()));
    std::vector<T> values;
    values.reserve(static_cast<size_t>(count));
    // The count check cannot know the element size. Five int32_t with ten bytes left pass it; two
    // are read, and the third throws because only two bytes remain.
    for (int32_t i = 0; i < count; ++i) values.push_back(Read<T>());
    return values;
}

}  // namespace netcode
