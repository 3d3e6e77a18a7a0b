#pragma once
// Watches the engine log for exceptions: each one is written to the
// framework log and reported through the exception module, and exceptions
// in six consecutive frames (a run that a frame without one breaks) quit
// the app. It lives for the whole run, on the client network object.
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class ExceptionCollectorController : public TEngineBehaviour {
public:
    // A run this long (repetitions after the first frame) ends the app.
    static constexpr int QUIT_RUN = 5;

    void Start() override;
    void OnDestroy() override;

    void LogMessageReceived(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    int lastExceptionFrame = -10;
    int continueExceptionTime = 0;

private:
    engine::Subscription logSub_;
};

// Throws an error with the text exc on every frame in which the space key
// went down; for development builds.
class CreateException : public engine::Behaviour {
public:
    void Update() override;

    std::string exc = "fdafda";
};

}  // namespace game
