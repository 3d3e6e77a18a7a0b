#pragma once
// A fresh device store, and optionally empty scenes under a temporary resource root and a fresh device store, so
// that code asking for the scene type or the stored switches sees a clean
// device in the scene it needs. Everything is put back when it goes.
#include <initializer_list>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace testsupport {

class NamedScenes {
public:
    // A fresh device alone, with the game's own resources.
    NamedScenes() {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
    }
    explicit NamedScenes(std::initializer_list<const char*> names) : NamedScenes() {
        for (const char* n : names) root_.Write(std::string("Scenes/") + n + ".scene", R"({ "entities": [] })");
        engine::Resources::SetRoot(root_.path());
    }
    ~NamedScenes() {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    NamedScenes(const NamedScenes&) = delete;
    NamedScenes& operator=(const NamedScenes&) = delete;

    // Adds a resource (a clip, a template) beside the scenes.
    void Write(const std::string& relative, const std::string& content) const { root_.Write(relative, content); }

    static bool Load(const char* name) { return engine::SceneManager::LoadScene(name); }

private:
    ::testsupport::TempDir data_;
    ::testsupport::TempDir root_;
};

}  // namespace testsupport
