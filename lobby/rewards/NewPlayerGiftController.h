#pragma once
// The new-player gift pop-up: a row of daily gifts from the
// SignInNewPlayerReward table, claimed one a day in order (message 350). The
// cell of the next gift offers the claim until today's gift is claimed;
// claimed cells read "Obtained". The day is judged again every 10 s.
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class UILocalize;

class NewPlayerGiftCell : public TEngineBehaviour {
public:
    // Shows the cell's state for the claimed count and today's claim.
    void Refresh(bool hasGot);
    // bound to the cell's button
    void OnClick();

    void Awake() override;

    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> content;
    engine::Handle<UILocalize> gotLocalize;
    engine::Handle<engine::Image> gotBG;
    bool got = false;
    int index = 0;  // the gift day, from 0

private:
    ClickBinding click_;
};

class NewPlayerGiftController : public TEngineBehaviour {
public:
    static constexpr float REFRESH_INTERVAL = 10.0f;

    // hasGot becomes whether today's gift is claimed; true when it changed.
    bool CheckHasGot();
    void RefreshCells();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::vector<engine::Handle<NewPlayerGiftCell>> cells;  // one per gift day, in order
    bool hasGot = false;
    float t = 0;

private:
    void FillCells();

    engine::Subscription dateSub_;
    bool dateListened_ = false;
};

}  // namespace game
