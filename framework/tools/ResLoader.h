#pragma once
// The loading facade: every template, sound, text and table of the game is
// loaded by its path under the resource root through the current loader
// (the engine's resources unless SetLoadMode installs another back end).
//
// Synchronous loads never throw: a missing asset or a failed load gives null
// and an error line with the path. Asynchronous loads run as routines on the
// module root and hand the callback null for a missing asset, or one of
// another type, without a line.
#include <functional>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/TObject.h"

namespace game {

// An asset type, erased so loaders can be virtual.
struct AssetType {
    const std::type_info& type;
    engine::Object* (*load)(std::string_view path);
    std::shared_ptr<engine::ResourceRequest> (*loadAsync)(std::string_view path);
    bool (*accepts)(engine::Object* asset);
};

template <typename T>
const AssetType& AssetTypeOf() {
    static const AssetType type{
        typeid(T),
        [](std::string_view p) -> engine::Object* { return engine::Resources::Load<T>(p); },
        [](std::string_view p) { return engine::Resources::LoadAsync<T>(p); },
        [](engine::Object* o) { return dynamic_cast<T*>(o) != nullptr; },
    };
    return type;
}

class ResLoader : public TObject {
public:
    virtual ~ResLoader() = default;

    // back end
    virtual engine::Object* LoadRes(std::string_view pPath, const AssetType& type) = 0;
    virtual void LoadResAsync(std::string_view pPath, const AssetType& type,
                              std::function<void(engine::Object*)> callBack) = 0;

    // The back end is the process's, as the resource root is.
    static ResLoader& CurrentLoader();
    static void SetLoadMode(std::unique_ptr<ResLoader> customLoader);
    // The host of the loading routines: the current world's module root,
    // fetched again when the one kept was destroyed.
    static engine::Behaviour* go();

    template <typename T>
    static T* Load(std::string_view pPath) {
        return dynamic_cast<T*>(CurrentLoader().LoadRes(pPath, AssetTypeOf<T>()));
    }
    template <typename T>
    static void LoadAsync(std::string_view pPath, std::function<void(T*)> callBack) {
        std::function<void(engine::Object*)> typed;
        if (callBack) typed = [cb = std::move(callBack)](engine::Object* o) { cb(dynamic_cast<T*>(o)); };
        CurrentLoader().LoadResAsync(pPath, AssetTypeOf<T>(), std::move(typed));
    }
    // A clone of the template at the path (under pParent when given); null
    // when the template is missing.
    static engine::Entity* LoadAndInstantiate(std::string_view pPath, engine::Transform* pParent = nullptr);
};

namespace CoreKit {

// The default loader: the engine's built-in resources.
class ResourcesLoader : public ResLoader {
public:
    engine::Object* LoadRes(std::string_view pPath, const AssetType& type) override;
    void LoadResAsync(std::string_view pPath, const AssetType& type,
                      std::function<void(engine::Object*)> callBack) override;

    static engine::Routine LoadDataAsync(std::string pPath, const AssetType& type,
                                         std::function<void(engine::Object*)> callBack);
};

}  // namespace CoreKit
}  // namespace game
