#pragma once
// A wormhole of a custom map. Wormholes come in pairs: a tank that drives
// into one comes out of its partner. The teleport is the battle's wormhole
// trigger (NetWormhole) on the object's networked part; this object keeps
// the pairing, which the map record stores as the partner's cell index.
//
// In the editor, holes of one type id (one rotation of the template) pair up
// in the order they are placed, and a hole whose partner goes pairs with the
// next one placed. A map load pairs them from their saved data, after every
// object exists and before any put-in hook runs, and links their triggers;
// the editor's undo gives a rebuilt hole its saved data the same way, so it
// finds its old partner when that one still stands unpaired, and otherwise
// its put-in hook pairs it with the first unpaired hole.
// Pairs are always mutual: a hole pairs only while both are unpaired.
#include <string>

#include "combat/construct/ConstructObject.h"
#include "engine/core/Object.h"

namespace game {

class NetWormhole;

class Construct_WormHole : public ConstructObject {
public:
    engine::Handle<Construct_WormHole> another;  // the partner; none while unpaired

    // saved data: the partner's cell index in decimal digits, "" when unpaired
    bool NeedSaveData() const override { return true; }
    std::string SaveData() override;
    // Pairs with the unpaired hole of the same type id standing on the cell
    // index the text gives, and links both triggers; any other text, or no
    // such hole, leaves this one as it is.
    void ReadData(const std::string& info) override;

    // In the editor, pairs with the first unpaired hole of the type id.
    void OnPutInScene() override;
    // In the editor, unpairs both partners.
    void OnGetOutScene() override;

    bool Paired() const { return static_cast<bool>(another); }
    // The battle teleport trigger: on the networked part, which the put-in
    // hook moves under the map root; none in the editor, which strips it.
    NetWormhole* Trigger() const;

private:
    // The first hole of this type id in the root, other than this one and
    // unpaired, that stands on the cell index (any cell when negative).
    Construct_WormHole* FindUnpairedPartner(int cellIndex) const;
    void PairWith(Construct_WormHole& other);
};

}  // namespace game
