#include "engine/core/Component.h"

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"

namespace engine {

Transform& Component::transform() const { return entity_->transform(); }
const std::string& Component::name() const { return entity_->name(); }
void Component::SetName(std::string name) { entity_->SetName(std::move(name)); }
const std::string& Component::tag() const { return entity_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return entity_->CompareTag(tag); }

}  // namespace engine
