#pragma once
// One step of the editor's history: the cells a change built on or deleted
// from, each with the type id, in the order they changed. Undo reverses the
// step, redo repeats it. A step names cells and type ids, never objects, so
// it outlives the objects it made; for an object that keeps data in the map
// record (a bulletin board's text) the step also keeps that data, taken
// when the object goes and given back when it is built again. Data that
// names other objects by cell index (a wormhole's partner) is read back
// against the map bound it was taken with, as a map record carries its own.
//
// Neither undo nor redo applies the placement rules: the linear history
// leaves every cell as the step expects it.
#include <optional>
#include <string>
#include <vector>

#include "combat/construct/XYZPos.h"

namespace game {

class ConstructDesignSceneModule;
class ConstructObject;

enum class UnDoReDoMode : int {
    BuildMode = 0,   // the step built its cells
    DeleteMode = 1,  // the step deleted its cells
};

struct UnDoReDoInfo {
    XYZPos pos;          // the cell: the object's own cell
    std::string typeID;  // rotation suffix included
    // The object's saved data when it keeps data; taken each time the step
    // takes the object out.
    std::optional<std::string> data;
    XZPos dataBound{1, 1};  // the map bound when the data was taken

    // Keeps the object's saved data, when it keeps data, with the bound.
    void KeepDataOf(ConstructObject& co, const XZPos& bound);
};

class UnDoReDo {
public:
    UnDoReDoMode mode = UnDoReDoMode::BuildMode;
    std::vector<UnDoReDoInfo> infoList;

    // Builds the deleted cells again, or deletes what the step built; in
    // list order, ending the batch.
    void UnDo(ConstructDesignSceneModule& module);
    // Deletes the cells again, or builds them again.
    void ReDo(ConstructDesignSceneModule& module);

private:
    void BuildAll(ConstructDesignSceneModule& module);
    void DeleteAll(ConstructDesignSceneModule& module);
};

}  // namespace game
