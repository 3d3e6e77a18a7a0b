/*
 * Sorts a snapshot of the direct children, then writes the result back as sibling indices.
 */
#include "framework/tools/CoreKitXtension.h"

#include <algorithm>
#include <vector>

namespace game::CoreKit {

void Xtension::UpDateChildrenPos(engine::Transform& trans) {
    std::vector<engine::Transform*> children;
    for (int i = 0; i < trans.childCount(); ++i) children.push_back(trans.GetChild(i));
    std::stable_sort(children.begin(), children.end(), [](const engine::Transform* a, const engine::Transform* b) {
        return a->position().z > b->position().z;
    });
    // Ascending order matters: each child moves in behind those already placed.
    for (size_t i = 0; i < children.size(); ++i) children[i]->SetSiblingIndex(static_cast<int>(i));
}

}  // namespace game::CoreKit
