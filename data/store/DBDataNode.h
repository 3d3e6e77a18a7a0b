#pragma once
// One column of the database schema shared with the account server, placed
// on the schema's template objects. The client carries the schema and does
// nothing with it.
#include <cstdint>
#include <string>

#include "vocab/EnumText.h"
#include "framework/core/TBehaviour.h"

namespace game {

#define GAME_DB_DATA_NODE_TYPES(X) \
    X(Table, 0) \
    X(Int, 1) \
    X(String, 2) \
    X(Date, 3) \
    X(Bool, 4) \
    X(Float, 5)
GAME_DECLARE_ENUM(DBDataNodeType, int32_t, GAME_DB_DATA_NODE_TYPES)

class DBDataNode : public TBehaviour {
public:
    DBDataNodeType nodeType = DBDataNodeType::Int;
    std::string defaultValue;
    bool isPrimaryKey = false;
    std::string unionIndex;
    std::string commentary;
};

}  // namespace game
