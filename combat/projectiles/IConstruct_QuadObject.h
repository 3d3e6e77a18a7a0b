#pragma once
// A destructible block of a construct map as projectiles, punches and beams
// meet it. Every call acts on the server only and only when the hit collider
// is one of the block's bricks; a block harmed only by armour piercing
// ignores the rest.
namespace engine {
struct Collision;
struct RaycastHit;
}  // namespace engine

namespace game {

class IShell;

class IConstruct_QuadObject {
public:
    virtual ~IConstruct_QuadObject() = default;
    // The brick at the contact point pays a cost from the shell's damage record.
    virtual void OnHitByShell(IShell& shell, const engine::Collision& contact) = 0;
    // One step per punch (every third punch on a reinforced block).
    virtual void OnHitByKongFuPunch(const engine::RaycastHit& hit) = 0;
    // One point per 0.5 s of beam contact (2 s for armour-piercing-only blocks).
    virtual void OnHitByLaser(const engine::RaycastHit& hit, bool hasAP) = 0;
};

}  // namespace game
