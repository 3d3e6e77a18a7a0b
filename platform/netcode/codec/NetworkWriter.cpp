#include "netcode/codec/NetworkWriter.h"

#include "engine/core/Entity.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

size_t NetworkWriter::ReserveUInt() {
    const size_t offset = buffer_.size();
    buffer_.resize(offset + 4);
    return offset;
}

void NetworkWriter::PatchUInt(size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer_[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void NetworkWriter::Truncate(size_t position) {
    if (position < buffer_.size()) buffer_.resize(position);
}

void NetworkWriter::WriteString(std::string_view value) {
    if (value.size() > kMaxStringBytes)
        throw WriteError("string of " + std::to_string(value.size()) + " UTF-8 bytes exceeds the limit of " +
                         std::to_string(kMaxStringBytes));
    WriteUShort(static_cast<uint16_t>(value.size() + 1));
    buffer_.insert(buffer_.end(), value.begin(), value.end());
}

void NetworkWriter::WriteNullableString(const std::optional<std::string>& value) {
    if (value) WriteString(*value);
    else WriteNullString();
}

void NetworkWriter::WriteBytesAndSize(std::span<const uint8_t> bytes) {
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
