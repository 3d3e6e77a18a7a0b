#include "editor/construct/UnDoReDo.h"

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
    for (const UnDoReDoInfo& info : infoList) {
        ConstructObject* co = module.BuildObject(info.pos, info.typeID, true);
        // The data is back before the put-in hook runs, as in a map load.
        // The bound may differ from the one the data was taken with (the
        // deletion may have shrunk it), and cell indexes in the data are of
        // that one; the cells themselves are as they were then.
        if (co && info.data && co->NeedSaveData()) {
            const XZPos bound = module.BoundXZ_Count();
            module.SetBoundXZ_Count(info.dataBound);
            co->ReadData(*info.data);
            module.SetBoundXZ_Count(bound);
        }
    }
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
