#pragma once
// The online battle's result view: one row per player (two team columns in
// the team modes, one list otherwise), the local player's outcome, the MVP
// mark, and add-friend and report buttons on the rows of strangers. Its
// continue button shows 4 s of real time after it opens and leads to the
// bonus view. It opens when the game controller raises the result.
#include <string>
#include <vector>

#include "combat/net/NetSimplePVPReport.h"
#include "data/tables/GamePlayModeType.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"
#include "framework/ui/TController.h"
#include "framework/ui/TUIPosition.h"

namespace engine {
class RectTransform;
}

namespace game {

// One player's row of the result view.
class GameResultUICell : public TController {
public:
    // template data
    int cellIndex = 0;  // its row, 0 to 5
    engine::Handle<engine::Image> bg;
    engine::Handle<engine::Text> nickName;
    engine::Handle<engine::Text> tankType;
    engine::Handle<engine::Text> score;
    engine::Handle<engine::Entity> mvpSymbol;
    engine::Handle<engine::Image> selfLine;
    engine::Handle<TUIPosition> tuiPosition;
    engine::Handle<engine::Entity> addFriendButton;
    engine::Handle<engine::Entity> reportHangUpButton;
    float delayInterval = 0.2f;  // seconds between two rows of a team sliding in

    // run-time
    bool isLocalPlayer = false;
    int id = 0;
    std::string nicknameShown;  // the report's nickname, as received

    // Fills the row from one player's report and slides it in; `teamMode`
    // picks which rows are see-through.
    void InitAndStart(const NetSimplePVPReport& report, bool teamMode);
    // Slides the row out.
    void Close();

    // bound to buttons
    void OnAddFriendButtonClick();
    void OnReportButtonClick();

    void Awake() override;

    static constexpr float kSlideFromX = 500;

private:
    std::vector<engine::Handle<TBase>>& Tweens();
    std::vector<engine::Handle<TBase>> tbases_;
    bool tbasesFound_ = false;
    ClickBinding friendClick_, reportClick_;
};

class PVPResultViewController : public BaseView {
public:
    static PVPResultViewController* instance();
    static bool& isTeamMode();  // of the current world

    static constexpr float kContinueDelay = 4.0f;  // real seconds after the view opens

    // template data
    engine::Handle<engine::Text> playerNameText;
    engine::Handle<engine::Text> winFailedText;
    engine::Handle<engine::Text> teamAScoreTxt;
    engine::Handle<engine::Text> teamBScoreTxt;
    engine::Handle<engine::RectTransform> bRoot;
    engine::Handle<BaseView> abTeamTextView;
    std::vector<engine::Handle<GameResultUICell>> cells;
    engine::Handle<TController> continueButton;
    engine::Handle<engine::Button> continueButtonClick;  // the button under continueButton

    void Init(GamePlayModeType gameMode, int teamAScore, int teamBScore,
              const std::vector<NetSimplePVPReport>& reports);
    void PresentView(bool present) override;
    using BaseView::PresentView;
    void OnContinueButtonClick();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine ShowContinueLater();
    GameResultUICell* Cell(size_t row) const;
    engine::Subscription resultSub_;
    engine::RoutineHandle continueRoutine_;
    ClickBinding continueClick_;
};

}  // namespace game
