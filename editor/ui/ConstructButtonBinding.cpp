/*
 * Turns a click on an editor button into a member function call chosen by the button's operation
 * string. Two constant tables map names to member pointers, one for the interface controller and
 * one for the map builder; start-up only checks the name against them, and each click searches
 * them again and looks its target up in the button's own world.
 */
#include "editor/ui/ConstructButtonBinding.h"

#include <array>
#include <functional>
#include <utility>

#include "editor/construct/ConstructDesignSceneModule.h"
#include "editor/ui/ConstructUIController.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/DLoger.h"

namespace game {
namespace {

using UIOperation = void (ConstructUIController::*)();
using EditorOperation = void (ConstructDesignSceneModule::*)();

// The declared size has to equal the number of rows. A larger one would leave trailing pairs with
// an empty name and a null member pointer, which a button with an empty operation would match.
constexpr std::array<std::pair<std::string_view, UIOperation>, 7> kUIOperations{{
    {"ChangeMode", &ConstructUIController::ButtonAPI_ChangeMode},
    {"SetBatchMode", &ConstructUIController::ButtonAPI_SetBatchMode},
    {"Undo", &ConstructUIController::ButtonAPI_Undo},
    {"Redo", &ConstructUIController::ButtonAPI_Redo},
    {"ViewTurnLeft", &ConstructUIController::ButtonAPI_ViewTurnLeft},
    {"ViewTurnRight", &ConstructUIController::ButtonAPI_ViewTurnRight},
    {"QuitConstructScene", &ConstructUIController::ButtonAPI_QuitConstructScene},
}};

// A separate table because these pointers belong to another class. Names should not repeat across
// the two, since the controller's table is searched first.
constexpr std::array<std::pair<std::string_view, EditorOperation>, 4> kEditorOperations{{
    {"Save", &ConstructDesignSceneModule::SaveMapData},
    {"Test", &ConstructDesignSceneModule::EnterTestScene},
    {"MoveUpLevel", &ConstructDesignSceneModule::MoveUpLevel},
    {"MoveDownLevel", &ConstructDesignSceneModule::MoveDownLevel},
}};

}  // namespace

bool ConstructButtonBinding::Known(std::string_view name) {
    for (const auto& [n, op] : kUIOperations)
        if (n == name) return true;
    for (const auto& [n, op] : kEditorOperations)
        if (n == name) return true;
    return false;
}

void ConstructButtonBinding::Start() {
    // An unknown name is only logged; the button stays in the scene and its clicks fall through
    // both loops without effect.
    if (!Known(operation)) DLoger::LError("editor button '" + entity().name() + "' names no editor operation");
}

void ConstructButtonBinding::OnClick() {
    engine::World& world = entity().world();
    for (const auto& [n, op] : kUIOperations)
        if (n == operation) {
            if (ConstructUIController* ui = ConstructUIController::Instance(world)) std::invoke(op, *ui);
            // The name is settled once matched, so the search ends here even when the world has no
            // controller to run it on.
            return;
        }
    for (const auto& [n, op] : kEditorOperations)
        if (n == operation) {
            if (ConstructDesignSceneModule* editor = ConstructDesignSceneModule::Instance(world))
                std::invoke(op, *editor);
            return;
        }
}

void RegisterConstructButtonBindingTypes() {
    engine::ComponentRegistry::Register<ConstructButtonBinding>("ConstructButtonBinding")
        .Field("operation", &ConstructButtonBinding::operation);
}

}  // namespace game
