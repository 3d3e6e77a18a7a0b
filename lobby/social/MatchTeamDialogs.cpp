/*
 * Runs three dialogs around a team room: the answer to a host's invitation, the friend picker and
 * the map list. The picker and the map list store themselves in a per-world handle on Awake, and
 * other code reaches them through instance(), which must be tested for null. Accepting an
 * invitation only sends a request; the room view opens when the join result arrives in a second
 * event. A map choice goes from the clicked cell to MatchTeamView::OnMapSelected, which decides
 * how it takes effect.
 */
#include "lobby/social/MatchTeamDialogs.h"

#include <algorithm>

#include "account/modules/NetMatchTeamModule.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/tools/TTool.h"
#include "lobby/social/MatchTeamView.h"

namespace game {
namespace {

// Returned by reference, so that Awake can store the view in the same per-world slot that
// instance() reads.
engine::Handle<MatchTeamInviteFriendView>& PickerHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<MatchTeamInviteFriendView>>::In(world);
}
engine::Handle<MatchTeamSelectMapView>& MapViewHandle(engine::World& world) {
    return engine::WorldLocal<engine::Handle<MatchTeamSelectMapView>>::In(world);
}

// Goes through the view's control center where it has one, because leaving the room later calls
// Back on that center. A view without a center is presented directly.
void OpenRoomView(engine::World& world) {
    MatchTeamView* view = MatchTeamView::instance(world);
    if (!view) return;
    if (BaseViewControlCenter* center = view->viewControlCenter.get()) center->ShowTargetView(view, true);
    else view->PresentView(true);
}

}  // namespace

// ---------------------------------------------------------------- invitation

void MatchTeamConfirmInviteView::Awake() {
    confirm_.Bind(confirmButton.get(), [this] { OnConfirmButtonClick(); });
    cancel_.Bind(cancelButton.get(), [this] { OnCancelButtonClick(); });
}

void MatchTeamConfirmInviteView::Start() {
    BaseView::Start();
    Awake();
    engine::World& world = entity().world();
    // An invitation that arrives while another shows replaces its text and id; unlike friend
    // requests, invitations are not queued here.
    invite_ = NetMatchTeamModule::onInviteByHostCB(world).Subscribe([this](int hostID, const std::string& nickname) {
        if (engine::Text* t = contentText.get()) {
            // The host's nickname is the host's own text.
            t->SetSupportRichText(false);
            t->SetText(nickname + "：邀请组队比赛");
        }
        friendID = hostID;
        PresentView(true);
    });
    // The room opens here and not on the confirm click, since the join can still fail. Every code
    // but Success is reported as an error and leaves the room view alone.
    joined_ = NetMatchTeamModule::onReceiveConfirmJoinRoomCB(world).Subscribe([this](MatchErrorCode code) {
        if (code == MatchErrorCode::Success) OpenRoomView(entity().world());
        else NetMatchTeamModule::ShowMatchError(code);
    });
}

void MatchTeamConfirmInviteView::OnDestroy() {
    invite_.Reset();
    joined_.Reset();
}

// The dialog closes without waiting for the result, which the joined_ subscription handles even
// while the view is hidden.
void MatchTeamConfirmInviteView::OnConfirmButtonClick() {
    if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(entity().world()))
        match->RequestFriendConfirmJoinRoom();
    PresentView(false);
}

void MatchTeamConfirmInviteView::OnCancelButtonClick() {
    if (NetMatchTeamModule* match = NetMatchTeamModule::Singleton(entity().world()))
        match->RequestFriendRefuseJoinRoom();
    PresentView(false);
}

// ---------------------------------------------------------------- friend picker

MatchTeamInviteFriendView* MatchTeamInviteFriendView::instance(engine::World& world) {
    return PickerHandle(world).get();
}

void MatchTeamInviteFriendView::Awake() {
    // From here on a seat's invite button can find the picker. A later picker in the same world
    // would take over the slot.
    PickerHandle(entity().world()) = this;
    close_.Bind(closeButton.get(), [this] { CloseView(); });
}

void MatchTeamInviteFriendView::CloseView() { PresentView(false); }

// ---------------------------------------------------------------- maps

const std::array<std::string, 18> MatchTeamSelectMapCell::mapNames = {
    "随机地图",         "1碎石山谷:占点",   "2工业集装箱：团战",  "3废墟荒漠：占点",  "4石板反射镜：占点",
    "5山谷跳板：占点",  "6隐蔽树林：团战",  "7积木空间：占点",    "8月球空间：团战",  "9积木空间：个人",
    "10工业力场：团战", "11月球据点：占点", "12积木金字塔：个人", "13绿地山坡：团战", "14工业管道：团战",
    "15构建工坊：团战", "16构建工坊：占点", "17构建工坊：个人"};

void MatchTeamSelectMapCell::Awake() {
    // A cell copied from the model keeps no references: its parts are its own.
    if (!text) text = GetComponentInChildren<engine::Text>(true);
    // As with the text, a background set beforehand is kept and only an empty handle is filled.
    if (!bg) bg = GetComponent<engine::Image>();
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

// Stores the index that OnClick will report, so a cell must be initialized before its click means
// the right map. Grey marks a map that is not the current one; it can still be chosen.
void MatchTeamSelectMapCell::Init(int mapIndex, bool current) {
    Awake();
    index = mapIndex;
    if (engine::Text* t = text.get()) {
        t->SetText(MatchTeamView::MapName(mapIndex));
        t->SetColor(current ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1});
    }
}

// The choice is handed over before the list closes. The two views are looked up separately, so a
// missing room view still lets the list close.
void MatchTeamSelectMapCell::OnClick() {
    engine::World& world = entity().world();
    if (MatchTeamView* view = MatchTeamView::instance(world)) view->OnMapSelected(index);
    if (MatchTeamSelectMapView* maps = MatchTeamSelectMapView::instance(world)) maps->PresentView(false);
}

MatchTeamSelectMapView* MatchTeamSelectMapView::instance(engine::World& world) { return MapViewHandle(world).get(); }

// The added one is the random entry at index 0. With 11 online scenes there are 12 cells, indices
// 0 to 11; with 20 scenes the 21 wanted are cut to the 18 names.
int MatchTeamSelectMapView::MapCount() {
    const int wanted = static_cast<int>(TankBaseSceneController::OnlineScenes().size()) + 1;
    return std::min(wanted, static_cast<int>(MatchTeamSelectMapCell::mapNames.size()));
}

void MatchTeamSelectMapView::Awake() {
    MapViewHandle(entity().world()) = this;
    bg_.Bind(bgButton.get(), [this] { OnBGClick(); });
}

void MatchTeamSelectMapView::PresentView(bool present) {
    // Refreshing first means the list already marks the current map when it appears. It runs on
    // hiding as well, where it only redraws the cells.
    Refresh();
    BaseView::PresentView(present);
}

// A cell's place is its map index, so the order of the cells must follow mapNames. A current index
// outside the list marks no cell.
void MatchTeamSelectMapView::Refresh() {
    const int count = MapCount();
    TTool::RegularList(cells, count);
    const int current = NetMatchTeamModule::roomSetting(entity().world()).pvpMapIndex;
    for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i)
        if (MatchTeamSelectMapCell* cell = cells[static_cast<size_t>(i)].get()) cell->Init(i, i == current);
}

// Closes without a choice, so the room setting stays as it was.
void MatchTeamSelectMapView::OnBGClick() { PresentView(false); }

// The cell's index is not registered, because Init sets it on each refresh.
void RegisterMatchTeamDialogsTypes() {
    using engine::ComponentRegistry;
    BaseView::RegisterType<MatchTeamConfirmInviteView>("MatchTeamConfirmInviteView")
        .Field("contentText", &MatchTeamConfirmInviteView::contentText)
        .Field("confirmButton", &MatchTeamConfirmInviteView::confirmButton)
        .Field("cancelButton", &MatchTeamConfirmInviteView::cancelButton);
    BaseView::RegisterType<MatchTeamInviteFriendView>("MatchTeamInviteFriendView")
        .Field("closeButton", &MatchTeamInviteFriendView::closeButton);
    ComponentRegistry::Register<MatchTeamSelectMapCell>("MatchTeamSelectMapCell")
        .Field("bg", &MatchTeamSelectMapCell::bg)
        .Field("text", &MatchTeamSelectMapCell::text);
    BaseView::RegisterType<MatchTeamSelectMapView>("MatchTeamSelectMapView")
        .Field("cells", &MatchTeamSelectMapView::cells)
        .Field("bgButton", &MatchTeamSelectMapView::bgButton);
}

}  // namespace game
