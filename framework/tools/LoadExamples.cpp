#include "framework/tools/LoadExamples.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<LoadExamples>("LoadExamples");
}

void LoadExamples::LoadExample(std::string_view level) { engine::SceneManager::LoadScene(level); }

}  // namespace game
