#pragma once
// A tooltip put at a button with its text. It does not open itself: the
// button that calls it opens its target view first.
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"

namespace game {

class TipView : public BaseView {
public:
    engine::Handle<engine::Transform> descRoot;  // the tip's frame
    engine::Handle<engine::Text> contentText;

    static TipView* instance();
    void PresentViewWithContent(engine::Entity* go, const std::string& content);

    void Awake() override;
};

}  // namespace game
