/*
 * Draws the team room from the seats, type and setting that NetMatchTeamModule keeps per world,
 * and sends the player's changes back to it. While a room is held, a change goes out as a request
 * and the seats are redrawn when the module's seat event fires; without a room, the map and bot
 * choices are written straight into the shared setting. A player without a room counts as host and
 * is shown alone in seat 0. The room view and the banner that leads back to it take turns: opening
 * the room hides the banner, and leaving to choose a tank shows it.
 */
#include "lobby/social/MatchTeamView.h"

#include "account/modules/NetMatchTeamModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "lobby/home/HomeSceneController.h"
#include "lobby/match/LobbyNavigationButtons.h"
#include "lobby/social/MatchTeamDialogs.h"
#include "match/network/LobbyBattleHooks.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"

namespace game {
namespace {

// One slot per world, handed out by reference so that Awake writes what instance() reads.
engine::Handle<MatchTeamView>& ViewHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<MatchTeamView>>::In(world);
}
engine::Handle<BackToMatchTeamView>& BannerHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<BackToMatchTeamView>>::In(world);
}

// Read afresh on each call, so a changed player id takes effect at the next refresh.
int32_t OwnID(engine::World& world) { return PlayerData::In(world).GetInt("id"); }

// Seats that are absent and seats that are empty both mean that there is no room. Test with this
// before calling front().
bool HasSeats(const NetMatchTeamModule::Seats& seats) { return seats && !seats->empty(); }

// An empty handle is skipped, so a seat or view may lack any of these parts.
void Show(const engine::Handle<engine::Entity>& e, bool on) {
    if (engine::Entity* entity = e.get()) entity->SetActive(on);
}
template <typename T>
void ShowComponent(const engine::Handle<T>& c, bool on) {
    // Switches the whole entity that carries the component, so its children disappear with it.
    if (T* component = c.get()) component->entity().SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- seat

const engine::Color UIMatchTeamSeat::gray{0.7372f, 0.7372f, 0.7372f, 0.7843f};

// A value outside the known states gives an empty string, which the caller takes as a sign to keep
// the old label. Leaving out a default case lets compilers warn when a new state has no text.
std::string UIMatchTeamSeat::StateText(MatchTeamPlayerState state) {
    switch (state) {
        case MatchTeamPlayerState::Idle: return "正在邀请";
        case MatchTeamPlayerState::JoinedRoom: return "等待准备";
        case MatchTeamPlayerState::JoinedRoomConfig: return "正在选择坦克和炮弹";
        case MatchTeamPlayerState::JoinedRoomReady: return "准备就绪";
        case MatchTeamPlayerState::Matching: return "正在匹配";
        case MatchTeamPlayerState::InGame: return "游戏中";
    }
    return {};
}

void UIMatchTeamSeat::Awake() {
    kick_.Bind(kickOutButton.get(), [this] { OnKickOutButtonClick(); });
    invite_.Bind(inviteButton.get(), [this] { OnInviteButtonClick(); });
}

// The seat number is the entity's place among its siblings. The order under the parent must
// therefore match uiRoomSeats, because Refresh picks the data by list position while the own-seat
// test and the invitation use this index.
int UIMatchTeamSeat::SeatIndex() const { return entity().transform().GetSiblingIndex(); }

// Handles three cases: a taken seat, an empty seat, and seat 0 without a valid id, which is filled
// with the local player and then drawn as taken. The widget is reused as players come and go, so
// each path must set every part that the other one changes.
void UIMatchTeamSeat::InitRoomSeatInfo(const MatchTeamSeatInfo& given) {
    engine::World& world = entity().world();
    const auto& seats = NetMatchTeamModule::roomSeats(world);
    const int index = SeatIndex();
    const int32_t own = OwnID(world);
    const bool host = MatchTeamView::IsHost(world);
    // Without a room only seat 0 is the player's own. With one, the ids are compared, and the size
    // check covers widgets beyond the seats sent: with 3 seats, the widget at index 4 is simply
    // not the player's.
    const bool isOwn =
        (!HasSeats(seats) && index == 0) ||
        (HasSeats(seats) && index < static_cast<int>(seats->size()) && (*seats)[static_cast<size_t>(index)].id == own);
    // A copy, because the lone player's data may be filled in below while the given entry stays
    // untouched.
    MatchTeamSeatInfo seat = given;
    if (seat.id < 1 && index == 0) {
        // The player alone before a room exists.
        seat.id = own;
        seat.nickName = PlayerData::In(world).GetString("nickname");
        seat.state = MatchTeamPlayerState::Idle;
        seat.tank = LobbyBattleHooks::SelectedOwnedTankType();
        // The shell is asked for by tank, so seat.tank must be set first.
        seat.shell = static_cast<ExplosionObjectType>(LobbyBattleHooks::SelectedShellID(seat.tank));
    }
    // Set before the empty-seat return, so that a vacated seat loses the flag too.
    Show(selfFlag, isOwn);
    // The id is cleared along with the display, so the seat no longer refers to the player who
    // left. The label invites the host to act and tells a guest to wait.
    if (seat.id < 1) {
        id = 0;
        if (engine::Image* image = bg.get()) image->SetColor(gray);
        Show(inviteIcon, host);
        if (engine::Text* t = nickName.get()) t->SetText(host ? "邀请好友组队" : "等待房主邀请");
        ShowComponent(readyState, false);
        ShowComponent(selectedTankText, false);
        ShowComponent(selectedWeaponText, false);
        Show(roomOwnerRoot, false);
        ShowComponent(kickOutButton, false);
        return;
    }
    id = seat.id;
    if (engine::Image* image = bg.get()) image->SetColor(engine::Color{1, 1, 1, 1});
    Show(inviteIcon, false);
    ShowComponent(readyState, true);
    ShowComponent(selectedTankText, true);
    ShowComponent(selectedWeaponText, true);
    if (engine::Text* t = nickName.get()) {
        // Another player's name: never read as markup.
        t->SetSupportRichText(false);
        t->SetText(seat.nickName);
    }
    Show(roomOwnerRoot, index == 0);
    // An unknown state leaves the label as it was instead of blanking it.
    if (engine::Text* t = readyState.get())
        if (const std::string text = StateText(seat.state); !text.empty()) t->SetText(text);
    // The enumerator names of tank and shell serve as localization keys.
    if (UILocalize* l = selectedTankText.get()) l->SetKey(std::string(EnumName(seat.tank)));
    if (UILocalize* l = selectedWeaponText.get()) l->SetKey(std::string(EnumName(seat.shell)));
    // Seat 0 is the host's own, so the host gets the button on the other taken seats only.
    ShowComponent(kickOutButton, host && index != 0);
}

void UIMatchTeamSeat::OnInviteButtonClick() {
    engine::World& world = entity().world();
    if (!MatchTeamView::IsHost(world)) {
        AlertView::ShowAlertView("仅房主可邀请好友");
        return;
    }
    const MatchTeamType type = NetMatchTeamModule::roomType(world);
    const int index = SeatIndex();
    // A team room offers seats 0 to 2, so index 3 is refused with a hint, while a custom room lets
    // it through.
    if (type == MatchTeamType::Team && index > 2) {
        AlertView::ShowAlertView("仅自定义对战可以邀请该位置");
        return;
    }
    // Any other room type is ignored without a message.
    if (type != MatchTeamType::Team && type != MatchTeamType::Customize) return;
    // The index must be stored before the picker opens, because the picker's cells pass on only
    // the friend's id.
    NetMatchTeamModule::InviteFriendSeatIndex(world) = index;
    if (MatchTeamInviteFriendView* picker = MatchTeamInviteFriendView::instance(world)) picker->PresentView(true);
}

// Sends the id from the last InitRoomSeatInfo. The seat is not cleared here; it changes when new
// seats arrive.
void UIMatchTeamSeat::OnKickOutButtonClick() {
    engine::World& world = entity().world();
    if (!MatchTeamView::IsHost(world)) {
        AlertView::ShowAlertView("仅房主可移除好友");
        return;
    }
    if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world)) match->RequestHostKickOutFriend(id);
}

// ---------------------------------------------------------------- room view

MatchTeamView* MatchTeamView::instance(engine::World& world) { return ViewHandle(world).get(); }

bool MatchTeamView::HasRoom(engine::World& world) { return HasSeats(NetMatchTeamModule::roomSeats(world)); }

// The host is whoever sits in the first seat. Having no room counts as hosting, which lets a lone
// player invite friends and change the settings.
bool MatchTeamView::IsHost(engine::World& world) {
    const auto& seats = NetMatchTeamModule::roomSeats(world);
    return !HasSeats(seats) || seats->front().id == OwnID(world);
}

// Returns a reference into the static table. Any index outside it, such as -1 or 18, gives the
// entry at 0, so callers need no check of their own.
const std::string& MatchTeamView::MapName(int index) {
    const auto& names = MatchTeamSelectMapCell::mapNames;
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : names[0];
}

void MatchTeamView::Awake() {
    engine::World& world = entity().world();
    ViewHandle(world) = this;
    {
        // The home scene asks the room first when it opens.
        engine::WorldScope scope(world);
        // The check captures no view but looks it up when the home scene asks, so it does not
        // depend on this object still being there. It returns true when a held room was opened and
        // false when there is no view or no room.
        HomeSceneController::RegisterTeamRoomCheck([](HomeSceneController& home) {
            MatchTeamView* view = instance(home.entity().world());
            return view && view->BackToHomeSceneAndCheck();
        });
    }
    leave_.Bind(getOutRoomButton.get(), [this] { OnGetOutRoomButtonClick(); });
    selectTank_.Bind(getOutSelectTankShellButton.get(), [this] { OnGetOutSelectTankShellButtonClick(); });
    selectMap_.Bind(selectMapButton.get(), [this] { OnSelectMapButtonClick(); });
    dontAddAI_.Bind(dontAddAIButton.get(), [this] { OnDontAddAIButtonClick(); });
}

void MatchTeamView::Start() {
    AdvanceView::Start();
    Awake();
    // The event's argument is ignored: Refresh reads the module's seats itself, so every caller
    // draws from the same source.
    seats_ = NetMatchTeamModule::onUpdateRoomSeats(entity().world()).Subscribe([this](const auto&) { Refresh(); });
    Refresh();
}

void MatchTeamView::OnDestroy() { seats_.Reset(); }

// Refreshing on opening is needed because the room type can change without a seat event:
// GoToMatchTeamViewButton writes it just before it opens the view. The banner goes away here
// because the player is back in the room.
void MatchTeamView::PresentView(bool present) {
    if (present) {
        Refresh();
        if (BackToMatchTeamView* banner = BackToMatchTeamView::instance(entity().world())) banner->PresentView(false);
    }
    AdvanceView::PresentView(present);
}

void MatchTeamView::Refresh() {
    engine::World& world = entity().world();
    const auto& seats = NetMatchTeamModule::roomSeats(world);
    // Each widget is initialized, even those beyond the module's seats. With 6 widgets and 3
    // seats, widgets 3 to 5 get a default entry, which clears whoever was shown there before.
    for (size_t j = 0; j < uiRoomSeats.size(); ++j) {
        UIMatchTeamSeat* ui = uiRoomSeats[j].get();
        if (!ui) continue;
        ui->InitRoomSeatInfo(seats && j < seats->size() ? (*seats)[j] : MatchTeamSeatInfo{});
    }
    const bool custom = NetMatchTeamModule::roomType(world) == MatchTeamType::Customize;
    // Map and bot settings belong to custom rooms; for other types they are hidden and left
    // unrefreshed.
    Show(customModeSettingRoot, custom);
    if (custom) RefreshSettings();
}

// Guests see the same values as the host but without the button backgrounds, so their text is
// white where the host's is black.
void MatchTeamView::RefreshSettings() {
    engine::World& world = entity().world();
    const bool host = IsHost(world);
    const MatchTeamSetting& setting = NetMatchTeamModule::roomSetting(world);
    const engine::Color textColor = host ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
    ShowComponent(selectMapBg, host);
    ShowComponent(dontAddAIBg, host);
    if (engine::Text* t = dontAddAIText.get()) {
        t->SetText(setting.dontAddBot ? "不添加电脑" : "增加电脑");
        t->SetColor(textColor);
    }
    if (engine::Text* t = selectMapText.get()) {
        // The index comes from the host through the server: one no map has
        // shows (and plays) as the random entry.
        t->SetText(MapName(setting.pvpMapIndex));
        t->SetColor(textColor);
    }
}

// Tells the home scene whether the room was put on screen. Without a room the view stays as it is
// and only its seats are reset.
bool MatchTeamView::BackToHomeSceneAndCheck() {
    engine::World& world = entity().world();
    if (!HasRoom(world)) {
        // The default entry makes seat 0 show the lone player with the tank and shell selected
        // now, and empties the others.
        for (auto& seat : uiRoomSeats)
            if (UIMatchTeamSeat* ui = seat.get()) ui->InitRoomSeatInfo(MatchTeamSeatInfo{});
        return false;
    }
    Refresh();
    if (BaseViewControlCenter* center = viewControlCenter.get()) center->ShowTargetView(this, true);
    else PresentView(true);
    return true;
}

// Only asks to leave. Neither the seats nor the view change here, and without a room the click
// does nothing.
void MatchTeamView::OnGetOutRoomButtonClick() {
    engine::World& world = entity().world();
    if (!HasRoom(world)) return;
    if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world)) match->RequestLeftRoom();
}

void MatchTeamView::OnGetOutSelectTankShellButtonClick() {
    engine::World& world = entity().world();
    const auto& seats = NetMatchTeamModule::roomSeats(world);
    // Only a room with a valid first seat has others to tell: the player's state becomes choosing
    // a tank, and the banner offers the way back. Without one, the view just closes below.
    if (HasSeats(seats) && seats->front().id > 0) {
        if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world))
            match->RequestSetState(MatchTeamPlayerState::JoinedRoomConfig);
        if (BackToMatchTeamView* banner = BackToMatchTeamView::instance(world)) banner->PresentView(true);
        // The 3D center steps back only when the game selection is its current view; calling Back
        // for any other view would leave a screen this button has nothing to do with.
        if (BaseViewControlCenter* center3D = viewControlCenter3D.get())
            if (dynamic_cast<SelectGameView*>(center3D->currentView.get())) center3D->Back(false);
    }
    // Runs with or without a room, so the button closes the view in either case.
    if (BaseViewControlCenter* center = viewControlCenter.get()) center->Back(false);
    else PresentView(false);
}

void MatchTeamView::OnSelectMapButtonClick() {
    engine::World& world = entity().world();
    // Guests can see the chosen map but not open the list.
    if (!IsHost(world)) return;
    if (MatchTeamSelectMapView* maps = MatchTeamSelectMapView::instance(world)) maps->PresentView(true);
}

// Flips the bot choice. In a room the request carries both settings, so the map has to be sent
// along unchanged: map 3 with dontAddBot false goes out as {3, true}. The local setting is left
// alone in that case.
void MatchTeamView::OnDontAddAIButtonClick() {
    engine::World& world = entity().world();
    if (!IsHost(world)) return;
    MatchTeamSetting& setting = NetMatchTeamModule::roomSetting(world);
    if (HasRoom(world)) {
        if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world))
            match->RequestHostSetCustomTeamState({setting.pvpMapIndex, !setting.dontAddBot});
        return;
    }
    // Without a room there is no server state to wait for, so the shared setting is changed and
    // redrawn at once.
    setting.dontAddBot = !setting.dontAddBot;
    RefreshSettings();
}

// The counterpart of the bot toggle: in a room the new map goes out together with the present bot
// choice, otherwise it is stored directly. The host test is repeated here because a map cell
// reports its click without one.
void MatchTeamView::OnMapSelected(int mapIndex) {
    engine::World& world = entity().world();
    if (!IsHost(world)) return;
    MatchTeamSetting& setting = NetMatchTeamModule::roomSetting(world);
    if (HasRoom(world)) {
        if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world))
            match->RequestHostSetCustomTeamState({mapIndex, setting.dontAddBot});
        return;
    }
    // The map list reads this same setting, so its next refresh marks the new map.
    setting.pvpMapIndex = mapIndex;
    RefreshSettings();
}

// ---------------------------------------------------------------- ready toggle

void MatchTeamViewSetReadyOrNotButton::OnEnable() {
    // Listens only while enabled. The refresh that follows makes up for seat changes missed while
    // the button was disabled.
    seats_ = NetMatchTeamModule::onUpdateRoomSeats(entity().world()).Subscribe([this](const auto&) { Refresh(); });
    Refresh();
}

void MatchTeamViewSetReadyOrNotButton::OnDisable() { seats_.Reset(); }

// Takes readiness from the player's own seat, not from the last click. If the room has no seat
// with the player's id, setReady keeps its previous value; without a room it is false.
void MatchTeamViewSetReadyOrNotButton::Refresh() {
    engine::World& world = entity().world();
    const auto& seats = NetMatchTeamModule::roomSeats(world);
    if (!HasSeats(seats) || seats->front().id <= 0) {
        setReady = false;
    } else {
        const int32_t own = OwnID(world);
        for (const MatchTeamSeatInfo& seat : *seats) {
            if (seat.id != own) continue;
            // Matching and InGame count as ready because they come after it, so the button keeps
            // offering to cancel.
            setReady = seat.state == MatchTeamPlayerState::JoinedRoomReady ||
                       seat.state == MatchTeamPlayerState::Matching || seat.state == MatchTeamPlayerState::InGame;
            break;
        }
    }
    if (engine::Text* t = buttonText.get()) t->SetText(setReady ? "取消准备" : "准备就绪");
}

// Becoming ready needs a MatchCount above 1, but taking it back does not. If a ready player's team
// shrinks to 1, the second half of the test still lets them cancel. setReady is not flipped here;
// Refresh sets it from the next seats.
void MatchTeamViewSetReadyOrNotButton::OnClick() {
    engine::World& world = entity().world();
    if (NetMatchTeamModule::MatchCount(world) > 1 || setReady) {
        if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world))
            match->RequestSetState(setReady ? MatchTeamPlayerState::JoinedRoom : MatchTeamPlayerState::JoinedRoomReady);
        return;
    }
    // Reached only by a player who is not ready and whose MatchCount is 1 or less.
    AlertView::ShowAlertView(kAloneAlert);
}

// ---------------------------------------------------------------- banner

BackToMatchTeamView* BackToMatchTeamView::instance(engine::World& world) { return BannerHandle(world).get(); }

void BackToMatchTeamView::Awake() {
    BannerHandle(entity().world()) = this;
    back_.Bind(backButton.get(), [this] { OnBackToMatchTeamViewButtonClick(); });
}

void BackToMatchTeamView::Start() {
    BaseView::Start();
    Awake();
    // Takes the banner down once the room is gone, since it would lead nowhere. It does not show
    // the banner when a room appears; leaving the room view for the tank choice does that.
    seats_ = NetMatchTeamModule::onUpdateRoomSeats(entity().world()).Subscribe([this](const auto& seats) {
        if (!HasSeats(seats)) PresentView(false);
    });
}

void BackToMatchTeamView::OnDestroy() { seats_.Reset(); }

// Returns to the room and then reports the state and the chosen tank and shell. The seats are
// first drawn from what the module already holds, so a new tank shows once updated seats arrive.
void BackToMatchTeamView::OnBackToMatchTeamViewButtonClick() {
    engine::World& world = entity().world();
    PresentView(false);
    if (MatchTeamView* view = MatchTeamView::instance(world)) {
        // Takes the same way in as the home scene check: through the control center if there is
        // one, so that Back works later.
        if (BaseViewControlCenter* center = view->viewControlCenter.get()) center->ShowTargetView(view, true);
        else view->PresentView(true);
    }
    if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(world)) match->RequestSetStateAndSetTankShell();
}

// ---------------------------------------------------------------- opening

void GoToMatchTeamViewButton::GoToView() {
    engine::World& world = entity().world();
    // The button acts only on a room view; with any other target, or none, it does nothing.
    if (!dynamic_cast<MatchTeamView*>(targetView.get())) return;
    // A custom room needs the permission, and a team room needs none. A missing permission or any
    // other type ends the click without a message.
    if (teamType == MatchTeamType::Customize) {
        if (!NetMatchTeamModule::HasCustomTeamPermission(world)) return;
    } else if (teamType != MatchTeamType::Team) {
        return;
    }
    // A held room keeps its type.
    if (!MatchTeamView::HasRoom(world)) NetMatchTeamModule::roomType(world) = teamType;
    // Must come after the type is written, because the room view reads it when it refreshes on
    // opening.
    GoToViewButton::GoToView();
}

// Registers the handles and the button's team type. A seat's id and the ready flag are left out
// because refreshing sets them.
void RegisterMatchTeamViewTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UIMatchTeamSeat>("UIMatchTeamSeat")
        .Field("bg", &UIMatchTeamSeat::bg)
        .Field("inviteIcon", &UIMatchTeamSeat::inviteIcon)
        .Field("selfFlag", &UIMatchTeamSeat::selfFlag)
        .Field("roomOwnerRoot", &UIMatchTeamSeat::roomOwnerRoot)
        .Field("nickName", &UIMatchTeamSeat::nickName)
        .Field("readyState", &UIMatchTeamSeat::readyState)
        .Field("selectedTankText", &UIMatchTeamSeat::selectedTankText)
        .Field("selectedWeaponText", &UIMatchTeamSeat::selectedWeaponText)
        .Field("kickOutButton", &UIMatchTeamSeat::kickOutButton)
        .Field("inviteButton", &UIMatchTeamSeat::inviteButton);
    // viewControlCenter may stay empty, in which case the view is presented and hidden directly.
    // viewControlCenter3D is used only to step back from the game selection.
    AdvanceView::RegisterType<MatchTeamView>("MatchTeamView")
        .Field("uiRoomSeats", &MatchTeamView::uiRoomSeats)
        .Field("customModeSettingRoot", &MatchTeamView::customModeSettingRoot)
        .Field("selectMapBg", &MatchTeamView::selectMapBg)
        .Field("dontAddAIBg", &MatchTeamView::dontAddAIBg)
        .Field("selectMapText", &MatchTeamView::selectMapText)
        .Field("dontAddAIText", &MatchTeamView::dontAddAIText)
        .Field("viewControlCenter", &MatchTeamView::viewControlCenter)
        .Field("viewControlCenter3D", &MatchTeamView::viewControlCenter3D)
        .Field("getOutRoomButton", &MatchTeamView::getOutRoomButton)
        .Field("getOutSelectTankShellButton", &MatchTeamView::getOutSelectTankShellButton)
        .Field("selectMapButton", &MatchTeamView::selectMapButton)
        .Field("dontAddAIButton", &MatchTeamView::dontAddAIButton);
    ComponentRegistry::Register<MatchTeamViewSetReadyOrNotButton>("MatchTeamViewSetReadyOrNotButton")
        .Field("buttonText", &MatchTeamViewSetReadyOrNotButton::buttonText);
    BaseView::RegisterType<BackToMatchTeamView>("BackToMatchTeamView")
        .Field("backButton", &BackToMatchTeamView::backButton);
    GoToViewButton::RegisterType<GoToMatchTeamViewButton>("GoToMatchTeamViewButton")
        .Field("teamType", &GoToMatchTeamViewButton::teamType);
}

}  // namespace game
