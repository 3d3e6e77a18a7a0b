// The team seats: a destroyed object counts as an empty slot, so it is
// neither counted nor kept from being refilled.
#include <gtest/gtest.h>

#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/game/LifeObjectArr.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

class SeatTank : public BaseLifeObject {};

// The new entity belongs to whichever world is current, so a WorldScope must be open before this
// is called.
SeatTank* MakeTank() {
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>();
    return e->AddComponent<SeatTank>();
}

TEST(LifeObjectArr, ADestroyedObjectLeavesItsSlotEmptyForTheNextAdd) {
    engine::World world;
    engine::WorldScope scope(world);
    SeatTank* kept = MakeTank();
    SeatTank* destroyed = MakeTank();
    SeatTank* next = MakeTank();
    LifeObjectArr seats(3);
    EXPECT_EQ(seats.Add(kept), 0);
    EXPECT_EQ(seats.Add(destroyed), 1);
    // Destroyed at once, so slot 1 is already empty for the next line without a frame passing.
    engine::Object::DestroyImmediate(&destroyed->entity());

    EXPECT_EQ(seats.Length(), 3);
    EXPECT_EQ(seats.Count(), 1);
    // Add takes the empty slot 1, not the untouched slot 2. The tank after it then gets 2, and a
    // further one finds no room and gets -1.
    EXPECT_EQ(seats.Add(next), 1);
    EXPECT_EQ(seats.IndexOf(next), 1);
    EXPECT_EQ(seats.Add(MakeTank()), 2);
    EXPECT_EQ(seats.Add(MakeTank()), -1) << "every slot taken";

    seats.Remove(kept);
    EXPECT_FALSE(seats.Contains(kept));
    EXPECT_EQ(seats.Count(), 2);
    // Slot 1 holds `next` by now, so only the tank in slot 2 is left to count.
    seats.RemoveAt(1);
    EXPECT_EQ(seats[1], nullptr);
    EXPECT_EQ(seats.Count(), 1);
}

}  // namespace
}  // namespace game
