/*
 * Decodes the variable-length values and object references of a payload. Reads go through the
 * bounded primitives and ReadBytesSegment, which check before they advance the position; a prefix
 * already read stays consumed when its contents fail. References resolve through the lookup given
 * to the reader, or through NetworkIdentity's own table when there is none.
 */
#include "netcode/codec/NetworkReader.h"

#include "engine/core/Entity.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

void NetworkReader::ThrowEndOfData(size_t count) const {
    throw ReadError("end of data: " + std::to_string(count) + " bytes wanted at offset " + std::to_string(position_) +
                    " of " + std::to_string(data_.size()));
}

std::string NetworkReader::ReadString() {
    auto value = ReadNullableString();
    return value ? std::move(*value) : std::string();
}

std::optional<std::string> NetworkReader::ReadNullableString() {
    // Kept so that the error names the offset of the prefix, not the one after it.
    const size_t at = position_;
    const uint16_t prefix = ReadUShort();
    if (prefix == 0) return std::nullopt;
    if (prefix > kMaxStringPrefix)
        throw ReadError("string prefix " + std::to_string(prefix) + " above the limit at offset " + std::to_string(at));
    // The prefix is length plus one: 4 means three bytes follow, 1 an empty string.
    const auto bytes = ReadBytesSegment(prefix - 1u);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::optional<std::vector<uint8_t>> NetworkReader::ReadBytesAndSize() {
    // Copied out of the message buffer, so the result may outlive it.
    auto segment = ReadBytesAndSizeSegment();
    if (!segment) return std::nullopt;
    return std::vector<uint8_t>(segment->begin(), segment->end());
}

std::optional<std::span<const uint8_t>> NetworkReader::ReadBytesAndSizeSegment() {
    const uint32_t prefix = ReadUInt();
    if (prefix == 0) return std::nullopt;
    return ReadBytesSegment(prefix - 1u);
}

std::span<const uint8_t> NetworkReader::ReadBytesSegment(size_t count) {
    // Must come first: subspan past the end is undefined behaviour, not an exception.
    Need(count);
    auto segment = data_.subspan(position_, count);
    position_ += count;
    return segment;
}

NetworkIdentity* NetworkReader::ReadNetworkIdentity() {
    const uint32_t netId = ReadNetworkId();
    if (netId == 0) return nullptr;
    return lookup_ ? lookup_->FindSpawned(netId) : NetworkIdentity::FindSpawned(netId);
}

engine::Entity* NetworkReader::ReadEntity() {
    NetworkIdentity* identity = ReadNetworkIdentity();
    return identity ? &identity->entity() : nullptr;
}

NetworkBehaviourRef NetworkReader::ReadNetworkBehaviourRef() {
    NetworkBehaviourRef ref;
    ref.netId = ReadNetworkId();
    if (ref.netId != 0) ref.componentIndex = ReadByte();
    return ref;
}

NetworkBehaviour* NetworkReader::ReadNetworkBehaviour() {
    const NetworkBehaviourRef ref = ReadNetworkBehaviourRef();
    if (ref.netId == 0) return nullptr;
    // The id and index are both consumed by now, so an unknown object gives null and the next
    // field still starts in the right place.
    NetworkIdentity* identity = lookup_ ? lookup_->FindSpawned(ref.netId) : NetworkIdentity::FindSpawned(ref.netId);
    return identity ? identity->BehaviourAt(ref.componentIndex) : nullptr;
}

void NetworkReader::ExpectEnd(const char* what) const {
    if (remaining() != 0)
        throw ReadError(std::string(what) + ": " + std::to_string(remaining()) + " unread bytes after offset " +
                        std::to_string(position_));
}

}  // namespace netcode
