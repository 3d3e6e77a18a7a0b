#pragma once
// One palette button of the editor: it selects the type id of one catalogue
// template. The first click selects it with its current turn; each further
// click on the selected button of a template that can rotate turns it by a
// quarter ("_0" to "_3"). Its label is blue and bold while its type id is
// the selected one.
#include <array>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/ui/TButton.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class ConstructObject;

class ConstructObjUIButton : public TButton {
public:
    std::string rawTypeID;
    engine::Handle<engine::Text> text;  // the label
    engine::Handle<engine::Image> image;
    std::string typeID;  // the type id it selects
    bool canRotate = false;
    int rotation = 0;                                // 0..3
    std::array<engine::Sprite*, 4> rotSprites{};     // one image per turn; none without palette images
    engine::Handle<ConstructObject> myConstructObj;  // the catalogue's template

    // Sets the button up for the catalogue template of the raw id.
    void InitByRawTypeID(const std::string& rawID);
    int CurrentRotation() const { return rotation; }
    // Turns a rotatable button to v mod 4 (nothing when v is its turn).
    void SetCurrentRotation(int v);
    void OnClick() override;
    void OnCurrentTypeIDChanged(const std::string& tID);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription typeSub_;
};

}  // namespace game
