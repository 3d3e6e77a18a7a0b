/*
 * Steps an image through a list of sprites by real time, wrapping at the end. Two small helpers
 * sit beside it: one gives a single material to the graphics of a sub-tree, the other passes a
 * flag to the current gesture source.
 */
#include "framework/ui/UIFrameAnimationPlayer.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "touch/GestureSource.h"

namespace game {
void UIFrameAnimationPlayer::Start() { lastUpdateTime = engine::Time::realtimeSinceStartup(); }

void UIFrameAnimationPlayer::Update() {
    // Also keeps the division by fps below defined.
    if (fps <= 0 || frameSprites.empty()) return;
    const float now = engine::Time::realtimeSinceStartup();
    if (now - lastUpdateTime <= 1.0f / fps) return;
    // With three sprites the index runs 0, 1, 2, 0; one left past the end of a shortened list
    // returns to 0 as well.
    currentFrame = currentFrame + 1 >= static_cast<int>(frameSprites.size()) ? 0 : currentFrame + 1;
    if (image) image->SetSprite(frameSprites[static_cast<size_t>(currentFrame)].get());
    // Counted from now, not from when the step was due, so a long stall advances one frame instead
    // of catching up.
    lastUpdateTime = now;
}

void UIMatSetter::SetMat() {
    for (engine::Graphic* g : entity().GetComponentsInChildren<engine::Graphic>(true)) g->SetMaterial(material.get());
}

void UICompatibility::SetCompatibility(bool value) { touch::GestureSource::Current().SetUICompatibility(value); }

void RegisterUIFrameAnimationPlayerTypes() {
    engine::ComponentRegistry::Register<UIFrameAnimationPlayer>("UIFrameAnimationPlayer")
        .Field("image", &UIFrameAnimationPlayer::image)
        .Field("fps", &UIFrameAnimationPlayer::fps)
        .Field("frameSprites", &UIFrameAnimationPlayer::frameSprites);
    engine::ComponentRegistry::Register<UIMatSetter>("UIMatSetter").Field("material", &UIMatSetter::material);
    engine::ComponentRegistry::Register<UICompatibility>("UICompatibility");
    engine::ComponentRegistry::Register<LineImage>("LineImage")
        .Field("rectTransform", &LineImage::rectTransform)
        .Field("targetRectTransform", &LineImage::targetRectTransform);
}

}  // namespace game
