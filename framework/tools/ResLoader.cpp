/*
 * A load goes from the static facade to the installed loader, which calls the functions held in
 * AssetType, so one virtual method serves different asset types. The loader is shared by the
 * process, while the coroutine host is kept per world. The default loader turns standard
 * exceptions from the engine into error lines and null results.
 */
#include "framework/tools/ResLoader.h"

#include <string>

#include "engine/core/WorldLocal.h"
#include "framework/core/ExceptionText.h"
#include "framework/core/ModuleRoot.h"

namespace game {
namespace {

// Process-wide, like the resource root it reads from.
std::unique_ptr<ResLoader>& Current() {
    static std::unique_ptr<ResLoader> loader;
    return loader;
}

// Each world runs its loads on its own frames.
using Host = engine::WorldLocal<engine::Handle<engine::Behaviour>, ResLoader>;

}  // namespace

ResLoader& ResLoader::CurrentLoader() {
    auto& loader = Current();
    // Created on first use, so a loader installed earlier by SetLoadMode is kept.
    if (!loader) loader = std::make_unique<CoreKit::ResourcesLoader>();
    return *loader;
}

void ResLoader::SetLoadMode(std::unique_ptr<ResLoader> customLoader) {
    // A null argument leaves the current loader in place. Replacing it destroys the old one, so a
    // reference from CurrentLoader must not be kept across this call.
    if (customLoader) Current() = std::move(customLoader);
}

engine::Behaviour* ResLoader::go() {
    engine::Handle<engine::Behaviour>& host = Host::Current();
    if (!host) host = ModuleRoot::Singleton();
    return host.get();
}

engine::Entity* ResLoader::LoadAndInstantiate(std::string_view pPath, engine::Transform* pParent) {
    const auto* tmpl = Load<engine::EntityTemplate>(pPath);
    return tmpl ? engine::Instantiate(*tmpl, pParent) : nullptr;
}

namespace CoreKit {

engine::Object* ResourcesLoader::LoadRes(std::string_view pPath, const AssetType& type) {
    try {
        engine::Object* asset = type.load(pPath);
        if (!asset) DLoger::LError("资源加载内容出错：" + std::string(pPath));
        return asset;
    } catch (const std::exception& e) {
        DLoger::LError(std::string(e.what()) + " 加载内容出错：" + std::string(pPath));
        return nullptr;
    }
}

void ResourcesLoader::LoadResAsync(std::string_view pPath, const AssetType& type,
                                   std::function<void(engine::Object*)> callBack) {
    engine::Behaviour* host = go();
    if (!host) return;
    // The path is copied into a string because the coroutine can outlive the caller's view; type
    // may stay a reference, since AssetTypeOf hands out statics.
    host->StartCoroutine(LoadDataAsync(std::string(pPath), type, std::move(callBack)));
}

engine::Routine ResourcesLoader::LoadDataAsync(std::string pPath, const AssetType& type,
                                               std::function<void(engine::Object*)> callBack) {
    std::shared_ptr<engine::ResourceRequest> request;
    try {
        request = type.loadAsync(pPath);
    } catch (const std::exception& e) {
        DLoger::LError(std::string(e.what()) + " 加载内容出错：" + pPath);
    }
    // A load that failed to start leaves request null; the callback still runs, with null.
    if (request) co_await request->Wait();
    if (!callBack) co_return;
    engine::Object* asset = request ? request->asset() : nullptr;
    try {
        callBack(asset && type.accepts(asset) ? asset : nullptr);
    } catch (const std::exception& e) {
        DLoger::LError("资源加载回调出现异常：" + ExceptionText(e));
    } catch (...) {
        DLoger::LError("资源加载回调出现异常：" + UnknownExceptionText());
    }
}

}  // namespace CoreKit
}  // namespace game
