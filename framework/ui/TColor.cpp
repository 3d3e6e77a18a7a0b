/*
 * Writes one interpolated colour to the Graphic and the SpriteRenderer.
 */
#include "framework/ui/TColor.h"

namespace game {
void TColor::SetTrans(float p) {
    if (!looked_) {
        // A flag is used because either component may be absent, and its empty handle would
        // otherwise repeat the lookup every frame.
        looked_ = true;
        render = GetComponent<engine::SpriteRenderer>();
        image = GetComponent<engine::Graphic>();
    }
    const engine::Color c = engine::Color::Lerp(from, to, p);
    if (image) image->SetColor(c);
    if (render) render->SetColor(c);
}

void RegisterTColorTypes() {
    TBase::RegisterType<TColor>("TColor").Field("from", &TColor::from).Field("to", &TColor::to);
}

}  // namespace game
