#pragma once
// A load test of the account server for developers: it opens many client
// network objects at once, each a copy of the client template, and logs how
// long it took until all had logged in.
//
// It opens connections only where that is safe to do: in a development build
// (the development settings file), in a scene of its own rather than one the
// game's flow opens, and only toward the server address it is given, which
// replaces the template's on every copy. The count is capped, and the copies
// are removed by themselves once the test has run for its time limit.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/render/AssetRef.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TBotManager : public TEngineBehaviour {
public:
    static constexpr int kMaxBots = 1000;
    static constexpr float kMaxSeconds = 600.0f;

    engine::AssetRef<engine::EntityTemplate> clientTemplate;
    int maxCount = 1000;        // capped at kMaxBots
    std::string serverIp;       // the server under test; required
    int serverPort = 0;         // required
    float runSeconds = 120.0f;  // real seconds before the copies go; capped at kMaxSeconds

    int currentCount = 0;
    float startTime = 0;

    // Why the test may not run here, or "" when it may.
    std::string Refusal() const;
    const std::vector<engine::Handle<engine::Entity>>& bots() const { return bots_; }
    bool finished() const { return finished_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLogin();
    void StopBots();

    engine::Subscription login_;
    std::vector<engine::Handle<engine::Entity>> bots_;
    engine::Handle<engine::Entity> holder_;
    bool finished_ = false;
};

}  // namespace game
