// The destructible bricks' states as a client receives them, on arbitrary
// bytes: the first byte picks the initial state or the client call, the rest
// is its payload, applied to a map of three bricks and a plain block. Never a
// crash, a state outside 0-3, more bricks tracked than the map holds, or a
// tracked state behind what the brick had before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/CombatFuzzLayers.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/construct/Construct_QuadObject.h"
#include "combat/net/NetworkCodecs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/codec/NetworkReader.h"

namespace {

using namespace game;

constexpr const char* kTemplates[] = {
    R"({"name": "21", "components": [{"type": "ConstructObject", "version": 1}]})",
    R"({"name": "71", "components": [{"type": "ConstructObject", "version": 2},
        {"type": "BoxCollider", "size": [3, 2, 3], "center": [0, 1, 0]}]})",
};

struct BrickClient {
    engine::World world;
    std::vector<std::unique_ptr<engine::EntityTemplate>> templates;
    ConstructGameSceneModule* module = nullptr;
    ConstructRoot* root = nullptr;
    Construct_QuadObject* bricks = nullptr;
    std::vector<ConstructObject*> placed;

    BrickClient() {
        engine::WorldScope scope(world);
        for (const char* json : kTemplates) templates.push_back(engine::ParseEntityTemplate("fuzz", json));
        module = world.CreateEntity("Module")->AddComponent<ConstructGameSceneModule>();
        engine::Entity* r = world.CreateEntity("Root");
        root = r->AddComponent<ConstructRoot>();
        QuadObjectSetter row;
        row.typeID = 71;
        bricks = r->AddComponent<Construct_QuadObject>();
        bricks->setter.push_back(row);
        bricks->Awake();  // the setter rows are read when it wakes
        root->boundXZ = {4, 4};
        module->targetRoot = root;
        for (const auto& t : templates)
            if (t) module->AddCatalogueTemplate(*t);
        for (int x = 0; x < 3; ++x) placed.push_back(module->BuildObjectInRoot("71", {x, 0, 0}, false));
        module->BuildObjectInRoot("21", {3, 0, 0}, false);
    }
};

BrickClient& Shared() {
    fuzz::RegisterCombatLayersQuietly();
    static std::unique_ptr<BrickClient> client = std::make_unique<BrickClient>();
    return *client;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    BrickClient& c = Shared();
    engine::WorldScope scope(c.world);
    std::vector<QuadLife> before;
    for (ConstructObject* b : c.placed) {
        const QuadLife* l = b ? c.bricks->QuadLifeOf(*b) : nullptr;
        before.push_back(l ? *l : QuadLife{});
    }
    netcode::NetworkReader reader(std::span<const uint8_t>(data + 1, size - 1));
    try {
        if (data[0] & 1) {
            c.bricks->OnDeserialize(reader, true);
            c.bricks->OnStartClient();
        } else {
            const int32_t cell = reader.ReadInt();
            c.bricks->UserCode_RpcSetQuad(cell, NetworkCodecs::ReadQuadLife(reader));
        }
    } catch (const netcode::ReadError&) {
        // a short message is dropped whole
    }
    if (c.bricks->TrackedCount() > c.placed.size() || c.bricks->WaitingCount() != 0) std::abort();
    for (size_t i = 0; i < c.placed.size(); ++i) {
        const QuadLife* l = c.placed[i] ? c.bricks->QuadLifeOf(*c.placed[i]) : nullptr;
        if (!l) continue;
        for (int q = 0; q < QuadLife::Length; ++q)
            if ((*l)[q] < 0 || (*l)[q] > QuadLife::LIFE_POINT || (*l)[q] < before[i][q]) std::abort();
    }
    // Now and then the map is cleared, as a new map would.
    if (data[0] & 0x80) c.bricks->OnRemoveAll();
    return 0;
}
