/*
 * Packs the state of an object's behaviours into one payload and unpacks such a payload on the
 * receiving side. Writing goes through the behaviours by index, reserves room for a length, lets
 * the behaviour write, then either patches the length or cuts the entry off again. Reading hands
 * each behaviour a reader limited to its own bytes. Both sides depend on an index naming the same
 * behaviour on every peer.
 */
#include "netcode/objects/ObjectState.h"

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"

namespace netcode {

namespace {
std::string Describe(const NetworkIdentity& identity, size_t index) {
    return "behaviour " + std::to_string(index) + " of '" + identity.entity().name() + "' (net id " +
           std::to_string(identity.netId()) + ")";
}
}  // namespace

bool SerializeObjectState(NetworkIdentity& identity, NetworkWriter& writer, bool initialState, double now) {
    bool any = false;
    const size_t count = identity.behaviourCount();
    for (size_t i = 0; i < count; ++i) {
        NetworkBehaviour* behaviour = identity.BehaviourAt(static_cast<uint8_t>(i));
        if (!behaviour) continue;
        if (!initialState && !behaviour->IsDirtyAt(now)) continue;
        // The entry's start is kept so that Truncate can remove index, length and partial bytes
        // together, leaving the entries before it untouched.
        const size_t start = writer.position();
        writer.WriteByte(static_cast<uint8_t>(i));
        const size_t lengthAt = writer.ReserveUInt();
        bool wrote = false;
        try {
            wrote = behaviour->OnSerialize(writer, initialState);
        } catch (const std::exception& e) {
            engine::Debug::LogError("[netcode] " + Describe(identity, i) + " failed to serialise: " + e.what());
            writer.Truncate(start);
            if (!initialState) behaviour->FinishSync(now);
            continue;
        }
        // A delta ends in FinishSync whether the behaviour wrote, wrote nothing or threw; an
        // initial state leaves the sync bookkeeping alone.
        if (!initialState) behaviour->FinishSync(now);
        if (!initialState && !wrote) {
            writer.Truncate(start);
            continue;
        }
        // The length leaves out its own four bytes. With the index at 10, the length field is at
        // 11 and the data starts at 15; if writing ends at 27, 27 - 11 - 4 gives 12.
        writer.PatchUInt(lengthAt, static_cast<uint32_t>(writer.position() - lengthAt - 4));
        any = true;
    }
    return any;
}

void ApplyObjectState(NetworkIdentity& identity, std::span<const uint8_t> payload, bool initialState,
                      const SpawnedLookup* lookup) {
    NetworkReader reader(payload, lookup);
    while (reader.remaining() > 0) {
        uint8_t index = 0;
        std::span<const uint8_t> bytes;
        try {
            index = reader.ReadByte();
            const uint32_t length = reader.ReadUInt();
            bytes = reader.ReadBytesSegment(length);
        } catch (const ReadError& e) {
            engine::Debug::LogError("[netcode] state of '" + identity.entity().name() + "' (net id " +
                                    std::to_string(identity.netId()) +
                                    ") is malformed, the rest is dropped: " + e.what());
            // Without a readable index and length the start of the next entry is unknown, so
            // nothing after this point can be applied.
            return;
        }
        NetworkBehaviour* behaviour = identity.BehaviourAt(index);
        if (!behaviour) {
            engine::Debug::LogError("[netcode] state names " + Describe(identity, index) + ", which does not exist (" +
                                    std::to_string(identity.behaviourCount()) + " behaviours); skipped");
            continue;
        }
        // The outer reader is already past this entry, so a failure below costs only this
        // behaviour its state.
        NetworkReader part(bytes, lookup);
        try {
            behaviour->OnDeserialize(part, initialState);
            if (part.remaining() != 0)
                engine::Debug::LogError("[netcode] " + Describe(identity, index) + " read " +
                                        std::to_string(part.position()) + " of its " + std::to_string(bytes.size()) +
                                        " bytes of state");
        } catch (const ReadError& e) {
            engine::Debug::LogError("[netcode] state of " + Describe(identity, index) +
                                    " failed to decode: " + e.what());
        } catch (const std::exception& e) {
            engine::Debug::LogError("[netcode] " + Describe(identity, index) +
                                    " failed to apply its state: " + e.what());
        }
    }
}

}  // namespace netcode
