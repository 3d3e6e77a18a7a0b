#include "editor/construct/UnDoReDo.h"

#include <utility>
#include <vector>

#include "combat/construct/ConstructObject.h"
#include "editor/construct/ConstructDesignSceneModule.h"

namespace game {

void UnDoReDoInfo::KeepDataOf(ConstructObject& co, const XZPos& bound) {
    if (!co.NeedSaveData()) return;
    data = co.SaveData();
    dataBound = bound;
}

void UnDoReDo::UnDo(ConstructDesignSceneModule& module) {
    if (mode == UnDoReDoMode::DeleteMode) BuildAll(module);
    else DeleteAll(module);
}

void UnDoReDo::ReDo(ConstructDesignSceneModule& module) {
    if (mode == UnDoReDoMode::DeleteMode) DeleteAll(module);
    else BuildAll(module);
}

void UnDoReDo::BuildAll(ConstructDesignSceneModule& module) {
    std::vector<std::pair<ConstructObject*, const UnDoReDoInfo*>> built;
    for (const UnDoReDoInfo& info : infoList)
        if (ConstructObject* co = module.BuildObject(info.pos, info.typeID, true)) built.emplace_back(co, &info);
    // As in a map load, every object of the step exists before any takes its
    // data back (a wormhole finds its partner deleted in the same step), and
    // all data is back before any put-in hook runs. The bound may differ from
    // the one the data was taken with (the deletion may have shrunk it), and
    // cell indexes in the data are of that one.
    const XZPos bound = module.BoundXZ_Count();
    for (const auto& [co, info] : built) {
        if (!info->data || !co->NeedSaveData()) continue;
        module.SetBoundXZ_Count(info->dataBound);
        co->ReadData(*info->data);
    }
    module.SetBoundXZ_Count(bound);
    module.OnBatchBuildFinshed();
}

void UnDoReDo::DeleteAll(ConstructDesignSceneModule& module) {
    for (UnDoReDoInfo& info : infoList) {
        ConstructObject* co = module.ObjectAtPos(info.pos);
        if (!co) continue;
        info.KeepDataOf(*co, module.BoundXZ_Count());
        module.DeleteObj(*co, true);
    }
    module.OnBatchDeleteFinished();
}

}  // namespace game
