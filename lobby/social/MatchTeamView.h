#pragma once
// The views of a team room: the room view with its seats, the ready toggle,
// the banner that leads back to the room while the player picks a tank, and
// the button that opens the room view with its room type. The room itself
// lives in the match module, which keeps the seats the server syncs; these
// views show them, send the player's requests and refuse host-only actions
// as a courtesy (the server refuses them itself). Seat nicknames are other
// players' text: shown plain.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/MatchTeamRecords.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "framework/ui/ClickBinding.h"
#include "framework/ui/GoToViewButton.h"
#include "framework/ui/TButton.h"
#include "framework/ui/UILocalize.h"
#include "lobby/views/AdvanceView.h"

namespace game {

// One seat of the room view; its seat index is its place among its siblings
// (0 the host's).
class UIMatchTeamSeat : public TEngineBehaviour {
public:
    static const engine::Color gray;  // the background of an empty seat

    engine::Handle<engine::Image> bg;
    engine::Handle<engine::Entity> inviteIcon, selfFlag, roomOwnerRoot;
    engine::Handle<engine::Text> nickName, readyState;
    engine::Handle<UILocalize> selectedTankText, selectedWeaponText;
    engine::Handle<engine::Button> kickOutButton;
    engine::Handle<engine::Button> inviteButton;  // the invite icon's button
    int32_t id = 0;

    // The text a seat state shows; empty for a state that leaves it.
    static std::string StateText(MatchTeamPlayerState state);

    void Awake() override;
    int SeatIndex() const;
    void InitRoomSeatInfo(const MatchTeamSeatInfo& seat);
    void OnInviteButtonClick();
    void OnKickOutButtonClick();

private:
    ClickBinding kick_, invite_;
};

class MatchTeamView : public AdvanceView {
public:
    static MatchTeamView* instance(engine::World& world);

    std::vector<engine::Handle<UIMatchTeamSeat>> uiRoomSeats;
    engine::Handle<engine::Entity> customModeSettingRoot;
    engine::Handle<engine::Image> selectMapBg, dontAddAIBg;
    engine::Handle<engine::Text> selectMapText, dontAddAIText;
    engine::Handle<BaseViewControlCenter> viewControlCenter, viewControlCenter3D;
    engine::Handle<engine::Button> getOutRoomButton, getOutSelectTankShellButton, selectMapButton, dontAddAIButton;

    // The player is the host when no room exists or seat 0 holds the player.
    static bool IsHost(engine::World& world);
    static bool HasRoom(engine::World& world);
    // The map name of an index; the random entry for one outside the list.
    static const std::string& MapName(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void PresentView(bool present) override;
    using AdvanceView::PresentView;

    void Refresh();
    bool BackToHomeSceneAndCheck();
    void OnGetOutRoomButtonClick();
    void OnGetOutSelectTankShellButtonClick();
    void OnSelectMapButtonClick();
    void OnDontAddAIButtonClick();
    void OnMapSelected(int mapIndex);

private:
    void RefreshSettings();
    engine::Subscription seats_;
    ClickBinding leave_, selectTank_, selectMap_, dontAddAI_;
};

class MatchTeamViewSetReadyOrNotButton : public TButton {
public:
    static constexpr const char* kAloneAlert = "目前房间内没有其他玩家，需要两人或以上才能开启对局";
    engine::Handle<engine::Text> buttonText;
    bool setReady = false;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
    void OnClick() override;

private:
    engine::Subscription seats_;
};

// The banner that leads back to the room while the player picks a tank and
// shell; it hides itself when the room ends.
class BackToMatchTeamView : public BaseView {
public:
    static BackToMatchTeamView* instance(engine::World& world);
    engine::Handle<engine::Button> backButton;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnBackToMatchTeamViewButtonClick();

private:
    engine::Subscription seats_;
    ClickBinding back_;
};

class GoToMatchTeamViewButton : public GoToViewButton {
public:
    MatchTeamType teamType = MatchTeamType::Team;
    void GoToView() override;
};

}  // namespace game
