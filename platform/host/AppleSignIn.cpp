/*
 * Plays the platform's part of a sign-in by queuing closures that carry an answer already decided
 * when the request was made. Requests from the game append to a pending list, and nothing reaches
 * a callback until Update drains that list in request order. Update must therefore run every
 * frame, or answers and revocations just accumulate.
 */
#include "host/AppleSignIn.h"

#include <utility>

namespace host {
namespace {
constexpr size_t kRecordedCalls = 1024;
}  // namespace

void AppleSignIn::SetCredentialsRevokedCallback(std::function<void(const std::string&)> cb) {
    calls_.push_back("SetCredentialsRevokedCallback");
    revoked_ = std::move(cb);
}

void AppleSignIn::GetCredentialState(const std::string& userId, std::function<void(CredentialState)> success,
                                     std::function<void(const Error&)> error) {
    calls_.push_back("GetCredentialState");
    if (credentialStateError) {
        // The error is copied now, so changing the script before Update does not alter this
        // answer. It stays set and keeps answering later queries until cleared.
        pending_.push_back([error = std::move(error), e = *credentialStateError] {
            if (error) error(e);
        });
        return;
    }
    const auto it = credentialStates.find(userId);
    const CredentialState state = it == credentialStates.end() ? CredentialState::NotFound : it->second;
    pending_.push_back([success = std::move(success), state] {
        if (success) success(state);
    });
}

void AppleSignIn::LoginWithAppleId(std::function<void(const std::string&, const std::string&)> success,
                                   std::function<void(const Error&)> error) {
    calls_.push_back("LoginWithAppleId");
    if (nextSignInError) {
        pending_.push_back([error = std::move(error), e = *nextSignInError] {
            if (error) error(e);
        });
        return;
    }
    pending_.push_back([success = std::move(success), id = nextSignInUserId, token = nextSignInIdentityToken] {
        if (success) success(id, token);
    });
}

void AppleSignIn::RevokeCredentials(std::string text) {
    // The callback is looked up at delivery, so one set after this call but before Update still
    // receives the text.
    pending_.push_back([this, text = std::move(text)] {
        if (revoked_) revoked_(text);
    });
}

void AppleSignIn::Update() {
    // Callbacks may queue more; those wait for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping leaves pending_ empty, so a callback can queue a request without disturbing the
    // vector being iterated.
    due.swap(pending_);
    for (auto& f : due) f();
    if (calls_.size() > kRecordedCalls) calls_.erase(calls_.begin(), calls_.end() - kRecordedCalls);
}

}  // namespace host
