/*
 * Implements buffer growth, later patching, and the prefixed and reference encodings of a payload.
 * Values are appended at size_, while the vector behind it is usually longer. Length prefixes are
 * reserved first and patched once the length is known. Limits are checked before the prefix is
 * written, so a refused value leaves the payload unchanged.
 */
#include "netcode/codec/NetworkWriter.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Entity.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

void NetworkWriter::GrowStorage(size_t count) {
    // Doubling keeps appends amortised constant; the first payload starts at 64 bytes.
    const size_t wanted = size_ + count;
    // With 64 bytes full, four more give max(68, 128, 64) = 128. The resize may move the storage,
    // which invalidates pointers from an earlier Grow.
    buffer_.resize(std::max({wanted, buffer_.size() * 2, size_t{64}}));
}

// Returns an offset because growth may move the buffer before the patch. The bytes are zeroed
// since reused storage still holds old data.
size_t NetworkWriter::ReserveUInt() {
    const size_t offset = size_;
    std::memset(Grow(4), 0, 4);
    return offset;
}

void NetworkWriter::PatchUInt(size_t offset, uint32_t value) {
    assert(offset + 4 <= size_ && "patching past the written bytes");
    StoreLittleEndian(buffer_.data() + offset, value, 4);
}

void NetworkWriter::Truncate(size_t position) {
    if (position < size_) size_ = position;
}

void NetworkWriter::WriteString(std::string_view value) {
    if (value.size() > kMaxStringBytes)
        throw WriteError("string of " + std::to_string(value.size()) + " UTF-8 bytes exceeds the limit of " +
                         std::to_string(kMaxStringBytes));
    // "abc" becomes 04 00 61 62 63, and an empty string 01 00.
    WriteUShort(static_cast<uint16_t>(value.size() + 1));
    WriteBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(value.data()), value.size()));
}

void NetworkWriter::WriteNullableString(const std::optional<std::string>& value) {
    if (value) WriteString(*value);
    else WriteNullString();
}

void NetworkWriter::WriteBytesAndSize(std::span<const uint8_t> bytes) {
    // At UINT32_MAX bytes the n + 1 prefix would wrap to 0 and read as no array.
    if (bytes.size() >= UINT32_MAX) throw WriteError("byte array too large for the wire");
    WriteUInt(static_cast<uint32_t>(bytes.size() + 1));
    WriteBytes(bytes);
}

void NetworkWriter::WriteNullableBytesAndSize(const std::optional<std::vector<uint8_t>>& bytes) {
    if (bytes) WriteBytesAndSize(*bytes);
    else WriteNullBytes();
}

void NetworkWriter::WriteNetworkIdentity(const NetworkIdentity* identity) {
    WriteNetworkId(identity ? identity->netId() : 0);
}

void NetworkWriter::WriteEntity(const engine::Entity* entity) {
    WriteNetworkIdentity(entity ? entity->GetComponent<NetworkIdentity>() : nullptr);
}

void NetworkWriter::WriteNetworkBehaviour(const NetworkBehaviour* behaviour) {
    const NetworkIdentity* identity = behaviour ? behaviour->identity() : nullptr;
    // A behaviour without an identity, or whose identity has id 0, is written as none, without the
    // index byte.
    const uint32_t netId = identity ? identity->netId() : 0;
    WriteNetworkId(netId);
    if (netId != 0) WriteByte(behaviour->componentIndex());
}

namespace detail {
void ThrowNoCodec(const char* direction, const char* typeName) {
    throw WriteError(std::string("no ") + direction + " registered for type " + typeName);
}
}  // namespace detail

}  // namespace netcode
