#pragma once
// The loading screen's progress: a whole percentage and a bar whose fill
// takes the background's height and the share of its width.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class SceneLoadPercentText : public TEngineBehaviour {
public:
    engine::Handle<engine::Text> percent;
    engine::Handle<engine::RectTransform> bg;
    engine::Handle<engine::RectTransform> fg;

    void OnEnable() override;
    void Update() override;

private:
    void Show(float p);
};

}  // namespace game
