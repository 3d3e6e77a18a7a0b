/*
 * Hides parts of a screen by deactivating the entity that a component sits on. The decision is
 * made once, as the component wakes or starts, so a later language change is not picked up, and
 * nothing here shows an entity again.
 */
#include "account/channel/ChannelVisibility.h"

#include "account/channel/MarketChannel.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/Localization.h"

namespace game {
// Static, so other code can ask without having the component. A channel that is not listed keeps
// its advertisements.
bool ChannelDisableSetter::DisableAd(engine::World& world) {
    switch (MarketChannel::CurrentChannel(world)) {
        case MarketChannelType::HuaWei:
        case MarketChannelType::Oppo:
        case MarketChannelType::Vivo: return true;
        default: return false;
    }
}

void ChannelDisableSetter::Start() {
    if (DisableAd(entity().world())) entity().SetActive(false);
}

void DisableIfNotChinese::Start() {
    // Compares with the language's exact display name, so a code such as "zh" would count as not
    // Chinese.
    if (Localization::language() != "中文") entity().SetActive(false);
}

void CustomerServiceButton::Awake() { entity().SetActive(false); }

void CustomerServiceButton::OnClick() {
    AlertView::ShowAlertView("感谢您玩Armorfront，游戏中遇到问题请通过客服邮箱反馈：" + customerServiceEmail, {});
}

void RegisterChannelVisibilityTypes() {
    engine::ComponentRegistry::Register<ChannelDisableSetter>("ChannelDisableSetter");
    engine::ComponentRegistry::Register<DisableIfNotChinese>("DisableIfNotChinese");
    engine::ComponentRegistry::Register<CustomerServiceButton>("CustomerServiceButton")
        .Field("customerServiceEmail", &CustomerServiceButton::customerServiceEmail);
    engine::ComponentRegistry::Register<DisableForBANHAO>("DisableForBANHAO")
        .Field("include", &DisableForBANHAO::include);
}

}  // namespace game
