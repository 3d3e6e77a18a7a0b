/*
 * Keeps a track mark going across several strips. A caller passes back the index AddSkidMark last
 * gave it; the point goes to that strip or, when the strip refuses it or has gone idle, to one
 * from GetAEmptySkidMarkNew, and the new index is returned. Nothing here removes from the pool, so
 * an index keeps naming the same slot.
 */
#include "presentation/marks/SkidMarkPool.h"

#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "presentation/marks/SkidMarkSingle.h"

namespace game {
namespace {

using SkidMarkInstance = engine::WorldLocal<engine::Handle<SkidMarkPool>, struct SkidMarkPoolTag>;
}  // namespace

SkidMarkPool* SkidMarkPool::instance() {
    auto* h = SkidMarkInstance::CurrentOrNull();
    return h ? h->get() : nullptr;
}

void SkidMarkPool::Awake() { SkidMarkInstance::Current() = this; }

void SkidMarkPool::OnDestroy() {
    // A pool that woke later has taken the slot over, so only this pool's own entry is cleared.
    if (auto* h = SkidMarkInstance::CurrentOrNull(); h && h->get() == this) h->Reset();
}

SkidMarkSingle* SkidMarkPool::GetAEmptySkidMarkNew(float setWidth) {
    SkidMarkSingle* strip = nullptr;
    for (const auto& s : pool) {
        if (s && !s->entity().activeSelf()) {
            strip = s.get();
            break;
        }
    }
    if (!strip) {
        engine::Entity* e =
            markTemplate ? engine::Instantiate(*markTemplate.get()) : engine::Entity::Create("SkidMark");
        if (!e) return nullptr;
        strip = e->GetOrAddComponent<SkidMarkSingle>();
        pool.emplace_back(strip);
    }
    strip->entity().SetActive(true);
    strip->Init(setWidth);
    return strip;
}

int SkidMarkPool::AddSkidMark(const engine::Vector3& pos, const engine::Vector3& normal, float intensity, int index) {
    // An index outside the pool, such as -1, gives no old strip and leads to a fresh one.
    SkidMarkSingle* old =
        index >= 0 && index < static_cast<int>(pool.size()) ? pool[static_cast<size_t>(index)].get() : nullptr;
    if (old && old->entity().activeSelf() && old->AddSkidMark(pos, normal, intensity)) return index;
    SkidMarkSingle* fresh = GetAEmptySkidMarkNew(kDefaultWidth);
    if (!fresh) return -1;
    // markIndex counts on past the ring: at 53 the newest slot is 52 % 50 = 2, vertices 4 and 5.
    // If the idle old strip was itself handed out again, Init has zeroed markIndex and nothing is
    // carried over.
    if (old && old->markIndex > 0) {
        // The newest section of the old strip starts the new one, so the mark has no gap.
        const int newest = 2 * ((old->markIndex - 1) % SkidMarkSingle::MAX_MARKS);
        const engine::Vector3 mid =
            (old->vertices[static_cast<size_t>(newest)] + old->vertices[static_cast<size_t>(newest + 1)]) * 0.5f;
        // AddSkidMark lifts the point by 0.01 again, so that much is taken off first.
        fresh->AddSkidMark(mid - normal * 0.01f, normal, old->GetIntensity(old->markIndex - 1));
    }
    fresh->AddSkidMark(pos, normal, intensity);
    for (size_t i = 0; i < pool.size(); ++i) {
        if (pool[i].get() == fresh) return static_cast<int>(i);
    }
    return -1;
}

void RegisterSkidMarkPoolTypes() {
    engine::ComponentRegistry::Register<SkidMarkPool>("SkidMarkPool")
        .Field("markTemplate", &SkidMarkPool::markTemplate);
}

}  // namespace game
