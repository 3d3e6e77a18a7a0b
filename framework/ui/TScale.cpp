/*
 * Writes the local scale for each progress value; from 0 to 1, p = 1.1 gives 1.1.
 */
#include "framework/ui/TScale.h"

#include "engine/core/Transform.h"

namespace game {
void TScale::SetTrans(float p) { transform().SetLocalScale(engine::Vector3::LerpUnclamped(from, to, p)); }

void RegisterTScaleTypes() {
    TBase::RegisterType<TScale>("TScale").Field("from", &TScale::from).Field("to", &TScale::to);
}

}  // namespace game
