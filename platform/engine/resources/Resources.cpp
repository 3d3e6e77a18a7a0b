/*
 * Finds asset files below a root folder by their path without extension, loads them on first
 * request and keeps them in a cache that owns them. The first lookup walks the folder to build an
 * index; Load then tries the files sharing a path, picks a loader by extension and returns the
 * first asset the caller's test accepts. LoadAsync runs the same Load through the current world,
 * or at once if there is none. Setting a new root empties the cache, so pointers from earlier
 * loads must not be used after it.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/scene/BuiltinComponents.h"
#include "engine/scene/EntityTemplate.h"

namespace engine {
namespace {

// One indexed path can stand for several files that differ in extension, while the cache is keyed
// by the full file path, so each of them has its own entry.
struct ResourcesState {
    std::filesystem::path root;
    bool indexed = false;
    std::map<std::string, std::vector<std::filesystem::path>> byStem;  // "0Tanks/E1" -> files
    std::unordered_map<std::string, std::unique_ptr<Asset>> cache;     // file -> asset
    std::unordered_map<std::string, Resources::Loader> loaders;        // ".txt" -> loader
};

// Binary mode keeps the bytes as they are, line endings included.
std::unique_ptr<Asset> LoadText(const std::filesystem::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_unique<TextAsset>(name, ss.str());
}

ResourcesState& Registry() {
    static ResourcesState s = [] {
        ResourcesState st;
        for (const char* ext : {".txt", ".json", ".csv", ".bytes", ".xml", ".html", ".htm", ".yaml", ".md"})
            st.loaders[ext] = LoadText;
        st.loaders[".prefab"] = LoadEntityTemplate;
        return st;
    }();
    // The engine modules' own loaders are in place before any load; adding
    // them comes back here while the flag is already set.
    static bool builtinLoaders = false;
    if (!builtinLoaders) {
        builtinLoaders = true;
        RegisterBuiltinLoaders();
    }
    return s;
}

void BuildIndex() {
    ResourcesState& s = Registry();
    if (s.indexed) return;
    // Set before the walk, so a missing root is not searched again on each lookup. Files added
    // later stay unseen until SetRoot clears the flag.
    s.indexed = true;
    s.byStem.clear();
    std::error_code ec;
    if (s.root.empty() || !std::filesystem::is_directory(s.root, ec)) return;
    // The root is resolved once; every path the walk yields starts with it, so
    // making them relative is text work. Resolving each one through the file
    // system (symbolic links and all) cost a third of start-up.
    std::filesystem::path base = std::filesystem::absolute(s.root, ec).lexically_normal();
    if (ec) return;
    if (!base.has_filename() && base.has_relative_path()) base = base.parent_path();  // "res/" as "res"
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // An error ends the walk without throwing; what was indexed up to then remains usable.
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        std::filesystem::path rel = it->path().lexically_relative(base);
        if (rel.empty()) continue;
        // Only the last extension goes: "a/b.tar.txt" is indexed as "a/b.tar". generic_string then
        // gives forward slashes on every platform.
        rel.replace_extension();
        // Files sharing a path are kept in the order the directory walk yields them, which the
        // standard leaves unspecified.
        s.byStem[rel.generic_string()].push_back(it->path());
    }
}

std::string Normalise(std::string_view path) {
    // Only outer slashes are trimmed: "/0Tanks/E1/" becomes "0Tanks/E1", and letter case is kept.
    std::string p(path);
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    while (!p.empty() && p.back() == '/') p.pop_back();
    return p;
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    ResourcesState& s = Registry();
    s.root = root;
    s.indexed = false;
    s.cache.clear();
}

const std::filesystem::path& Resources::root() { return Registry().root; }

// The extension includes its dot and is matched exactly, case included. Registering it again
// replaces the earlier loader.
void Resources::RegisterLoader(const std::string& extension, Loader loader) {
    Registry().loaders[extension] = std::move(loader);
}

// Tells whether a file is indexed, not whether a loader can read it.
bool Resources::Exists(std::string_view path) {
    BuildIndex();
    return Registry().byStem.count(Normalise(path)) > 0;
}

std::vector<std::string> Resources::PathsUnder(std::string_view folder) {
    BuildIndex();
    std::string prefix = Normalise(folder);
    // The slash stops "0Tanks" from also matching "0TanksOld/E1". An empty folder lists every
    // path.
    if (!prefix.empty()) prefix += '/';
    std::vector<std::string> out;
    // The map is sorted, so matching paths form one run: lower_bound finds its start and the first
    // mismatch ends it.
    for (auto it = Registry().byStem.lower_bound(prefix); it != Registry().byStem.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->first);
    }
    return out;
}

Object* Resources::Load(std::string_view path, const std::type_info& /*type*/,
                        const std::function<bool(Object*)>& accepts) {
    BuildIndex();
    ResourcesState& s = Registry();
    const std::string key = Normalise(path);
    auto found = s.byStem.find(key);
    if (found == s.byStem.end()) return nullptr;
    for (const auto& file : found->second) {
        const std::string fileKey = file.string();
        auto cached = s.cache.find(fileKey);
        if (cached == s.cache.end()) {
            auto loader = s.loaders.find(file.extension().string());
            // A file type without a loader is passed over, so another file of the same path can
            // still answer.
            if (loader == s.loaders.end()) continue;
            std::unique_ptr<Asset> asset;
            // A loader may call Load itself, as sprite files do for their texture, and so add to
            // the cache meanwhile; cached is therefore taken afresh from emplace afterwards.
            // Failures are not remembered, and the next request tries the file again.
            try {
                asset = loader->second(file, file.stem().string());
            } catch (const std::exception& e) {
                Debug::LogError("resource '" + fileKey + "' failed to load: " + e.what());
            }
            if (!asset) continue;  // the loader logged why
            asset->SetResourcePath(key);
            cached = s.cache.emplace(fileKey, std::move(asset)).first;
        }
        // A rejected asset stays cached for a later request that accepts it, and the search goes
        // on to the next file.
        if (accepts(cached->second.get())) return cached->second.get();
    }
    return nullptr;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, std::function<bool(Object*)> accepts) {
    auto request = std::make_shared<ResourceRequest>();
    // Copied because the view's text may be gone by the time the posted work runs. The closure
    // also shares ownership of the request, keeping it alive until then.
    std::string key(path);
    auto finish = [request, key, accepts = std::move(accepts)] {
        // The asset is set before completion, so handlers of completed already find it.
        request->SetAsset(Load(key, typeid(Object), accepts));
        request->Complete();
    };
    if (World* w = World::CurrentOrNull()) {
        w->Post(std::move(finish));
    } else {
        finish();
    }
    return request;
}

// ---- AsyncOperation

WaitUntil AsyncOperation::Wait() const {
    // The condition captures this, so the operation must outlive the wait.
    return WaitUntil{[this] { return done_; }};
}

void AsyncOperation::Complete() {
    // A repeated call does nothing, so handlers are invoked once. The flag and progress are set
    // first, letting them see a finished operation.
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    completed.Invoke(*this);
}

}  // namespace engine
