/*
 * Counts runs of frames with exceptions, fed by a subscription to the engine log that lasts from
 * Start to OnDestroy. Each exception is logged, moves the run on by its distance in frames from
 * the last one, and is reported. A second component throws on a key press to provoke such an
 * exception.
 */
#include "account/modules/ExceptionCollectorController.h"

#include <stdexcept>

#include "account/modules/NetExceptionCollectorModule.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void ExceptionCollectorController::Start() {
    logSub_ = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& c, const std::string& s, engine::LogType t) { LogMessageReceived(c, s, t); });
}

void ExceptionCollectorController::OnDestroy() { logSub_.Reset(); }

void ExceptionCollectorController::LogMessageReceived(const std::string& condition, const std::string& stackTrace,
                                                      engine::LogType type) {
    if (type != engine::LogType::Exception) return;
    if (const auto& log = DLog()) log->L("抛出错误异常：请截图发给开发者\r\n" + condition + "\r\n" + stackTrace);
    const int frame = engine::Time::frameCount();
    // Exceptions in frames 20 to 25 give a run of 0, 1, 2, 3, 4 and 5, so the sixth frame reaches
    // QUIT_RUN. The start value of -10 keeps a first exception in frame 0 from counting as a
    // repetition.
    const int gap = frame - lastExceptionFrame;
    if (gap == 1) ++continueExceptionTime;
    else if (gap > 1) continueExceptionTime = 0;
    // A second exception in the same frame leaves the run as it is.
    if (continueExceptionTime >= QUIT_RUN) engine::Application::Quit();
    NetExceptionCollectorModule::ColExc(entity().world(), "连续异常错误：" + condition + "\r\n" + stackTrace);
    lastExceptionFrame = frame;
}

void CreateException::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) throw std::runtime_error(exc);
}

void RegisterExceptionCollectorControllerTypes() {
    engine::ComponentRegistry::Register<ExceptionCollectorController>("ExceptionCollectorController");
    engine::ComponentRegistry::Register<CreateException>("CreateException").Field("exc", &CreateException::exc);
}

}  // namespace game
