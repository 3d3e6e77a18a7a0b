/*
 * Puts DBDataNode into the engine's component registry under its own name, with five field names
 * each tied to the member of that name.
 */
#include "data/store/DBDataNode.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void RegisterDBDataNodeTypes() {
    engine::ComponentRegistry::Register<DBDataNode>("DBDataNode")
        .Field("nodeType", &DBDataNode::nodeType)
        .Field("defaultValue", &DBDataNode::defaultValue)
        .Field("isPrimaryKey", &DBDataNode::isPrimaryKey)
        .Field("unionIndex", &DBDataNode::unionIndex)
        .Field("commentary", &DBDataNode::commentary);
}

}  // namespace game
