#pragma once
// The report view over the online result: the reported player's nickname
// and id, one toggle per report type, and send or cancel. It hands its
// outcome back once, through the callback it was opened with.
#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class GameReportViewController : public BaseView {
public:
    static GameReportViewController* instance();
    static constexpr const char* kChooseOne = "请选择其中一项";

    // template data
    engine::Handle<engine::Text> targetNickName;
    engine::Handle<engine::Text> playerID;
    engine::Handle<engine::Toggle> reportHangeUpToggle;
    engine::Handle<engine::Toggle> reportUseScriptToggle;
    engine::Handle<engine::Toggle> reportNegativeToggle;
    engine::Handle<engine::Button> sendButton;
    engine::Handle<engine::Button> cancelButton;

    int cachedPid = -1;
    std::function<void(bool)> cachedCallBack;  // true: a report was sent

    void PresentViewWithPlayerID(const std::string& nickName, int pID, std::function<void(bool)> reportCallBack);
    // bound to the send (true) and cancel (false) buttons
    void OnReportOrCancelButton(bool doReport);

    void Awake() override;

private:
    ClickBinding sendClick_, cancelClick_;
};

}  // namespace game
