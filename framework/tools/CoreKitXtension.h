#pragma once
// Scene-graph helpers of the framework's own kit.
#include "engine/core/Transform.h"

namespace game::CoreKit {

class Xtension {
public:
    Xtension() = delete;

    // Orders the direct children by world z, largest first, so that the
    // farthest is drawn first (equal z keep their present order).
    static void UpDateChildrenPos(engine::Transform& trans);
};

}  // namespace game::CoreKit
