/*
 * Presents the outcome of an online battle with a row for each player that has a cell. The
 * subscription made in Awake receives the result, runs Init to fill the texts, the rows and the
 * bonus view, then PresentView to open the view and start the delay before the continue button.
 * Init also sets isTeamMode, which the later close reads, so it has to come first. Continuing
 * closes the rows and opens the bonus view. Within a row, adding a friend and reporting each hide
 * their own button once done.
 */
#include "lobby/battle/PVPResultViewController.h"

#include "account/modules/NetFriendsModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SceneInstance.h"
#include "lobby/battle/GameBonusViewController.h"
#include "lobby/battle/GameReportViewController.h"
#include "lobby/battle/PlayerText.h"
#include "match/game/NetGameController.h"
#include "presentation/audio/AudioController.h"
#include "vocab/TankType.h"

namespace game {

// ---------------------------------------------------------------- a row

void GameResultUICell::Awake() {
    TController::Awake();
    if (engine::Entity* e = addFriendButton.get())
        friendClick_.Bind(e->GetComponent<engine::Button>(), [this] { OnAddFriendButtonClick(); });
    if (engine::Entity* e = reportHangUpButton.get())
        reportClick_.Bind(e->GetComponent<engine::Button>(), [this] { OnReportButtonClick(); });
}

// The search runs once, on first use. A flag records it rather than an empty list, so a row
// without tweens is not searched again; tweens added below the row afterwards are not picked up.
std::vector<engine::Handle<TBase>>& GameResultUICell::Tweens() {
    if (!tbasesFound_) {
        tbasesFound_ = true;
        for (TBase* t : entity().GetComponentsInChildren<TBase>(true)) tbases_.emplace_back(t);
    }
    return tbases_;
}

void GameResultUICell::InitAndStart(const NetSimplePVPReport& report, bool teamMode) {
    engine::World& world = entity().world();
    id = report.id;
    nicknameShown = report.nickname;
    // Picks the rows whose background becomes transparent: the middle one of each team's three in
    // team mode, the odd ones otherwise, so the stripes alternate within each team.
    const bool seeThrough = teamMode ? (cellIndex == 1 || cellIndex == 4) : (cellIndex % 2 == 1);
    if (engine::Image* image = bg.get(); image && seeThrough) {
        engine::Color c = image->color();
        c.a = 0;
        image->SetColor(c);
    }
    // A peer's nickname is plain text: markup in it is shown, never obeyed.
    if (engine::Text* t = nickName.get()) {
        t->SetSupportRichText(false);
        t->SetText(report.nickname);
    }
    if (engine::Text* t = tankType.get())
        t->SetText(Localization::Get(TankTypeName(static_cast<TankType>(report.tank_type))));
    if (engine::Text* t = score.get()) t->SetText(std::to_string(report.score));
    isLocalPlayer = report.id == PlayerData::In(world).GetInt("id");
    if (engine::Image* line = selfLine.get()) line->SetEnabled(isLocalPlayer);
    if (engine::Entity* mvp = mvpSymbol.get()) mvp->SetActive(report.mvp);

    // Both ends of the slide take the row's current height, so it moves only sideways, from
    // kSlideFromX to 0. They are set before the tweens start further down, which would otherwise
    // begin with the old ends.
    if (TUIPosition* slide = tuiPosition.get()) {
        float y = 0;
        if (auto* rect = GetComponent<engine::RectTransform>()) y = rect->anchoredPosition().y;
        slide->from = engine::Vector2{kSlideFromX, y};
        slide->to = engine::Vector2{0, y};
    }
    // The stagger restarts for the second team: cellIndex 4 gives 1 in team mode, so the row waits
    // one delayInterval, and stays 4 outside it, so the row waits four.
    const int inGroup = teamMode && cellIndex >= 3 ? cellIndex - 3 : cellIndex;
    entity().SetActive(true);
    for (const auto& t : Tweens())
        if (TBase* tween = t.get()) {
            // Delay and starting point are set before Play, so a row that is used again begins its
            // entrance from the start.
            tween->delay = delayInterval * static_cast<float>(inGroup);
            tween->SetPercent(0);
            tween->Play(true);
        }

    // Both buttons are meant for players who are neither the local one nor already a friend.
    // Setting them either way also undoes a hide left from an earlier use of the row.
    const bool stranger = !isLocalPlayer && !NetFriendsModule::HasFriend(world, report.id);
    if (engine::Entity* b = addFriendButton.get()) b->SetActive(stranger);
    if (engine::Entity* b = reportHangUpButton.get()) b->SetActive(stranger);
}

void GameResultUICell::Close() {
    for (const auto& t : Tweens())
        if (TBase* tween = t.get()) tween->Play(false);
}

void GameResultUICell::OnAddFriendButtonClick() {
    // The answer may come after the row is destroyed, so the lambda reaches the row through a
    // handle and tests it first.
    const engine::Handle<GameResultUICell> self(this);
    AlertView::ShowQueryView("请求添加 " + PlainPlayerText(nicknameShown) + " 为好友？",
                             ViewCallback<bool>(this, [self](bool confirmed) {
                                 if (!confirmed || !self) return;
                                 if (NetFriendsModule* friends = NetFriendsModule::Singleton(self->entity().world()))
                                     friends->RequestAddFriend(self->id);
                                 // Hidden as soon as the player confirms, so the question is not
                                 // asked again from this row until InitAndStart sets the button
                                 // anew.
                                 if (engine::Entity* b = self->addFriendButton.get()) b->SetActive(false);
                             }));
}

// Without a report view in the scene the click does nothing. The button goes only when the
// callback brings true, so a cancelled report can be started again.
void GameResultUICell::OnReportButtonClick() {
    GameReportViewController* report = GameReportViewController::instance();
    if (!report) return;
    const engine::Handle<GameResultUICell> self(this);
    report->PresentViewWithPlayerID(nicknameShown, id, [self](bool reported) {
        if (!reported || !self) return;
        if (engine::Entity* b = self->reportHangUpButton.get()) b->SetActive(false);
    });
}

// ---------------------------------------------------------------- the view

PVPResultViewController* PVPResultViewController::instance() { return SceneInstance<PVPResultViewController>::Get(); }

// Returned by reference: Init assigns through it and PresentView reads the same value when it
// closes.
bool& PVPResultViewController::isTeamMode() { return engine::WorldLocal<bool, struct PVPResultTeamModeTag>::Current(); }

void PVPResultViewController::Awake() {
    SceneInstance<PVPResultViewController>::Set(*this);
    continueClick_.Bind(continueButtonClick.get(), [this] { OnContinueButtonClick(); });
    // The lambda holds a raw this, so the subscription must not outlive the view; OnDestroy drops
    // it.
    resultSub_ = NetGameController::onShowGameResult().Subscribe(
        [this](GamePlayModeType mode, int a, int b, const std::vector<NetSimplePVPReport>& rows) {
            Init(mode, a, b, rows);
            PresentView(true);
        });
}

void PVPResultViewController::OnDestroy() { resultSub_ = {}; }

// A row past the end of cells and an empty handle both come back as null, so callers need one
// check.
GameResultUICell* PVPResultViewController::Cell(size_t row) const {
    return row < cells.size() ? cells[row].get() : nullptr;
}

void PVPResultViewController::Init(GamePlayModeType gameMode, int teamAScore, int teamBScore,
                                   const std::vector<NetSimplePVPReport>& reports) {
    const int localId = PlayerData::In(entity().world()).GetInt("id");
    // Stops at the local player's own report, which alone supplies the headline, the sound and the
    // bonus view. When it is absent those are left as they were, while the rows below are still
    // filled.
    for (const NetSimplePVPReport& report : reports) {
        if (report.id != localId) continue;
        if (engine::Text* t = playerNameText.get()) {
            t->SetSupportRichText(false);
            t->SetText(report.nickname);
        }
        // The sign of the result decides: 1 is a victory, 0 a draw, -1 a defeat. The sound knows
        // two cases, so a draw passes false just as a defeat does.
        const char* outcome = report.result > 0 ? "Victory" : report.result == 0 ? "Draw" : "Defeated";
        if (engine::Text* t = winFailedText.get()) t->SetText(Localization::Get(outcome));
        AudioController::PlayWinOrFailed(report.result > 0);
        if (GameBonusViewController* bonus = GameBonusViewController::instance()) bonus->Init(report);
        break;
    }

    const bool teams = gameMode == GamePlayModeType::TeamFight || gameMode == GamePlayModeType::Occupied;
    isTeamMode() = teams;
    // Outside the team modes the rows follow the order of the reports, and reports beyond the last
    // cell are not shown.
    if (!teams) {
        if (engine::RectTransform* r = bRoot.get()) r->SetAnchoredPosition({0, 0});
        for (size_t i = 0; i < reports.size(); ++i)
            if (GameResultUICell* cell = Cell(i)) cell->InitAndStart(reports[i], false);
        return;
    }
    if (engine::Text* t = teamAScoreTxt.get()) t->SetText(std::to_string(teamAScore));
    if (engine::Text* t = teamBScoreTxt.get()) t->SetText(std::to_string(teamBScore));
    if (BaseView* captions = abTeamTextView.get()) captions->PresentView(true);
    if (engine::RectTransform* r = bRoot.get()) r->SetAnchoredPosition({0, -90});
    // Three rows a team: the most a six-player battle holds.
    size_t a = 0, b = 3;
    // Two cursors fill the halves: a runs over rows 0 to 2 for team_id 1, b over rows 3 to 5 for
    // other ids. Team ids 1, 2, 1 land in rows 0, 3, 1, and a fourth player of a team is skipped.
    // The cursor advances even where a cell is missing, so later players keep their places.
    for (const NetSimplePVPReport& report : reports) {
        size_t& row = report.team_id == 1 ? a : b;
        const size_t end = report.team_id == 1 ? 3 : 6;
        if (row >= end) continue;
        if (GameResultUICell* cell = Cell(row)) cell->InitAndStart(report, true);
        ++row;
    }
}

void PVPResultViewController::PresentView(bool present) {
    BaseView::PresentView(present);
    if (present) {
        if (engine::Text* t = playerNameText.get())
            if (auto* tween = t->GetComponent<TController>()) tween->Play(true);
        // A delay still running from an earlier opening is stopped first, so no more than one can
        // bring up the button.
        if (continueRoutine_) StopCoroutine(continueRoutine_);
        continueRoutine_ = StartCoroutine(ShowContinueLater());
        return;
    }
    // Closing before the delay has passed has to stop it, or the continue button would appear
    // after the view was closed.
    if (continueRoutine_) StopCoroutine(continueRoutine_);
    continueRoutine_ = {};
    // Inactive rows are passed over, since they have no entrance to take back.
    for (const auto& c : cells)
        if (GameResultUICell* cell = c.get(); cell && cell->entity().activeSelf()) cell->Close();
    // Init opens the captions for team battles only, so they are closed only then.
    if (isTeamMode())
        if (BaseView* captions = abTeamTextView.get()) captions->PresentView(false);
    if (TController* button = continueButton.get()) button->Play(false);
}

engine::Routine PVPResultViewController::ShowContinueLater() {
    // Real time: the battle may have slowed time at its end.
    co_await engine::WaitForSecondsRealtime{kContinueDelay};
    // Cleared on completion, so a later PresentView does not try to stop a routine that has
    // already ended.
    continueRoutine_ = {};
    if (TController* button = continueButton.get()) button->Play(true);
}

void PVPResultViewController::OnContinueButtonClick() {
    PresentView(false);
    if (GameBonusViewController* bonus = GameBonusViewController::instance()) bonus->PresentView(true);
}

// The strings name the template's fields. cellIndex comes from there as well and has to match the
// row's position in cells, because Init chooses rows by position while the stripes and delays are
// computed from cellIndex.
void RegisterPVPResultViewControllerTypes() {
    TController::RegisterType<GameResultUICell>("GameResultUICell")
        .Field("cellIndex", &GameResultUICell::cellIndex)
        .Field("bg", &GameResultUICell::bg)
        .Field("nickName", &GameResultUICell::nickName)
        .Field("tankType", &GameResultUICell::tankType)
        .Field("score", &GameResultUICell::score)
        .Field("mvpSymbol", &GameResultUICell::mvpSymbol)
        .Field("selfLine", &GameResultUICell::selfLine)
        .Field("tuiPosition", &GameResultUICell::tuiPosition)
        .Field("addFriendButton", &GameResultUICell::addFriendButton)
        .Field("reportHangUpButton", &GameResultUICell::reportHangUpButton)
        .Field("delayInterval", &GameResultUICell::delayInterval);
    BaseView::RegisterType<PVPResultViewController>("PVPResultViewController")
        .Field("playerNameText", &PVPResultViewController::playerNameText)
        .Field("winFailedText", &PVPResultViewController::winFailedText)
        .Field("teamAScoreTxt", &PVPResultViewController::teamAScoreTxt)
        .Field("teamBScoreTxt", &PVPResultViewController::teamBScoreTxt)
        .Field("bRoot", &PVPResultViewController::bRoot)
        .Field("abTeamTextView", &PVPResultViewController::abTeamTextView)
        .Field("cells", &PVPResultViewController::cells)
        .Field("continueButton", &PVPResultViewController::continueButton)
        .Field("continueButtonClick", &PVPResultViewController::continueButtonClick);
}

}  // namespace game
