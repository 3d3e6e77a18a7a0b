#include "framework/ui/TScale.h"

#include "engine/core/Transform.h"

namespace game {
namespace {
const auto kRegistered = TBase::RegisterType<TScale>("TScale").Field("from", &TScale::from).Field("to", &TScale::to);
}  // namespace

void TScale::SetTrans(float p) { transform().SetLocalScale(engine::Vector3::LerpUnclamped(from, to, p)); }

}  // namespace game
