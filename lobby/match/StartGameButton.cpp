/*
 * Starts games from the lobby. The online start is the long path: a click, a notice the first
 * time, a black screen, the match request, and then either a server address or a time-out. A flag
 * kept per world and tied to the active scene spans that path and blocks a second start from
 * another start button too. The time-out coroutine's handle doubles as the sign that this button
 * still waits for a reply. The quick buttons feed releases and drops into the same OnClick.
 */
#include "lobby/match/StartGameButton.h"

#include "account/modules/NetMatchTeamModule.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/AlertView.h"
#include "match/network/NetTemplatesController.h"
#include "match/network/TankNetWorkManager.h"

namespace game {
namespace {

// The pending start belongs to the scene it was pressed in: once another
// scene has loaded (the battle, or home again after it) nothing is pending.
struct PendingStart {
    bool pending = false;
    int sceneHandle = 0;
};
PendingStart& Pending(engine::World& world) { return engine::WorldLocal<PendingStart>::In(world); }

void SetPending(engine::World& world, bool pending) {
    PendingStart& p = Pending(world);
    p.pending = pending;
    p.sceneHandle = pending ? engine::SceneManager::GetActiveScene().handle : 0;
}

}  // namespace

bool StartGameButton::StartPending(engine::World& world) {
    const PendingStart& p = Pending(world);
    // Comparing handles lets a start lapse by itself: pressed in a scene with handle 4, it no
    // longer counts once the active scene has handle 5, though nobody cleared the flag.
    return p.pending && p.sceneHandle == engine::SceneManager::GetActiveScene().handle;
}

void StartGameButton::Awake() {
    click_.Bind(GetComponent<engine::Button>(), [this] { OnClick(); });
}

void StartGameButton::Start() {
    Awake();  // a button added after waking
    ipAndPortSub_ =
        NetMatchTeamModule::onReceiveIPAndPort(entity().world()).Subscribe([this] { OnReceiveIPAndPort(); });
}

// The handler captures this, so the subscription has to end with the button.
void StartGameButton::OnDestroy() { ipAndPortSub_ = {}; }

void StartGameButton::OnClick() {
    engine::World& world = entity().world();
    const NetTemplatesController* templates = NetTemplatesController::instance();
    if (!templates || !templates->AllRegistered()) AlertView::ShowAlertView(kTemplatesLoading);
    switch (startType) {
        case StartType::TestLocalHost:
            BlackImageController::ShowBlackImage(true, [] {
                // The manager is looked up when the callback runs, not at the click, and may be
                // missing.
                if (TankNetWorkManager* manager = TankNetWorkManager::SharedManager()) manager->ApiStartHost();
            });
            break;
        case StartType::OnlineGame:
            if (StartPending(world)) {
                if (const auto& log = DLogDetail()) log->L("联机对战正在启动，忽略重复的点击");
                return;
            }
            // True means the notice has already been shown, so only the first online start takes
            // the path below.
            if (LocalDBCtrl::GetBool(SHOW_PVP_INTRO)) {
                StartPVPGame();
                return;
            }
            // Stored before the alert is answered, so the notice does not come up again even if
            // the player never answers it.
            LocalDBCtrl::SetBool(SHOW_PVP_INTRO, true);
            SetPending(world, true);  // the notice is part of this start
            // The callback ignores its bool, so the match starts whatever value the alert reports.
            AlertView::ShowAlertView(kConductNotice, {this, [this](bool) { StartPVPGame(); }});
            break;
        case StartType::TeachStandAlone: TankBaseSceneController::GoToStandAloneScene("Game_SA_E1_0"); break;
    }
}

void StartGameButton::StartPVPGame() {
    engine::World& world = entity().world();
    // Needed for starts that skip the notice; after the notice it only sets the same flag again.
    SetPending(world, true);
    // The button may be destroyed before the callback runs, so it is reached through a handle.
    BlackImageController::ShowBlackImage(true, [handle = engine::Handle<StartGameButton>(this)] {
        StartGameButton* self = handle.get();
        if (!self) return;
        if (NetMatchTeamModule* module = NetMatchTeamModule::Singleton(self->entity().world())) module->RequestMatch();
        // A timer left from an earlier start would give up the new match too soon, so it is
        // stopped before the next one is stored.
        self->StopCoroutine(self->invokeShowCancelButton);
        self->invokeShowCancelButton = self->StartCoroutine(self->GiveUpAfter(kGiveUpSeconds));
    });
}

engine::Routine StartGameButton::GiveUpAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Cleared first, so that a reply arriving from now on finds no waiting button and is ignored.
    invokeShowCancelButton = {};
    engine::World& world = entity().world();
    NetMatchTeamModule::GiveUpMatch(world);
    // Frees the start buttons again; without it, clicks in this scene would still be ignored as
    // repeats.
    SetPending(world, false);
    AlertView::ShowAlertViewByLocalizeKey("Alt_Failed");
    BlackImageController::ShowBlackImage(false, nullptr);
}

void StartGameButton::OnReceiveIPAndPort() {
    // The event is shared by the world, so a reply also reaches buttons that started nothing; an
    // empty handle marks those.
    if (!invokeShowCancelButton) return;
    // Without this the timer would run on and give up a match that has already been answered.
    StopCoroutine(invokeShowCancelButton);
    invokeShowCancelButton = {};
    // The reply settles this start, unless it goes on into the battle; the
    // module reports that once the reply is handled, so look after it.
    engine::World& world = entity().world();
    Invoke(
        [&world] {
            // If the battle client has started, the flag stays set and lapses with the scene
            // change; otherwise it is cleared and the player can try again.
            if (!NetMatchTeamModule::BattleClientStarted(world)) SetPending(world, false);
        },
        0.0f);
}

// Release and drop both count as a click. If one gesture delivers both, the pending check in
// OnClick ignores the second for an online start.
void QuickStartGameButton::OnPointerUp(engine::PointerEventData&) { OnClick(); }
void QuickStartGameButton::OnDrop(engine::PointerEventData&) { OnClick(); }

void QuickButton::OnPointerUp(engine::PointerEventData&) {
    // Acts for another button, whose own start type applies; without one the release does nothing.
    if (StartGameButton* button = startGameButton.get()) button->OnClick();
}
void QuickButton::OnDrop(engine::PointerEventData&) {
    if (StartGameButton* button = startGameButton.get()) button->OnClick();
}

// A release or drop on the background starts nothing and only hides this entity.
void QuickButtonBG::OnPointerUp(engine::PointerEventData&) { entity().SetActive(false); }
void QuickButtonBG::OnDrop(engine::PointerEventData&) { entity().SetActive(false); }

void RegisterStartGameButtonTypes() {
    using engine::ComponentRegistry;
    StartGameButton::RegisterType<StartGameButton>("StartGameButton");
    StartGameButton::RegisterType<QuickStartGameButton>("QuickStartGameButton");
    ComponentRegistry::Register<QuickButton>("QuickButton").Field("startGameButton", &QuickButton::startGameButton);
    ComponentRegistry::Register<QuickButtonBG>("QuickButtonBG");
}

}  // namespace game
