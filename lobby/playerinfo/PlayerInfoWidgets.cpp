/*
 * Turns changes of single player-document keys into label texts, object visibility and one event.
 * Some handlers format the pushed value itself; others ignore it and read the typed record from
 * the store, falling back to 0 when there is no record. The currency counters keep their settled
 * value, and the diamond listener its event, in per-world storage, so widgets in one world share
 * them and separate worlds stay apart. The registration at the end ties class names and template
 * fields to these types.
 */
#include "lobby/playerinfo/PlayerInfoWidgets.h"

#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "data/tables/TableReader.h"
#include "data/tables/TableRows.h"
#include "data/tables/ValueAlgorithm.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"

namespace game {
namespace {

// A handle that yields no label is skipped, so a template may leave its text field unset.
void Show(const engine::Handle<engine::Text>& text, const std::string& content) {
    if (engine::Text* label = text.get()) label->SetText(content);
}

// "{0} {1}" with the localized text of the key, or the value alone.
std::string WithLabel(const std::string& localizeKey, const std::string& value) {
    // With the key's text "Level" and the value "7" this gives "Level 7"; an empty key gives "7"
    // and skips the lookup.
    return localizeKey.empty() ? value : Localization::Get(localizeKey) + " " + value;
}

}  // namespace

// The class is the second argument of WorldLocal so that each currency gets its own int; keyed by
// int alone, the three counters would overwrite one another. Both CurrentCount overloads go
// through cachedCount, so a value set by one counter is at once what its siblings read.
#define GAME_DEFINE_COUNTER(Class) \
    int& Class::cachedCount(engine::World& world) { return engine::WorldLocal<int, Class>::In(world); } \
    int Class::CurrentCount() const { return cachedCount(entity().world()); } \
    void Class::CurrentCount(int value) { cachedCount(entity().world()) = value; }
GAME_DEFINE_COUNTER(CoinsText)
GAME_DEFINE_COUNTER(CubesText)
GAME_DEFINE_COUNTER(DiamondsText)
#undef GAME_DEFINE_COUNTER

void NickNameText::OnPropertyChanged(const JsonValue& n) {
    // Switched off before the base handler takes the new value, so a name such as "<b>x</b>" shows
    // its tags as typed.
    if (engine::Text* label = text.get()) label->SetSupportRichText(false);
    BasePlayerInfoText::OnPropertyChanged(n);
}

void PlayerPublicID::OnPropertyChanged(const JsonValue& n) { Show(text, WithLabel(localizeKey, TextOf(n))); }

// The pushed value is experience, not a level, so the level is worked out from the record; no
// record counts as 0 experience.
void PlayerExprienceText::OnPropertyChanged(const JsonValue&) {
    const PlayerDataClass* record = Store().MainData();
    const int level = ValueAlgorithm::Algorithm_PlayerLevelBy_Exp(record ? record->exp() : 0);
    Show(text, WithLabel(localizeKey, std::to_string(level)));
}

void TodayPVPCountText::OnPropertyChanged(const JsonValue&) {
    const PlayerDataClass* record = Store().MainData();
    Show(text, std::to_string(record ? record->today_pvp_times() : 0));
}

void ScanBulletTextCount::OnPropertyChanged(const JsonValue& n) { Show(text, "x" + TextOf(n)); }

engine::Event<int>& DiamondsChangedListener::onDiamondsChanged(engine::World& world) {
    return engine::WorldLocal<engine::Event<int>, DiamondsChangedListener>::In(world);
}

// Listeners receive the total now in the record, not the difference from the last one. With nobody
// subscribed it returns before reading the store.
void DiamondsChangedListener::OnPropertyChanged(const JsonValue&) {
    engine::Event<int>& event = onDiamondsChanged(entity().world());
    if (event.listenerCount() == 0) return;
    const PlayerDataClass* record = Store().MainData();
    event.Invoke(record ? record->diamond() : 0);
}

void TankExchangeCommonComponentUI::OnPropertyChanged(const JsonValue&) {
    const PlayerDataClass* record = Store().MainData();
    Show(countText, std::to_string(record ? record->common_components() : 0));
}

void UIUnlockTool::OnPropertyChanged(const JsonValue& n) {
    const std::string progress = BasePlayerInfoText::TextOf(n);
    // Only the last character counts: a text ending in '1' keeps the overlay, one ending in '3'
    // hides it. The empty check must come first, because back() on an empty string is undefined.
    if (!progress.empty() && progress.back() >= '2') entity().SetActive(false);
}

void GoToFeedBackViewButton::OnClick() {
    if (!changed) return;
    if (engine::Entity* dot = redDot.get()) dot->SetActive(false);
    LocalDBCtrl::SetString(FeedBackMD5, newMD5);
}

// The limit comes from the configuration and not from the player document, so it is written once
// here and needs no listener.
void DailyOpenBoxLimitCount::Start() {
    Show(limitCount, std::to_string(TableReader::DefaultConfig().gift_box_daily_limit));
}

void RegisterPlayerInfoWidgetsTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<CoinsText>("CoinsText").Field("text", &BaseGrowContentInfoListener::text);
    ComponentRegistry::Register<CubesText>("CubesText").Field("text", &BaseGrowContentInfoListener::text);
    ComponentRegistry::Register<DiamondsText>("DiamondsText").Field("text", &BaseGrowContentInfoListener::text);
// Stringizing the class keeps the registered name identical to it. The text field is a member of
// the base class, so this one line fits the classes that add no template field of their own.
#define GAME_REGISTER_TEXT(Class) ComponentRegistry::Register<Class>(#Class).Field("text", &BasePlayerInfoText::text);
    GAME_REGISTER_TEXT(NickNameText)
    GAME_REGISTER_TEXT(PlayerHororText)
    GAME_REGISTER_TEXT(RenameCountText)
    GAME_REGISTER_TEXT(MonthlyCardCountText)
    GAME_REGISTER_TEXT(NormalGiftBoxText)
    GAME_REGISTER_TEXT(BattleGiftBoxText)
    GAME_REGISTER_TEXT(RoyalGiftBoxText)
    GAME_REGISTER_TEXT(RoyalGiftBoxOpenTimesText)
    GAME_REGISTER_TEXT(OpenBoxTotalTimesText)
    GAME_REGISTER_TEXT(FeedBackContentText)
    GAME_REGISTER_TEXT(TodayPVPCountText)
    GAME_REGISTER_TEXT(ScanBulletTextCount)
#undef GAME_REGISTER_TEXT
    ComponentRegistry::Register<PlayerPublicID>("PlayerPublicID")
        .Field("text", &BasePlayerInfoText::text)
        .Field("localizeKey", &PlayerPublicID::localizeKey);
    ComponentRegistry::Register<PlayerExprienceText>("PlayerExprienceText")
        .Field("text", &BasePlayerInfoText::text)
        .Field("localizeKey", &PlayerExprienceText::localizeKey);
    // Registered without fields: it draws nothing and only needs to sit on an entity to raise the
    // event.
    ComponentRegistry::Register<DiamondsChangedListener>("DiamondsChangedListener");
    ComponentRegistry::Register<TankExchangeCommonComponentUI>("TankExchangeCommonComponentUI")
        .Field("countText", &TankExchangeCommonComponentUI::countText);
    ComponentRegistry::Register<UIUnlockTool>("UIUnlockTool").Field("unlockType", &UIUnlockTool::unlockType);
    ComponentRegistry::Register<GoToFeedBackViewButton>("GoToFeedBackViewButton")
        .Field("redDot", &GoToFeedBackViewButton::redDot);
    ComponentRegistry::Register<DailyOpenBoxLimitCount>("DailyOpenBoxLimitCount")
        .Field("limitCount", &DailyOpenBoxLimitCount::limitCount);
}

}  // namespace game
