/*
 * Passes the given name straight to the engine's scene manager, and registers the component under
 * its own name.
 */
#include "framework/tools/LoadExamples.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

namespace game {
namespace {}

void LoadExamples::LoadExample(std::string_view level) { engine::SceneManager::LoadScene(level); }

void RegisterLoadExamplesTypes() { engine::ComponentRegistry::Register<LoadExamples>("LoadExamples"); }

}  // namespace game
