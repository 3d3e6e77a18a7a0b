#include "account/modules/NetNoticeModule.h"

#include "framework/core/DLoger.h"
#include "framework/ui/PushView.h"

namespace game {

void NetNoticeModule::OnPush(const std::string& text) {
    if (const auto& log = DLogAccessors::DLogModule()) log->L("收到推送内容：" + text);
    PushView::PushContent(text);
}

}  // namespace game
