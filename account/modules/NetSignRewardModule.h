#pragma once
// Claims the day's reward of the monthly sign-in calendar, offering a
// rewarded advertisement for an extra bonus. The first claim on a device
// never offers it; a player with the coin supply card gets the bonus
// without one. The rewards arrive by the player-data push.
#include <string>

#include "wire/dispatch/ClientMsgHandler.h"
#include "data/tables/ErrorCode.h"

namespace game {

class NetSignRewardModule : public ClientMsgHandler {
public:
    // Present once the device has claimed a sign-in reward.
    static constexpr const char* kFirstTimeKey = "FIRST_TIME_GET_SIGN_IN_REWARD";
    static constexpr const char* kSupplyCardText = "您已有金币补给卡，将在领取奖励签到奖励时，免费获得额外金币！";
    static constexpr const char* kWatchQuery = "是否观看视频广告获取额外大量金币？";
    static constexpr const char* kNoAdText = "点击确定领取签到礼物。提示：购买金币补给卡后，可获得额外大量金币";

    static NetSignRewardModule* Singleton(engine::World& world);

    void Init() override;

    void RequestSignToday();       // 300
    void RequestSignTodyWithAd();  // 301

private:
    void SendSignWithAd(bool extra);
    void OnSignWithAdReply(SignRewardErrorCode code, const JsonValue& rewards);
};

class NetNewPlayerGiftModule : public ClientMsgHandler {
public:
    static constexpr int kGiftDays = 7;

    static NetNewPlayerGiftModule* Singleton(engine::World& world);

    void Init() override;

    // 350, once a day while fewer than seven gifts were claimed
    void RequestGetTodayItem();
};

}  // namespace game
