#pragma once
// The listen bridge: for 5 s a marker hangs 2 m above every living enemy of
// the kung-fu tank. The controller sits in the battle scene and pools the
// markers; a marker follows its target and hides when the target goes or
// its time runs out.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class EntityTemplate;
class Transform;
}  // namespace engine

namespace game {

class NetTankBody;

class YongChunListenBridgeObject : public TEngineBehaviour {
public:
    static constexpr float kMarkSeconds = 5;
    void Activate(float d, engine::Transform* t);
    void Update() override;

    engine::Handle<engine::Transform> target;
    float duration = kMarkSeconds;
};

class YongChunListenBridgeController : public TEngineBehaviour {
public:
    static constexpr const char* ListenBridge = "14Misc/YongChunListenBridge";
    static YongChunListenBridgeController* instance();
    // Marks the tank's enemies; without a controller in the scene it only logs.
    static void KongFuTankSetListenBridge(NetTankBody& tank);

    void Awake() override;
    void SetListenBridge(NetTankBody& tank);

    const engine::EntityTemplate* markerTemplate = nullptr;
    std::vector<engine::Handle<YongChunListenBridgeObject>> pool;

private:
    YongChunListenBridgeObject* FreeMarker();
};

}  // namespace game
