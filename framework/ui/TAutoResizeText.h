#pragma once
// Texts that grow to fit what they show and never shrink below the height
// they were laid out with: TAutoResizeText is the text itself, TextSizeFilter
// sits beside one and is bound to its changes.
#include <string>

#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class TAutoResizeText : public engine::Text {
public:
    float minYSize = 0.0f;
    bool inited = false;

    void SetText(std::string value);
    void AdjustHeight();
};

class TextSizeFilter : public TEngineBehaviour {
public:
    float minYSize = 0.0f;
    engine::Handle<engine::Text> text;
    bool inited = false;

    void OnUpdateText();
};

// height = max(preferred height, minimum), width kept
void FitHeight(engine::Text& text, float& minYSize, bool& inited);

}  // namespace game
