#pragma once
// Copies of live entities. The engine clones templates; the widget lists and
// the instantiation tools also clone entities already in the scene (a list's
// first cell, a model on display). A copy is rebuilt from the entity tree's
// names, tags, layers, poses, active flags and the registered fields of its
// components, so a component field that refers to another object starts
// empty in the copy, and a component type that is not registered is left out
// (with a warning).
#include <nlohmann/json.hpp>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace game {

// The entity tree as a template node.
nlohmann::json EntityNode(const engine::Entity& entity);

// A copy of the tree under parent (local pose kept), named original + "(Clone)"
// and as active as the original; wake and enable run inside the call.
engine::Entity* CloneEntity(const engine::Entity& original, engine::Transform* parent);

}  // namespace game
