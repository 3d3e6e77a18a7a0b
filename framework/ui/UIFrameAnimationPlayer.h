#pragma once
// Flip-book animation of an image in real time, so it runs on while the game
// is paused. The first frame shown is index 1.
#include <vector>

#include "engine/render/AssetRef.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class UIFrameAnimationPlayer : public TEngineBehaviour {
public:
    engine::Handle<engine::Image> image;
    float fps = 10.0f;
    std::vector<engine::AssetRef<engine::Sprite>> frameSprites;
    int currentFrame = 0;
    float lastUpdateTime = 0.0f;

    void Start() override;
    void Update() override;
};

// Gives every interface graphic below its entity, inactive ones included, one material.
class UIMatSetter : public TEngineBehaviour {
public:
    engine::AssetRef<engine::Material> material;
    void SetMat();
};

// Bound to a button or toggle: the touch gestures' interface-compatibility setting.
class UICompatibility : public TEngineBehaviour {
public:
    void SetCompatibility(bool value);
};

// Holds two layout transforms for the line drawn between them.
class LineImage : public TEngineBehaviour {
public:
    engine::Handle<engine::RectTransform> rectTransform;
    engine::Handle<engine::RectTransform> targetRectTransform;
};

}  // namespace game
