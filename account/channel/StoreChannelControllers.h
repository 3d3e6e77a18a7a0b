#pragma once
// The channel controllers of the Chinese Android stores. Each passes the
// user's consent to its store SDK in the host activity, starts its login and
// takes the result: 233, Oppo, Vivo and XiaoMi results go to the account
// server's check first (a channel login completes only once that check
// passes), HuaWei's player id goes straight to the social login. All five
// switch off fast login, the device identifier, anti-addiction and
// analytics; Oppo, Vivo and XiaoMi take the back key.
//
// Login results are credentials: uids, sids and SDK results stay out of
// the log.
#include <functional>
#include <string>

#include "account/channel/ChannelController.h"
#include "engine/core/Event.h"

namespace game {

// The switches shared by every store controller.
class StoreChannelController : public ChannelController {
public:
    bool AllowFastLogin() const override { return false; }
    bool allowGetUDID() const override { return false; }
    bool NeedAntiCheck() const override { return false; }
    bool isHardCoreChannel() const override { return true; }
};

// Where a finished 233 advertisement of the world goes: the 233
// advertisement module of the advertisement facade sets it.
std::function<void()>& Garden233AdFinishedHook(engine::World& world);

class Garden233ChannelController : public StoreChannelController {
public:
    static constexpr const char* kInit = "U2J_Init";
    static constexpr const char* kLogin = "U2J_Login";
    static constexpr const char* kPlayAD = "U2J_PlayAD";

    bool fastLogin = true;  // skip the server check

    void Start() override;
    void U2J_Init();
    void RequestLoginGarden233();
    static void U2J_PlayAD(engine::World& world, bool rewardAd);

    void J2U_FinishInit(const std::string& ignored);
    void J2U_OnLogin(const std::string& json);
    void J2U_OnAccountChanged(const std::string& ignored);
    void J2U_OnAccountLogout(const std::string& ignored);
    void J2U_OnAdPlayFinished(const std::string& ignored);
};

// Oppo and Vivo pass consent at start when it dates from an earlier run,
// and on the agreement event.
class ConsentAtStartChannelController : public StoreChannelController {
public:
    static constexpr const char* kAgreePrivacy = "U2J_AgreePrivacy";
    static constexpr const char* kLogin = "U2J_Login";

    bool ControlAndroidEscape() const override { return true; }
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    virtual void U2J_AgreePrivacy();

private:
    engine::Subscription agreeSub_;
};

class OppoChannelController : public ConsentAtStartChannelController {
public:
    void RequestLoginOppo();
    void J2U_FinishInit(const std::string& ignored);
    void J2U_OnLogin(const std::string& result);
};

class VivoChannelController : public ConsentAtStartChannelController {
public:
    void U2J_AgreePrivacy() override;
    void RequestLoginVivo();
    void J2U_FinishInit(const std::string& ignored);
    void J2U_OnLogin(const std::string& json);
};

class XiaoMiChannelController : public StoreChannelController {
public:
    static constexpr const char* kAgreePrivateInfo = "U2J_AgreePrivateInfo";
    static constexpr const char* kLogin = "U2J_Login";
    static constexpr int kCheckPassed = 200;

    std::string recordUid;  // the uid of the login under check

    bool ControlAndroidEscape() const override { return true; }
    void Awake() override;
    void OnDestroy() override;
    // Only on the agreement event: consent from an earlier run is not sent.
    void OnUserAgreeAgreement();
    void LoginByXiaoMi();
    void OnXiaoMiLoginCheck(int err, const std::string& content);

    void J2U_FinishInit(const std::string& ignored);
    void J2U_OnLogin(const std::string& json);

private:
    engine::Subscription agreeSub_;
};

class HuaWeiChannelController : public StoreChannelController {
public:
    static constexpr const char* kInit = "U2J_Init";
    static constexpr const char* kLoginHuaWei = "U2J_LoginHuaWei";

    static bool HuaWeiSDKInited(engine::World& world);
    // Stores the flag and raises onHuaWeiSDKInited with it.
    static void SetHuaWeiSDKInited(engine::World& world, bool inited);
    static engine::Event<bool>& onHuaWeiSDKInited(engine::World& world);

    void Start() override;
    void RequestLoginHuaWei();

    void J2U_FinishInit(const std::string& ignored);
    void J2U_OnLogin(const std::string& playerID);
    void J2U_ShowNeedAgreeAlert(const std::string& ignored);
    void J2U_ShowNetworkError(const std::string& ignored);

private:
    void InitAgainAfter(const std::string& alert);
};

}  // namespace game
