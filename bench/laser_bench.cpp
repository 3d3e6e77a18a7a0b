// The laser beam's per-frame cast: every open beam is recast each frame, so
// its cost per frame matters with several lasers in a battle. One beam into
// open air (one ray), and one down a mirror corridor that uses all six
// segments (six rays and the continuations).
#include <benchmark/benchmark.h>

#include <memory>

#include "combat/projectiles/LaserShell.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"

namespace {

using engine::Entity;
using engine::Vector3;

struct Scene {
    explicit Scene(bool corridor) {
        if (corridor) {
            for (const float x : {-1.5f, 1.5f}) {
                Entity* wall = Entity::Create("Wall");
                wall->SetTag("Reflector");
                wall->transform().SetPosition({x, 0, 50});
                wall->AddComponent<engine::BoxCollider>()->SetSize({1, 4, 100});
            }
        }
        Entity* e = Entity::Create("SL");
        e->transform().SetPosition({0, 0, 0.5f});
        e->transform().SetForward(corridor ? Vector3(1, 0, 1).normalized() : Vector3(0, 0, -1));
        laser = e->AddComponent<game::LaserShell>();
        laser->lineRenderer = Entity::Create("Line", &e->transform())->AddComponent<engine::LineRenderer>();
        laser->updateLaserWasManaged = true;  // cast by the benchmark alone
        world->Tick(0);
        laser->OpenLaser(1e9f, 1);
    }
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::WorldScope scope{*world};
    game::LaserShell* laser = nullptr;
};

void BM_LaserIntoOpenAir(benchmark::State& state) {
    Scene scene(false);
    for (auto _ : state) {
        scene.laser->UpdateLaser();
        benchmark::DoNotOptimize(scene.laser->laserIndex);
    }
}
BENCHMARK(BM_LaserIntoOpenAir);

void BM_LaserDownAMirrorCorridor(benchmark::State& state) {
    Scene scene(true);
    for (auto _ : state) {
        scene.laser->UpdateLaser();
        benchmark::DoNotOptimize(scene.laser->laserIndex);
    }
}
BENCHMARK(BM_LaserDownAMirrorCorridor);

}  // namespace
