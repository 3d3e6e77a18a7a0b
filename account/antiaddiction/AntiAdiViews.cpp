/*
 * Fills the anti-addiction views with text and buttons that fit the player. Each PresentView
 * override reads the world's user type from AntiAddictionController, sets its content first and
 * only then hands over to BaseView, so the view opens with its content in place. Hiding skips that
 * work and goes straight to BaseView. Handles left unset on a template are passed over.
 */
#include "account/antiaddiction/AntiAdiViews.h"

#include "engine/core/Entity.h"

namespace game {
namespace {

void SetText(const engine::Handle<engine::Text>& text, const std::string& content) {
    if (text) text->SetText(content);
}

void SetShown(const engine::Handle<engine::Entity>& entity, bool shown) {
    if (entity) entity->SetActive(shown);
}

// Replaces the first occurrence only and returns the text unchanged when the marker is absent. The
// text is taken by value, so the caller's string is not touched.
std::string Replace(std::string text, const std::string& marker, const std::string& value) {
    if (const size_t at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), value);
    return text;
}
}  // namespace

void LogAntiAdiViewError(UserType type) {
    DLoger::LError(std::string("防沉迷弹窗出错，防沉迷等级无需弹窗：") + UserTypeName(type));
}

const std::string AntiAdi_ArriveTimeLimitView::kMinorText =
    "根据国家规定，未成年用户仅可在周五、周六、周日、节假日<color=red>20</color>点~<color=red>21</color>点进行游戏，"
    "当前已到时间段，您无法再进行游戏";

void AntiAdi_ArriveTimeLimitView::PresentView(bool present) {
    if (present) {
        const UserType type = AntiAddictionController::userType(entity().world());
        // Exactly one of the two buttons shows: a visitor is offered verification, a player with a
        // known band is offered another account.
        SetShown(switchAccountButton, type != UserType::Unknown);
        SetShown(gotoVerifyAccountButton, type == UserType::Unknown);
        if (IsMinor(type)) {
            SetText(contentText, kMinorText);
        } else {
            // A visitor may see this view, so only the remaining band, an adult, is logged as an
            // error. The view is presented all the same.
            if (type != UserType::Unknown) LogAntiAdiViewError(type);
            SetText(contentText, "");
        }
    }
    BaseView::PresentView(present);
}

void AntiAdi_ArriveTimeLimitView::PresentViewForTestChildrenLimit() {
    SetText(contentText, kMinorText);
    // Calls the base directly because the override would pick the text by user type again. The
    // buttons stay as they were last set.
    BaseView::PresentView(true);
}

std::string AntiAdi_HealthyGameTipView::MinorText(UserType type) {
    // The last branch gives "18" for Young, but also for bands that are not minors; PresentView
    // asks only after IsMinor has passed.
    const char* age = type == UserType::Child ? "8" : type == UserType::Teen ? "16" : "18";
    return Replace(
               "系统识别到您的真实信息显示您未满{0}岁，为未成年账号，已被纳入防沉迷系统。根据国家相关规定，"
               "您的账号仅可在每周五、周六、周日和法定节假日晚上8点~9点进行游戏",
               "{0}", age) +
           "。";
}

void AntiAdi_HealthyGameTipView::PresentView(bool present) {
    if (present) {
        const UserType type = AntiAddictionController::userType(entity().world());
        if (IsMinor(type)) {
            SetText(contentText, MinorText(type));
        } else {
            // As in the time-limit view, a visitor is expected here and an adult is logged.
            if (type != UserType::Unknown) LogAntiAdiViewError(type);
            SetText(contentText, "");
        }
    }
    BaseView::PresentView(present);
}

void AntiAdi_RemainingTimeView::PresentView(bool present) {
    if (present) {
        // Players who are not visitors, whatever their band, get the text with the minors'
        // figures.
        const bool visitor = AntiAddictionController::userType(entity().world()) == UserType::Unknown;
        if (visitor) {
            SetText(
                contentText,
                "您当前已进行游戏<color=red>45</color>分钟，剩余<color=red>15</color>分钟。进行实名认证可深入体验。");
        } else {
            // The minutes are the allowance less the 15 that remain: 10800 seconds are 180
            // minutes, giving 165 on a holiday, and 5400 are 90, giving 75. The visitor's text
            // above follows the same sum: 60 - 15 = 45. They must change together with the
            // controller's constants.
            SetText(contentText, Replace("您当前已进行游戏<color=red>{0}</color>分钟，剩余<color=red>15</color>分钟，"
                                         "请适当游戏，注意休息。",
                                         "{0}", AntiAddictionController::IsHoliday(entity().world()) ? "165" : "75"));
        }
        SetShown(geToVerifyViewButton, visitor);
    }
    BaseView::PresentView(present);
}

void AntiAdi_AlertView::ShowAntiAlert(const std::string& content) {
    // The framework's message keeps its last text for an empty one; this one does not.
    if (content.empty() && contentText) contentText->SetText("");
    PresentViewWithContent(content, nullptr);
}

void RegisterAntiAdiViewsTypes() {
    BaseView::RegisterType<AntiAdi_ArriveTimeLimitView>("AntiAdi_ArriveTimeLimitView")
        .Field("contentText", &AntiAdi_ArriveTimeLimitView::contentText)
        .Field("switchAccountButton", &AntiAdi_ArriveTimeLimitView::switchAccountButton)
        .Field("gotoVerifyAccountButton", &AntiAdi_ArriveTimeLimitView::gotoVerifyAccountButton);
    BaseView::RegisterType<AntiAdi_HealthyGameTipView>("AntiAdi_HealthyGameTipView")
        .Field("contentText", &AntiAdi_HealthyGameTipView::contentText);
    BaseView::RegisterType<AntiAdi_RemainingTimeView>("AntiAdi_RemainingTimeView")
        .Field("contentText", &AntiAdi_RemainingTimeView::contentText)
        .Field("geToVerifyViewButton", &AntiAdi_RemainingTimeView::geToVerifyViewButton);
    BaseView::RegisterType<AntiAdi_AlertView>("AntiAdi_AlertView")
        .Field("text", &AntiAdi_AlertView::contentText)
        .Field("delayTime", &AntiAdi_AlertView::delayTime)
        .Field("clickArea", &AntiAdi_AlertView::clickArea);
}

}  // namespace game
