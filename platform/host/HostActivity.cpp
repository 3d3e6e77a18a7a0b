/*
 * Routes both kinds of game call through Take, which checks the method, notes the callback entity,
 * posts the scripted answers and records the call. Answers and direct callbacks meet in
 * SendCallback, which defers delivery to the world's queue and finds the entity only then.
 */
#include "host/HostActivity.h"

#include <any>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"

namespace host {
namespace {
// The methods the game's host activity offers, with every channel SDK and
// social plugin in place.
constexpr std::string_view kHostMethods[] = {
    "U2J_SetCbObjName",     "U2J_ExitGame", "U2J_Init", "U2J_Login", "U2J_LoginHuaWei", "U2J_AgreePrivacy",
    "U2J_AgreePrivateInfo", "U2J_PlayAD",   "InitQQ",   "LoginQQ",   "InitWX",          "LoginWX",
};
}  // namespace

HostActivity::HostActivity(engine::World& world) : world_(world) {
    for (std::string_view m : kHostMethods) offered_.emplace(m);
}

HostActivity& HostActivity::In(engine::World& world) { return world.Service<HostActivity>(); }
HostActivity& HostActivity::Current() { return engine::World::Current().Service<HostActivity>(); }

void HostActivity::Call(std::string_view method, std::vector<HostArg> args) { Take({}, method, std::move(args)); }

void HostActivity::CallObject(std::string_view field, std::string_view method, std::vector<HostArg> args) {
    Take(field, method, std::move(args));
}

void HostActivity::Take(std::string_view field, std::string_view method, std::vector<HostArg> args) {
    // A member object of the activity is not modelled: only the activity's
    // own methods are offered.
    if (!field.empty() || !Offers(method))
        throw HostCallError("the host activity has no method " + std::string(method));
    // Done before the answers are read, so an answer scripted for the registration call itself
    // already goes to the new name.
    if (method == kSetCallbackObjectName) callbackObjectName_ = TextArg(args, 0);
    // One method may have several answers; equal keys keep insertion order, so they are posted in
    // the order they were scripted.
    const auto [first, last] = answers_.equal_range(method);
    for (auto it = first; it != last; ++it) {
        const Answer& a = it->second;
        // With receiverArg 0 and callbackArg 1, a call with "Main" and "OnLogin" sends OnLogin to
        // Main. With both at -1, the registered entity gets the scripted callback name.
        std::string receiver = a.receiverArg >= 0 ? TextArg(args, a.receiverArg) : callbackObjectName_;
        std::string callback = a.callbackArg >= 0 ? TextArg(args, a.callbackArg) : a.callback;
        SendCallback(std::move(receiver), std::move(callback), a.argument);
    }
    // The arguments are moved away here, so this must follow the loop that reads them.
    calls_.push_back({std::string(field), std::string(method), std::move(args)});
    while (calls_.size() > kRecordedCalls) calls_.pop_front();
}

std::string HostActivity::TextArg(const std::vector<HostArg>& args, int index) {
    // An index out of range or a boolean argument gives an empty text instead of an error.
    if (index < 0 || static_cast<size_t>(index) >= args.size()) return {};
    const auto* text = std::get_if<std::string>(&args[static_cast<size_t>(index)]);
    return text ? *text : std::string();
}

void HostActivity::Offer(std::string method) { offered_.insert(std::move(method)); }

void HostActivity::Withdraw(std::string_view method) {
    if (const auto it = offered_.find(method); it != offered_.end()) offered_.erase(it);
}

bool HostActivity::Offers(std::string_view method) const { return offered_.find(method) != offered_.end(); }

void HostActivity::AnswerWith(std::string method, Answer answer) {
    answers_.emplace(std::move(method), std::move(answer));
}

void HostActivity::ClearAnswers() { answers_.clear(); }

void HostActivity::SendCallback(std::string entityName, std::string method, std::string argument) {
    world_.Post([&world = world_, entityName = std::move(entityName), method = std::move(method),
                 argument = std::move(argument)] {
        engine::WorldScope scope(world);
        // Looked up at delivery, so an entity created or renamed after the call can still be
        // found.
        engine::Entity* receiver = engine::Entity::Find(entityName);
        if (!receiver) {
            engine::Debug::LogWarning("host callback " + method + " has no receiver named " + entityName);
            return;
        }
        // The receiving method gets a std::any that holds a std::string.
        receiver->SendMessage(method, std::any(argument));
    });
}

std::vector<std::string> HostActivity::CalledMethods() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const HostCall& c : calls_) out.push_back(c.method);
    return out;
}

}  // namespace host
