/*
 * Lays tank track marks in two stages. SkidMarkSetter runs once, creates child entities that each
 * carry a SkidMarkOrigin, and destroys itself. Each origin then casts a ray down in every physics
 * step and adds a point to a strip borrowed from the shared pool. The strip is held until it
 * refuses a point, returns to the pool or the origin is disabled, and GiveUpMark handles all three
 * cases.
 */
#include "presentation/marks/SkidMarkOrigin.h"

#include <string>

#include "combat/life/BushTint.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "presentation/marks/SkidMarkPool.h"
#include "presentation/marks/SkidMarkSingle.h"
#include "presentation/marks/TerrainRoughnessSetter.h"

namespace game {
namespace {

// The ground of the shipped maps and of the editor's maps.
bool IsGround(const engine::Collider& c) {
    const std::string& name = c.entity().name();
    return name == "Terrain" || name == "GroudRoot";
}
}  // namespace

void SkidMarkOrigin::Start() {
    // With marks switched off only this component is removed; its entity stays.
    if (!Config::instance().activateSkidMark) {
        engine::Object::Destroy(this);
        return;
    }
    skidMarkPool = SkidMarkPool::instance();
    if (BushTint* tint = GetComponentInParent<BushTint>(true)) {
        bush_ = tint->onGetInBush.Subscribe([this](bool in) { inBush_ = in; });
    }
}

void SkidMarkOrigin::FixedUpdate() {
    if (inBush_) return;
    const engine::Vector3 down = -transform().up();
    if (!engine::Physics::Raycast(transform().position(), down, raycastHit, kRayLength)) return;
    // The ray reaches 10 units, but a hit counts only within 0.1, so ground 0.3 below the origin
    // gets no mark. The strip in hand is kept through such steps.
    if (raycastHit.distance > kMaxGroundDistance || !raycastHit.collider || !IsGround(*raycastHit.collider)) return;
    // The point is lifted along the surface normal, so the mark lies just off the ground on slopes
    // too.
    const engine::Vector3 point = raycastHit.point + raycastHit.normal * SkidMarkSingle::GROUND_OFFSET;
    const TerrainRoughnessSetter* roughness = TerrainRoughnessSetter::instance();
    if (!roughness) return;
    const float intensity = roughness->GetRoughnessByPos(transform().position());
    if (SkidMarkSingle* strip = skidMark_.get()) {
        // A strip that refuses the point is given up, and the code falls through to fetch another
        // in the same step.
        if (strip->AddSkidMark(point, raycastHit.normal, intensity)) return;
        GiveUpMark();
    }
    if (!skidMarkPool) skidMarkPool = SkidMarkPool::instance();
    if (!skidMarkPool) return;
    // The new strip gets no point in this step; its first is laid by the next step that finds
    // ground. setTheWidth is read here, so a later change affects only strips fetched afterwards.
    skidMark_ = skidMarkPool->GetAEmptySkidMarkNew(setTheWidth);
    if (SkidMarkSingle* strip = skidMark_.get()) {
        backToPool_ = strip->onMarkerBackToPool.Subscribe([this] { GiveUpMark(); });
    }
}

void SkidMarkOrigin::GiveUpMark() {
    if (SkidMarkSingle* strip = skidMark_.get()) {
        // A strip that was never inited is deactivated at once, while one already in use is simply
        // let go.
        if (!strip->inited) strip->entity().SetActive(false);
    }
    // The subscription goes with the strip, so a later return of that strip to the pool cannot
    // make this origin drop its next one.
    backToPool_ = {};
    skidMark_.Reset();
}

void SkidMarkOrigin::OnDisable() { GiveUpMark(); }

void SkidMarkSetter::MakeOrigin(const std::string& name, const engine::Vector3& point) {
    // The origin becomes a sibling of this entity, not its child, and so does not follow this
    // entity's own movement.
    engine::Transform* parent = transform().parent();
    engine::Entity* e = engine::Entity::Create(name, parent);
    const engine::Vector3 up = parent ? parent->up() : engine::Vector3::up;
    e->transform().SetPosition(point + up * 0.01f);
    // Identity local rotation makes the origin's up match the parent's, and FixedUpdate casts its
    // ray against that direction.
    e->transform().SetLocalRotation(engine::Quaternion::identity);
    e->AddComponent<SkidMarkOrigin>()->SetUpTheWidth(width);
}

void SkidMarkSetter::Start() {
    if (Config::instance().activateFX) {
        const DamperBody* damper = GetComponent<DamperBody>();
        if (damper && !dontAutoGenerateSkidMark && damper->targetFl && damper->targetBl && damper->targetFr &&
            damper->targetBr) {
            // The midpoint between the front and back targets puts the origin halfway along the
            // track: local z of 1.5 and -1.5 gives 0.
            MakeOrigin("LeftSkidMark", (damper->targetFl->position() + damper->targetBl->position()) * 0.5f);
            MakeOrigin("RightSkidMark", (damper->targetFr->position() + damper->targetBr->position()) * 0.5f);
        }
        // Extra points need no DamperBody and ignore dontAutoGenerateSkidMark. An empty handle is
        // skipped but keeps its index, so the names still match the list positions.
        for (size_t i = 0; i < extraSkidMarkOrigions.size(); ++i) {
            if (const engine::Transform* t = extraSkidMarkOrigions[i].get()) {
                MakeOrigin("ExtraSkilMark_" + std::to_string(i), t->position());
            }
        }
    }
    // The setter goes away even with effects switched off, since its work is done once.
    engine::Object::Destroy(this);
}

// Binds the width of an origin and the three settings of the setter by name; MakeOrigin later
// overwrites the default width of the origins it creates.
void RegisterSkidMarkOriginTypes() {
    engine::ComponentRegistry::Register<SkidMarkOrigin>("SkidMarkOrigin")
        .Field("setTheWidth", &SkidMarkOrigin::setTheWidth);
    engine::ComponentRegistry::Register<SkidMarkSetter>("SkidMarkSetter")
        .Field("extraSkidMarkOrigions", &SkidMarkSetter::extraSkidMarkOrigions)
        .Field("dontAutoGenerateSkidMark", &SkidMarkSetter::dontAutoGenerateSkidMark)
        .Field("width", &SkidMarkSetter::width);
}

}  // namespace game
