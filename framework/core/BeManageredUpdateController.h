#pragma once
// The driver of the managed update loop: one walk of the pool per frame,
// late frame and physics step, calling MUpdate, MLateUpdate and MFixedUpdate
// of every registered object whose NeedBeExcute holds, by weight from high
// to low.
//
// The pool belongs to the world (one world is one running game; a test may
// run several peers side by side) and outlives scene loads. The walk reads
// the live pool by index: an object removed at or before the current place
// shifts the rest down, so the one moving into it waits for the next walk;
// an object added re-sorts the pool and the walk goes on at the next place.
//
// Exactly one driver walks each world's pool. The first registration creates
// a persistent driver when the world has none; a further driver placed in a
// scene or template stays idle while another one walks.
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "framework/core/IBeManageredObject.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BeManageredUpdateController : public TEngineBehaviour {
public:
    struct Entry {
        IBeManageredObject* object;
        int32_t weight;  // taken at registration; weights are fixed per class
    };

    // The current world's pool. An object joins at most once; a second
    // registration changes nothing.
    static void AddToPool(IBeManageredObject& b);
    static void RemoveFromPool(IBeManageredObject& b);
    static void AddToPool(IBeManageredObject& b, engine::World& world);
    static void RemoveFromPool(IBeManageredObject& b, engine::World& world);
    static const std::vector<Entry>& pool();
    static const std::vector<Entry>& pool(engine::World& world);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    bool IsWalker();
};

}  // namespace game
