/*
 * Pairs wormholes by cell index and keeps both ends of a pair in step. Pairing comes either from
 * saved data, which names the partner's cell, or in the editor from the placing hook, which takes
 * the first free hole. Both paths search the root's list for the same type id and then set the two
 * handles together. Removal in the editor clears both handles, which frees the partner for another
 * hole.
 */
#include "match/construct/Construct_WormHole.h"

#include <charconv>

#include "combat/construct/ConstructRoot.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/map/NetWormhole.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

// Decimal digits with an optional minus sign and nothing else around them.
bool ParseCellIndex(const std::string& text, int& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and reports overflow as an error. "42"
    // passes, while "42x" stops before the end and is refused.
    const auto [last, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && last == end;
}

}  // namespace

// saved data

std::string Construct_WormHole::SaveData() {
    // An unpaired hole saves empty text, which ReadData refuses on load, so it stays unpaired.
    const Construct_WormHole* partner = another.get();
    return partner ? std::to_string(partner->IntPos()) : std::string();
}

void Construct_WormHole::ReadData(const std::string& info) {
    int cellIndex = 0;
    // Negative numbers parse but must stop here, because FindUnpairedPartner takes a negative
    // index to mean any cell.
    if (Paired() || !ParseCellIndex(info, cellIndex) || cellIndex < 0) return;
    Construct_WormHole* partner = FindUnpairedPartner(cellIndex);
    if (!partner) return;
    PairWith(*partner);
    NetWormhole* mine = Trigger();
    NetWormhole* theirs = partner->Trigger();
    // The pair holds even if a trigger is missing on either side; just the teleport link is left
    // out then. A trigger that already has a partner is not linked again.
    if (mine && theirs && !mine->anotherHole) NetWormhole::Link(*mine, *theirs);
}

// hooks

void Construct_WormHole::OnPutInScene() {
    if (InDesignScene() && !Paired())
        if (Construct_WormHole* partner = FindUnpairedPartner(-1)) PairWith(*partner);
    ConstructObject::OnPutInScene();
}

void Construct_WormHole::OnGetOutScene() {
    if (InDesignScene()) {
        // The second run of the hook for one removal finds it unpaired.
        if (Construct_WormHole* partner = another.get())
            if (partner->another.get() == this) partner->another.Reset();
        another.Reset();
    }
    ConstructObject::OnGetOutScene();
}

// pairing

NetWormhole* Construct_WormHole::Trigger() const {
    if (const netcode::NetworkIdentity* part = SubNetObject.get())
        if (auto* trigger = part->entity().GetComponentInChildren<NetWormhole>(true)) return trigger;
    return entity().GetComponentInChildren<NetWormhole>(true);
}

Construct_WormHole* Construct_WormHole::FindUnpairedPartner(int cellIndex) const {
    const ConstructRoot* root = MyRoot.get();
    const ConstructRoot::ObjectList* list = root ? root->ObjectsOf(TypeID) : nullptr;
    if (!list) return nullptr;
    for (const auto& h : *list) {
        // The cast gives null for an empty handle and for an object of another class, and both are
        // passed over.
        auto* hole = dynamic_cast<Construct_WormHole*>(h.get());
        if (!hole || hole == this || hole->TypeID != TypeID || hole->Paired()) continue;
        if (cellIndex >= 0 && hole->IntPos() != cellIndex) continue;
        return hole;
    }
    return nullptr;
}

// Sets both directions at once to keep pairs mutual. It does not look at old partners, so callers
// must make sure that both holes are unpaired.
void Construct_WormHole::PairWith(Construct_WormHole& other) {
    another = &other;
    other.another = this;
}

void RegisterConstruct_WormHoleTypes() {
    engine::ComponentRegistry::Register<Construct_WormHole>("Construct_WormHole").Inherits<ConstructObject>();
}

}  // namespace game
