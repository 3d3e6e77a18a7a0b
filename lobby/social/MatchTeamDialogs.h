#pragma once
// The room's small views: the invitation a host sent (confirm or refuse),
// the friend picker whose cells invite into the chosen seat, and the map
// list of a custom room. The inviting host's nickname is another player's
// text: shown plain.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/ErrorCode.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class MatchTeamConfirmInviteView : public BaseView {
public:
    engine::Handle<engine::Text> contentText;
    engine::Handle<engine::Button> confirmButton, cancelButton;
    int32_t friendID = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnConfirmButtonClick();
    void OnCancelButtonClick();

private:
    engine::Subscription invite_, joined_;
    ClickBinding confirm_, cancel_;
};

class MatchTeamInviteFriendView : public BaseView {
public:
    static MatchTeamInviteFriendView* instance(engine::World& world);
    engine::Handle<engine::Button> closeButton;

    void Awake() override;
    void CloseView();

private:
    ClickBinding close_;
};

class MatchTeamSelectMapCell : public TEngineBehaviour {
public:
    static const std::array<std::string, 18> mapNames;  // the map index is the place; 0 random

    engine::Handle<engine::Image> bg;
    engine::Handle<engine::Text> text;
    int index = 0;

    void Awake() override;
    void Init(int mapIndex, bool current);
    void OnClick();

private:
    ClickBinding click_;
};

class MatchTeamSelectMapView : public BaseView {
public:
    static MatchTeamSelectMapView* instance(engine::World& world);
    std::vector<engine::Handle<MatchTeamSelectMapCell>> cells;  // the first is the model for more
    engine::Handle<engine::Button> bgButton;

    // One cell per online scene of the build and the random entry, as far
    // as names reach.
    static int MapCount();

    void Awake() override;
    void PresentView(bool present) override;
    using BaseView::PresentView;
    void Refresh();
    void OnBGClick();

private:
    ClickBinding bg_;
};

}  // namespace game
