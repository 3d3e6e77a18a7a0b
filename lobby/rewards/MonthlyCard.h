#pragma once
// The cube-card widgets of the home scene. The cube card is the store's
// monthly card: while the player holds one (month_card_count above 0) its
// entry shows, and once a day its content can be claimed (message 1360);
// the server judges the claim and pushes the new claim date.
#include <string>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Entity.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class UILocalize;

// The cube-card entry, active while a card is held.
class MonthlyCardButton : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "month_card_count"; }
    void OnPropertyChanged(const JsonValue& n) override;

    engine::Handle<engine::Entity> button;
};

// The claim button and the state label of the cube-card pop-up.
class MonthlyCardController : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "month_card_date"; }
    void OnPropertyChanged(const JsonValue& n) override;
    // bound to the claim button
    void OnGotBonusButtonClick();

    void Awake() override;

    engine::Handle<engine::Entity> getButton;
    engine::Handle<UILocalize> contentLocalize;

private:
    ClickBinding click_;
};

}  // namespace game
