#include "editor/construct/UnDoReDo.h"

#include "combat/construct/ConstructObject.h"
#include "editor/construct/ConstructDesignSceneModule.h"

namespace game {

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
        if (co && info.data && co->NeedSaveData()) co->ReadData(*info.data);
    }
    module.OnBatchBuildFinshed();
}

void UnDoReDo::DeleteAll(ConstructDesignSceneModule& module) {
    for (UnDoReDoInfo& info : infoList) {
        ConstructObject* co = module.ObjectAtPos(info.pos);
        if (!co) continue;
        if (co->NeedSaveData()) info.data = co->SaveData();
        module.DeleteObj(*co, true);
    }
    module.OnBatchDeleteFinished();
}

}  // namespace game
