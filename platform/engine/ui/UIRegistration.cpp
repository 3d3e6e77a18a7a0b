#include "engine/resources/Resources.h"
#include "engine/scene/BuiltinComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
// Registers this module's asset loaders with the resources.
void RegisterUILoaders() {
    Resources::RegisterLoader(".ttf", LoadFontFile);
    Resources::RegisterLoader(".otf", LoadFontFile);
}

// Registers this module's component types with the component registry,
// bases before the types that inherit their fields.
void RegisterUIComponents() {
    RectTransform::RegisterType();
    Canvas::RegisterType();
    CanvasScaler::RegisterType();
    CanvasGroup::RegisterType();
    Graphic::RegisterType();
    MaskableGraphic::RegisterType();
    Image::RegisterType();
    RawImage::RegisterType();
    Text::RegisterType();
    Selectable::RegisterType();
    Button::RegisterType();
    Toggle::RegisterType();
    ToggleGroup::RegisterType();
    Slider::RegisterType();
    InputField::RegisterType();
    Dropdown::RegisterType();
    ScrollRect::RegisterType();
    EventSystem::RegisterType();
    GraphicRaycaster::RegisterType();
    EventTrigger::RegisterType();
}

}  // namespace engine
