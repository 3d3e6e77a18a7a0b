// A construct map record on arbitrary text, read and built into a map root
// that keeps the previous input's map: a load either completes, with every
// object inside the record's grid, or is refused with the previous map
// untouched; what it built writes back to a record that builds the same map
// again. Never a crash, a leak or more objects than the grid has cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/CombatFuzzLayers.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/EntityTemplate.h"

namespace {

using namespace game;

// The catalogue: a plain block, a turning one, one with an extra part a
// level up, and one with a networked part.
constexpr const char* kTemplates[] = {
    R"({"name": "21", "components": [{"type": "ConstructObject", "version": 1}]})",
    R"({"name": "31", "components": [{"type": "ConstructObject", "canRotate": true, "version": 2}]})",
    R"({"name": "41", "components": [{"type": "ConstructObject", "extraCompositeTrans": [{"ref": "Top"}]}],
        "children": [{"name": "Top", "position": [0, 2, 0]}]})",
    R"({"name": "3", "components": [{"type": "ConstructObject"}],
        "children": [{"name": "Part", "components": [{"type": "NetworkIdentity"}]}]})",
};

struct Builder {
    engine::World world;
    std::vector<std::unique_ptr<engine::EntityTemplate>> templates;
    ConstructGameSceneModule* module = nullptr;
    ConstructRoot* root = nullptr;

    Builder() {
        engine::WorldScope scope(world);
        for (const char* json : kTemplates) templates.push_back(engine::ParseEntityTemplate("fuzz", json));
        module = world.CreateEntity("Module")->AddComponent<ConstructGameSceneModule>();
        root = world.CreateEntity("Root")->AddComponent<ConstructRoot>();
        module->targetRoot = root;
        for (const auto& t : templates)
            if (t) module->AddCatalogueTemplate(*t);
    }
};

Builder& Shared() {
    fuzz::RegisterCombatLayersQuietly();
    static std::unique_ptr<Builder> builder;
    // The pools keep what earlier inputs built; a long run starts afresh now and then.
    if (!builder || builder->world.entityCount() > 100000) {
        builder.reset();
        builder = std::make_unique<Builder>();
    }
    return *builder;
}

void CheckInsideTheGrid(const ConstructRoot& root) {
    const XZPos b = root.boundXZ;
    const std::vector<ConstructObject*> objects = root.AllObjects();
    if (objects.size() > static_cast<size_t>(b.x * b.z * 16)) std::abort();
    for (const ConstructObject* co : objects) {
        const XYZPos& p = co->pos;
        if (p.x < 0 || p.x >= b.x || p.z < 0 || p.z >= b.z || p.y < 0 || p.y >= 16) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Builder& b = Shared();
    engine::WorldScope scope(b.world);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string before = b.module->GetMapJson();
    if (!b.module->BuildMapToRoot(false, text, false)) {
        if (b.module->GetMapJson() != before) std::abort();  // a refused load changed the map
        return 0;
    }
    CheckInsideTheGrid(*b.root);
    const std::string written = b.module->GetMapJson();
    if (!b.module->BuildMapToRoot(false, written, false)) std::abort();
    if (b.module->GetMapJson() != written) std::abort();
    // Taken-out objects are destroyed or pooled at the end of a frame.
    b.world.AdvanceFrames(1);
    return 0;
}
