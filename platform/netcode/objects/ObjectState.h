#pragma once
// The state of an object's behaviours as spawns and deltas carry it: one
// entry per behaviour that wrote something, [index byte][u32 length][bytes],
// to the end of the payload. The length fences each behaviour, so one that
// reads too much or too little is logged and the others still apply.
#include <cstdint>
#include <span>

#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"

namespace netcode {

class NetworkIdentity;

// Initial state: every behaviour, written or not. Delta: only the dirty
// behaviours that wrote something. Returns whether any entry was written.
bool SerializeObjectState(NetworkIdentity& identity, NetworkWriter& writer, bool initialState, double now);
// Applies a payload; malformed entries are logged and skipped.
void ApplyObjectState(NetworkIdentity& identity, std::span<const uint8_t> payload, bool initialState,
                      const SpawnedLookup* lookup);

}  // namespace netcode
