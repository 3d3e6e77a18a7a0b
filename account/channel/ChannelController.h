#pragma once
// The channel controller of the build: what a distribution channel handles
// itself (fast login, the device identifier, anti-addiction, analytics, the
// back key), and its talk with the channel SDK through the host bridge. One
// per run, kept across scene loads; a build without one reads every switch
// at its default.
//
// Its entity receives the host's callbacks: the entity registers its name
// with the host when it starts, and the host sends method names with one
// text ("J2U_ExitGame", "J2U_Log", "J2U_Alert" here; the channels add more).
#include <string>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class ChannelController : public TEngineBehaviour {
public:
    static constexpr const char* U2J_SetCbObjName = "U2J_SetCbObjName";
    static constexpr const char* U2J_ExitGame = "U2J_ExitGame";
    static constexpr const char* kExitGameCall = U2J_ExitGame;

    static ChannelController* instance(engine::World& world);

    // the world's switches, at their defaults without a controller
    static bool IsAllowFastLogin(engine::World& world);        // true without
    static bool AllowGetUDID(engine::World& world);            // true without
    static bool IsHardCoreChannel(engine::World& world);       // false without
    static bool NeedAntiCheckOrDefault(engine::World& world);  // true without

    // the channel's switches
    virtual bool AllowFastLogin() const = 0;
    virtual bool allowGetUDID() const = 0;
    virtual bool NeedAntiCheck() const = 0;
    virtual bool isHardCoreChannel() const = 0;
    // Whether the channel takes the back key itself.
    virtual bool ControlAndroidEscape() const { return false; }
    // Leaves the app through the channel SDK.
    virtual void OnAndroidEscape();

    void Awake() override;
    void Start() override;

    // host callbacks
    void J2U_ExitGame(const std::string& ignored);
    void J2U_Log(const std::string& text);
    void J2U_Alert(const std::string& text);
};

}  // namespace game
