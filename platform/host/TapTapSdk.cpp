/*
 * Writes each game call as a line of text and posts the scripted results back to the world, where
 * they run inside that world's scope. Login and profile results are copied when requested, while a
 * moments callback uses whichever listener is set at delivery.
 */
#include "host/TapTapSdk.h"

#include <algorithm>
#include <utility>

namespace host {
namespace {
// A long run polls every two minutes; the record keeps the most recent calls.
constexpr size_t kRecordedTapTapCalls = 1024;
}  // namespace

void TapTapSdk::Record(std::string line) {
    calls_.push_back(std::move(line));
    // One line is added per call, so dropping one is enough to hold the limit.
    if (calls_.size() > kRecordedTapTapCalls) calls_.erase(calls_.begin());
}

int TapTapSdk::Count(const std::string& method) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
        // The colon keeps a longer method name from matching: "InitLogin" counts
        // "InitLogin:abc,true,false" but would not count "InitLoginX". Lines already dropped from
        // the record are not counted.
        return c == method || c.starts_with(method + ":");
    }));
}

void TapTapSdk::InitLogin(const std::string& clientId, bool isCN, bool roundCorner) {
    Record("InitLogin:" + clientId + "," + (isCN ? "true" : "false") + "," + (roundCorner ? "true" : "false"));
}

void TapTapSdk::Login(std::function<void(const LoginResult&)> done) {
    Record("Login");
    // Changing nextLogin after this point affects only later logins. The callback is called
    // without a check, so done must not be empty.
    world_.Post([&w = world_, done = std::move(done), result = nextLogin] {
        engine::WorldScope scope(w);
        done(result);
    });
}

void TapTapSdk::FetchProfile(std::function<void(const ProfileResult&)> done) {
    Record("FetchProfile");
    world_.Post([&w = world_, done = std::move(done), result = nextProfile] {
        engine::WorldScope scope(w);
        done(result);
    });
}

void TapTapSdk::InitMoment(const std::string& clientId, bool isCN) {
    Record("InitMoment:" + clientId + "," + (isCN ? "true" : "false"));
}

void TapTapSdk::SetMomentCallback(MomentCallback cb) {
    Record("SetMomentCallback");
    momentCallback_ = std::move(cb);
}

void TapTapSdk::FetchNotification() { Record("FetchNotification"); }

void TapTapSdk::OpenMoment(const std::string& orientation) { Record("OpenMoment:" + orientation); }

void TapTapSdk::SendMomentCallback(int code, std::string msg) {
    world_.Post([this, code, msg = std::move(msg)] {
        engine::WorldScope scope(world_);
        // The listener may be unset when this runs; the message is then dropped.
        if (momentCallback_) momentCallback_(code, msg);
    });
}

}  // namespace host
