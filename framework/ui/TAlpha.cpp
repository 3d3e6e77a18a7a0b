/*
 * Applies a tween's progress as alpha to two cached lists: graphics, and components that implement
 * the alpha interface. Both lists are collected on first use, and the graphics can also be
 * collected again on each play. A map remembers the alpha of each graphic, which serves as the end
 * value of its fade unless the shared target is chosen.
 */
#include "framework/ui/TAlpha.h"

#include "engine/math/Mathf.h"
#include "framework/ui/TColor.h"

namespace game {
namespace {

// A graphic faded by a colour tween and another alpha tween of this group
// belongs to that pair, not to this tween.
bool OwnedByAnotherPair(const engine::Entity& e, const TAlpha& self) {
    if (!e.GetComponent<TColor>()) return false;
    for (TAlpha* other : e.GetComponents<TAlpha>())
        if (other != &self && other->group == self.group) return true;
    return false;
}
}  // namespace

void TAlpha::Play(bool forward) {
    // Collected before the base starts playing, so recorded alphas are those from before this
    // play's fade.
    if (getNewGraphicsEveryTime) GetNewGraphics();
    TBase::Play(forward);
}

void TAlpha::GetNewGraphics() {
    graphicsCollected_ = true;
    graphics.clear();
    if (includeChildren) {
        for (engine::Graphic* g : GetComponentsInChildren<engine::Graphic>(true))
            if (!OwnedByAnotherPair(g->entity(), *this)) graphics.emplace_back(g);
    } else {
        for (engine::Graphic* g : GetComponents<engine::Graphic>()) graphics.emplace_back(g);
    }
    for (const auto& h : graphics) {
        // A known graphic keeps its recorded alpha by default; reading it again in mid-fade would
        // make a partly faded value the new target.
        const uint64_t key = ObjectKey(*h);
        auto it = graphicsAlphas.find(key);
        if (it == graphicsAlphas.end()) {
            graphicsAlphas.emplace(key, h->alpha());
        } else if (reNewAlphaEveryTime) {
            it->second = h->alpha();
        }
    }
}

void TAlpha::GetNewTAlphas() {
    tAlphasCollected_ = true;
    tAlphas.clear();
    const auto components =
        includeChildren ? GetComponentsInChildren<engine::Component>(true) : GetComponents<engine::Component>();
    for (engine::Component* c : components)
        if (dynamic_cast<ITAlpha*>(c)) tAlphas.emplace_back(c);
}

void TAlpha::SetTrans(float p) {
    if (!graphicsCollected_) GetNewGraphics();
    // Handles of destroyed graphics are dropped first, since the loop below dereferences each one
    // unchecked.
    std::erase_if(graphics, [](const engine::Handle<engine::Graphic>& g) { return !g; });
    for (const auto& g : graphics) {
        float target = to;
        if (!dontUseTargetAlpha) {
            auto it = graphicsAlphas.find(ObjectKey(*g));
            if (it == graphicsAlphas.end()) it = graphicsAlphas.emplace(ObjectKey(*g), g->alpha()).first;
            target = it->second;
        }
        // A graphic recorded at 0.5 and fading from 0 has alpha 0.25 at progress 0.5.
        g->SetAlpha(engine::Mathf::Lerp(from, target, p));
    }
    if (!tAlphasCollected_) GetNewTAlphas();
    std::erase_if(tAlphas, [](const engine::Handle<engine::Component>& c) { return !c; });
    // Receivers have no recorded alpha, so they run between the shared ends whatever the target
    // flag says.
    const float a = engine::Mathf::Lerp(from, to, p);
    for (const auto& c : tAlphas)
        if (auto* receiver = dynamic_cast<ITAlpha*>(c.get())) receiver->SetAlpha(a);
}

void RegisterTAlphaTypes() {
    TBase::RegisterType<TAlpha>("TAlpha")
        .Field("includeChildren", &TAlpha::includeChildren)
        .Field("dontUseTargetAlpha", &TAlpha::dontUseTargetAlpha)
        .Field("from", &TAlpha::from)
        .Field("to", &TAlpha::to)
        .Field("getNewGraphicsEveryTime", &TAlpha::getNewGraphicsEveryTime)
        .Field("reNewAlphaEveryTime", &TAlpha::reNewAlphaEveryTime);
}

}  // namespace game
