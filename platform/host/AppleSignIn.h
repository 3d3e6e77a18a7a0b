#pragma once
// The desktop stand-in of the Sign in with Apple plugin: whether the
// platform supports it, the credential state of a user id, the sign-in, and
// the credentials-revoked callback. Like the plugin, it holds its answers
// until the game's per-frame processing (Update) delivers them on the main
// thread. It records every call; tests script the answers. Per world.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace host {

class AppleSignIn : public engine::WorldService {
public:
    enum class CredentialState { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };
    // An authorization error: its code's name and text.
    struct Error {
        std::string codeName;
        std::string text;
    };

    explicit AppleSignIn(engine::World&) {}
    static AppleSignIn& In(engine::World& world) { return world.Service<AppleSignIn>(); }
    static AppleSignIn& Current() { return engine::World::Current().Service<AppleSignIn>(); }

    // the game's side
    bool IsCurrentPlatformSupported() const { return supported; }
    void SetCredentialsRevokedCallback(std::function<void(const std::string&)> cb);
    void GetCredentialState(const std::string& userId, std::function<void(CredentialState)> success,
                            std::function<void(const Error&)> error);
    // A sign-in answers with the user id and the identity token, the signed
    // payload that proves the id to the game's server.
    void LoginWithAppleId(std::function<void(const std::string& userId, const std::string& identityToken)> success,
                          std::function<void(const Error&)> error);
    // Runs the callbacks that are due, in order.
    void Update();

    // scripted answers
    bool supported = false;
    // Ids not listed are NotFound; an error answers every state query.
    std::map<std::string, CredentialState> credentialStates;
    std::optional<Error> credentialStateError;
    // The next sign-in's user id and identity token, or its error when set.
    std::string nextSignInUserId = "apple.user";
    std::string nextSignInIdentityToken;
    std::optional<Error> nextSignInError;
    // the platform's side
    void RevokeCredentials(std::string text);

    // what happened
    const std::vector<std::string>& calls() const { return calls_; }
    bool HasRevokedCallback() const { return static_cast<bool>(revoked_); }

private:
    std::function<void(const std::string&)> revoked_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::string> calls_;
};

}  // namespace host
