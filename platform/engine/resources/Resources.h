#pragma once
// Assets by path under one resource root ("Tables/Config", "0Tanks/E1"), the
// way the game names them: no extension, numbered folders. A path resolves to
// every file of that stem; the loader of the file's kind decides whether it
// gives the type asked for. Loaded assets are cached for the process and
// shared by every world.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// Something loaded from the resource root.
class Asset : public Object {
public:
    using Object::Object;
    const std::string& resourcePath() const { return resourcePath_; }
    void SetResourcePath(std::string p) { resourcePath_ = std::move(p); }

private:
    std::string resourcePath_;
};

class TextAsset : public Asset {
public:
    TextAsset(std::string name, std::string text) : Asset(std::move(name)), text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    const std::string& bytes() const { return text_; }

private:
    std::string text_;
};

// A load or scene switch that finishes over later frames.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    int priority = 0;  // accepted, no effect headless
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;
    // co_await op->Wait();
    WaitUntil Wait() const;

    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0;
};

class ResourceRequest : public AsyncOperation {
public:
    Object* asset() const { return ObjectTable::Resolve(asset_); }
    void SetAsset(Object* a) { asset_ = a ? a->objectId() : ObjectId{}; }

private:
    ObjectId asset_;
};

class Resources {
public:
    using Loader = std::function<std::unique_ptr<Asset>(const std::filesystem::path& file, const std::string& name)>;

    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& root();

    // null when the path is missing or holds no asset of that type
    template <typename T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(Load(path, typeid(T), [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }));
    }
    template <typename T>
    static std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (const std::string& p : PathsUnder(folder))
            if (T* t = Load<T>(p)) out.push_back(t);
        return out;
    }
    // Completes at the start of the next frame of the current world.
    template <typename T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path) {
        return LoadAsync(path, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
    }
    static std::vector<std::string> PathsUnder(std::string_view folder);
    static bool Exists(std::string_view path);
    static void UnloadUnusedAssets() {}

    // A loader for files with this extension (".txt", ".prefab" ...).
    static void RegisterLoader(const std::string& extension, Loader loader);

private:
    static Object* Load(std::string_view path, const std::type_info& type, const std::function<bool(Object*)>& accepts);
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::function<bool(Object*)> accepts);
};

}  // namespace engine
