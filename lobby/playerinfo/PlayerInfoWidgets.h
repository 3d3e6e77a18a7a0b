#pragma once
// The lobby's widgets that each show or watch one key of the player
// document: the three currency counters, the text fields, the diamond
// event, the chapter lock overlay and the feedback entry. Each names its key
// and leaves the binding to BasePlayerInfoListener.
#include <cstdint>
#include <string>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "vocab/EnumText.h"

namespace game {

// currency counters: the settled value is shared by all counters of the
// currency in the world
#define GAME_DECLARE_COUNTER(Class, Key) \
    class Class : public BaseGrowContentInfoListener { \
    public: \
        static int& cachedCount(engine::World& world); \
        std::string PropertyName() const override { return Key; } \
        int CurrentCount() const override; \
        void CurrentCount(int value) override; \
    };
GAME_DECLARE_COUNTER(CoinsText, "coin")
GAME_DECLARE_COUNTER(CubesText, "cube")
GAME_DECLARE_COUNTER(DiamondsText, "diamond")
#undef GAME_DECLARE_COUNTER

// texts that show the key's value as it is
#define GAME_DECLARE_TEXT(Class, Key) \
    class Class : public BasePlayerInfoText { \
    public: \
        std::string PropertyName() const override { return Key; } \
    };
GAME_DECLARE_TEXT(PlayerHororText, "honor")
GAME_DECLARE_TEXT(RenameCountText, "rename_card")
GAME_DECLARE_TEXT(MonthlyCardCountText, "month_card_count")
GAME_DECLARE_TEXT(NormalGiftBoxText, "normal_gift_box")
GAME_DECLARE_TEXT(BattleGiftBoxText, "battle_gift_box")
GAME_DECLARE_TEXT(RoyalGiftBoxText, "royal_gift_box")
GAME_DECLARE_TEXT(RoyalGiftBoxOpenTimesText, "royal_box_open_times")
GAME_DECLARE_TEXT(OpenBoxTotalTimesText, "open_box_total_times")
GAME_DECLARE_TEXT(FeedBackContentText, "feed_back_reply")
#undef GAME_DECLARE_TEXT

// The player's nickname, chosen by the player: shown as plain text, never
// read as markup.
class NickNameText : public BasePlayerInfoText {
public:
    std::string PropertyName() const override { return "nickname"; }
    void OnPropertyChanged(const JsonValue& n) override;
};

// The player id, after the localized text of `localizeKey` when one is set.
class PlayerPublicID : public BasePlayerInfoText {
public:
    std::string PropertyName() const override { return "id"; }
    void OnPropertyChanged(const JsonValue& n) override;

    std::string localizeKey;
};

// The player level from the record's experience.
class PlayerExprienceText : public BasePlayerInfoText {
public:
    std::string PropertyName() const override { return "exp"; }
    void OnPropertyChanged(const JsonValue& n) override;

    std::string localizeKey;
};

class TodayPVPCountText : public BasePlayerInfoText {
public:
    std::string PropertyName() const override { return "today_pvp_times"; }
    void OnPropertyChanged(const JsonValue& n) override;
};

// "x" and the count of full-screen barrage cards.
class ScanBulletTextCount : public BasePlayerInfoText {
public:
    std::string PropertyName() const override { return "bullet_fs_text_count"; }
    void OnPropertyChanged(const JsonValue& n) override;
};

// Raises the world's diamond event with the record's count on every change.
class DiamondsChangedListener : public BasePlayerInfoListener {
public:
    static engine::Event<int>& onDiamondsChanged(engine::World& world);

    std::string PropertyName() const override { return "diamond"; }
    void OnPropertyChanged(const JsonValue& n) override;
};

class TankExchangeCommonComponentUI : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "common_components"; }
    void OnPropertyChanged(const JsonValue& n) override;

    engine::Handle<engine::Text> countText;
};

#define GAME_UI_UNLOCK_TYPES(X) \
    X(e1_levels, 0) \
    X(e2_levels, 1) \
    X(e3_levels, 2) \
    X(e4_levels, 3) \
    X(e5_levels, 4) \
    X(e6_levels, 5) \
    X(e7_levels, 6) \
    X(e8_levels, 7)
GAME_DECLARE_ENUM(UIUnlockType, int32_t, GAME_UI_UNLOCK_TYPES)

// The lock overlay of a stand-alone chapter: hides itself for good once the
// chapter's progress text ends in '2' or above.
class UIUnlockTool : public BasePlayerInfoListener {
public:
    using UnlockType = UIUnlockType;

    std::string PropertyName() const override { return std::string(EnumName(unlockType)); }
    void OnPropertyChanged(const JsonValue& n) override;

    UnlockType unlockType = UnlockType::e1_levels;
};

// The feedback entry; its red dot goes once the player opens the reply.
class GoToFeedBackViewButton : public BasePlayerInfoListener, public engine::IPointerClickHandler {
public:
    static constexpr std::string_view FeedBackMD5 = "FeedBackMD5";  // local key

    std::string PropertyName() const override { return "feedback"; }
    void OnPropertyChanged(const JsonValue&) override {}
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();

    engine::Handle<engine::Entity> redDot;
    bool changed = false;
    std::string newMD5;
};

// The daily gift-box limit of the configuration.
class DailyOpenBoxLimitCount : public TEngineBehaviour {
public:
    void Start() override;

    engine::Handle<engine::Text> limitCount;
};

}  // namespace game
