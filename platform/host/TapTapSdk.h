#pragma once
// The desktop stand-in of the TapTap login and moments SDK, which the game
// calls directly (not through the host activity). It records every call and
// answers with the results a test or a run scripts, delivered on the main
// thread at the start of the next frame, as the SDK's awaited results and
// moments callbacks resume there on a phone. Per world.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace host {

class TapTapSdk : public engine::WorldService {
public:
    // The SDK's error code for a login the user cancelled.
    static constexpr int kCancelCode = 80002;

    // A failure as the SDK raises it.
    struct Error {
        int code = 0;
        std::string message;
    };
    struct LoginResult {
        std::string accessToken;
        std::optional<Error> error;
    };
    struct Profile {
        std::string openid;
        std::string name;
    };
    struct ProfileResult {
        Profile profile;
        std::optional<Error> error;
    };
    using MomentCallback = std::function<void(int code, const std::string& msg)>;

    explicit TapTapSdk(engine::World& world) : world_(world) {}
    static TapTapSdk& In(engine::World& world) { return world.Service<TapTapSdk>(); }
    static TapTapSdk& Current() { return engine::World::Current().Service<TapTapSdk>(); }

    // the game's side
    void InitLogin(const std::string& clientId, bool isCN, bool roundCorner);
    void Login(std::function<void(const LoginResult&)> done);
    void FetchProfile(std::function<void(const ProfileResult&)> done);
    void InitMoment(const std::string& clientId, bool isCN);
    void SetMomentCallback(MomentCallback cb);
    void FetchNotification();
    void OpenMoment(const std::string& orientation);

    // scripted answers: what the next logins and profile fetches give; a
    // fetch with no profile scripted fails as "no profile"
    LoginResult nextLogin{"token", std::nullopt};
    ProfileResult nextProfile{{}, Error{0, "no profile"}};
    // the SDK's side: a moments callback, posted to the main thread
    void SendMomentCallback(int code, std::string msg);

    // what happened, as "Method" or "Method:arg,arg" lines
    const std::vector<std::string>& calls() const { return calls_; }
    int Count(const std::string& method) const;
    bool HasMomentCallback() const { return static_cast<bool>(momentCallback_); }

private:
    void Record(std::string line);

    engine::World& world_;
    MomentCallback momentCallback_;
    std::vector<std::string> calls_;
};

}  // namespace host
