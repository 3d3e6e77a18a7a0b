#pragma once
// Types a text out each time its view finishes opening. Once the view has
// closed it stops listening, so later openings leave the text empty.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TController.h"

namespace game {

class TypeWriterEffect : public TEngineBehaviour {
public:
    engine::Handle<engine::Text> text;
    std::string textToType;
    float typeDelay = 0.02f;  // seconds of game time per UTF-16 code unit
    engine::Handle<TController> tc;

    void Awake() override;
    void Tc_onTweenFinished(bool forward);
    engine::Routine TypeText();

private:
    engine::Subscription finished_;
};

}  // namespace game
