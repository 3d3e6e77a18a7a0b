#pragma once
// The desktop stand-in of the phone's host activity: the object the game
// calls named methods on, and that calls the game back by sending a method
// name and one text to an entity by its name. It offers the methods a host
// activity of this game offers, records every call it takes, and answers
// calls with the callbacks a test or a run scripts for them. Callbacks are
// delivered on the main thread at the start of the next frame, through the
// engine's message-to-entity mechanism, as a phone's would be.
//
// One per world (a world service), like everything of a running game.
#include <cstddef>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/World.h"

namespace host {

// One argument of a host method: texts travel as strings, flags as booleans.
using HostArg = std::variant<std::string, bool>;

// A method the host does not offer, or one that failed there.
class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One call as the host took it. `field` names the activity's member the
// method was invoked on; empty for the activity itself.
struct HostCall {
    std::string field;
    std::string method;
    std::vector<HostArg> args;
};

class HostActivity : public engine::WorldService {
public:
    // The method a channel registers its callback entity with.
    static constexpr std::string_view kSetCallbackObjectName = "U2J_SetCbObjName";
    // At most this many calls are kept, the oldest dropped first.
    static constexpr size_t kRecordedCalls = 1024;

    explicit HostActivity(engine::World& world);

    // The world's host, and the current world's.
    static HostActivity& In(engine::World& world);
    static HostActivity& Current();

    // the game's side
    // Throws HostCallError when the method is not offered.
    void Call(std::string_view method, std::vector<HostArg> args);
    void CallObject(std::string_view field, std::string_view method, std::vector<HostArg> args);

    // what it offers: every method of the game's host activity until a test
    // withdraws one
    void Offer(std::string method);
    void Withdraw(std::string_view method);
    bool Offers(std::string_view method) const;

    // scripted answers
    // A callback sent when `method` is next called (and after, until
    // cleared). It goes to the entity the game registered for callbacks,
    // or, with receiverArg set, to the entity named by that argument of the
    // call; callbackArg likewise names the callback by an argument.
    struct Answer {
        std::string callback;
        std::string argument;
        int receiverArg = -1;
        int callbackArg = -1;
    };
    void AnswerWith(std::string method, Answer answer);
    void ClearAnswers();

    // the host's side: a callback to the named entity, posted to the main
    // thread; an entity that is missing then is logged and skipped
    void SendCallback(std::string entityName, std::string method, std::string argument);

    // what happened
    const std::deque<HostCall>& calls() const { return calls_; }
    std::vector<std::string> CalledMethods() const;
    void ClearCalls() { calls_.clear(); }
    const std::string& callbackObjectName() const { return callbackObjectName_; }

private:
    void Take(std::string_view field, std::string_view method, std::vector<HostArg> args);
    static std::string TextArg(const std::vector<HostArg>& args, int index);

    engine::World& world_;
    std::set<std::string, std::less<>> offered_;
    std::multimap<std::string, Answer, std::less<>> answers_;
    std::deque<HostCall> calls_;
    std::string callbackObjectName_;
};

}  // namespace host
