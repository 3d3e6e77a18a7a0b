#include "apps/tankgame/LobbyRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "account/channel/MarketChannel.h"
#include "apps/tankgame/PrintableText.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventData.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BaseView.h"
#include "match/network/TankNetWorkCreator.h"
#include "wire/net/TcpClient.h"

namespace tankgame {
namespace {

// The scenes, views and alerts as the player meets them, one line each.
class LobbyPrinter {
public:
    LobbyPrinter() {
        scenes_ =
            engine::SceneManager::sceneLoaded().Subscribe([this](const engine::Scene& scene, engine::LoadSceneMode) {
                // The views of the scene left are gone with it.
                std::erase_if(open_, [](const auto& h) { return !h.get(); });
                Line("scene " + scene.name);
            });
        views_ = game::BaseView::onViewPresentedCallBack().Subscribe([this](game::BaseView& view, bool present) {
            // The alert has its own line, with its text.
            if (dynamic_cast<game::AlertView*>(&view)) return;
            // A view asked to open while it is open stays one view on screen.
            const engine::Handle<game::BaseView> handle(&view);
            auto it = std::find_if(open_.begin(), open_.end(), [&](const auto& h) { return h.get() == &view; });
            if (present == (it != open_.end())) return;
            if (present) open_.push_back(handle);
            else open_.erase(it);
            Line("view " + PrintableText(view.entity().name()) + (present ? " presented" : " closed"));
        });
    }

    // The open alert's text, printed once each time it changes.
    // Runs every frame: the text is copied only when it changed.
    void Poll() {
        const std::string* text = OpenAlertText();
        if (text ? shownAlert_ && *shownAlert_ == *text : !shownAlert_) return;
        shownAlert_ = text ? std::optional<std::string>(*text) : std::nullopt;
        if (text) Line("alert " + PrintableText(*text));
    }

    // The open alert's text; none while no alert is open.
    static const std::string* OpenAlertText() {
        game::AlertView* alert = game::AlertView::instance();
        if (!alert || !alert->entity().activeInHierarchy()) return nullptr;
        engine::Text* text = alert->alertText.get();
        if (!text || !text->entity().activeInHierarchy()) return nullptr;
        return &text->text();
    }

private:
    static void Line(const std::string& line) {
        std::puts(line.c_str());
        std::fflush(stdout);
    }

    engine::Subscription scenes_, views_;
    std::vector<engine::Handle<game::BaseView>> open_;
    std::optional<std::string> shownAlert_;
};

// Ticks the world on the wall clock, so the account server's answers and the
// game's timers keep the pace a player sees.
class LobbyClock {
public:
    explicit LobbyClock(engine::World& world, LobbyPrinter& printer) : world_(world), printer_(printer) {}

    void Step() {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto now = Clock::now();
        // A stalled machine does not make one giant step.
        const double dt = std::min(std::chrono::duration<double>(now - last_).count(), 0.1);
        last_ = now;
        world_.Tick(dt);
        printer_.Poll();
    }

    // Steps until done() holds or seconds of wall time pass; whether it held.
    template <typename Done>
    bool StepUntil(double seconds, Done done) {
        const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() >= deadline) return false;
            Step();
        }
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    engine::World& world_;
    LobbyPrinter& printer_;
    Clock::time_point last_ = Clock::now();
};

int Fail(const LobbyCommand& c, const std::string& reason) {
    std::fprintf(stderr, "tankgame: script line %d: %s\n", c.line, reason.c_str());
    return 1;
}

// The entity at the path from a root of the world, active or not.
engine::Entity* At(engine::World& world, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (engine::Entity* root : world.RootEntities()) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (engine::Entity* e = root->FindChild(path.substr(slash + 1))) return e;
    }
    return nullptr;
}

// The active entity at the path, or the reason there is none.
engine::Entity* ActiveAt(const std::string& path, std::string& reason) {
    engine::Entity* e = At(engine::World::Current(), path);
    if (!e) {
        reason = "no entity at " + PrintableText(path);
        return nullptr;
    }
    if (!e->activeInHierarchy()) {
        reason = "the entity at " + PrintableText(path) + " is not active";
        return nullptr;
    }
    return e;
}

int Click(const LobbyCommand& c) {
    std::string reason;
    engine::Entity* e = ActiveAt(c.path, reason);
    if (!e) return Fail(c, reason);
    bool clicked = false;
    engine::PointerEventData data;
    for (const auto& component : e->components()) {
        if (auto* handler = dynamic_cast<engine::IPointerClickHandler*>(component.get())) {
            handler->OnPointerClick(data);
            clicked = true;
        }
    }
    return clicked ? 0 : Fail(c, "nothing to click at " + PrintableText(c.path));
}

int Type(const LobbyCommand& c) {
    std::string reason;
    engine::Entity* e = ActiveAt(c.path, reason);
    if (!e) return Fail(c, reason);
    auto* field = e->GetComponent<engine::InputField>();
    if (!field) return Fail(c, "no input field at " + PrintableText(c.path));
    field->SetText(c.text);
    return 0;
}

int Answer(const LobbyCommand& c) {
    game::AlertView* alert = game::AlertView::instance();
    if (!alert || !LobbyPrinter::OpenAlertText()) return Fail(c, "no alert is open");
    if (c.yes) alert->OnConfirmButtonClick();
    else alert->OnCancelButtonClick();
    return 0;
}

}  // namespace

struct FrameScript::Printer {
    LobbyPrinter printer;
};

FrameScript::FrameScript(std::vector<LobbyCommand> commands)
    : commands_(std::move(commands)), printer_(std::make_unique<Printer>()) {}
FrameScript::~FrameScript() = default;

int FrameScript::Step() {
    printer_->printer.Poll();
    if (code_ != 0) return code_;
    const double now = engine::World::Current().time().unscaledTime;
    if (waiting_) {
        const LobbyCommand& c = commands_[next_ - 1];
        using Kind = LobbyCommand::Kind;
        bool met = false;
        if (c.kind == Kind::UntilScene) met = engine::SceneManager::GetActiveScene().name == c.text;
        else if (c.kind == Kind::UntilAlert) {
            const std::string* text = LobbyPrinter::OpenAlertText();
            met = text && text->find(c.text) != std::string::npos;
        }
        if (met || now >= waitEnd_) {
            waiting_ = false;
            if (!met && c.kind == Kind::UntilScene)
                code_ = Fail(c, "scene " + PrintableText(c.text) + " not reached in time");
            else if (!met && c.kind == Kind::UntilAlert) code_ = Fail(c, "no alert with that text in time");
        }
        return code_;
    }
    if (next_ >= commands_.size()) return 0;
    const LobbyCommand& c = commands_[next_++];
    using Kind = LobbyCommand::Kind;
    switch (c.kind) {
        case Kind::Click: code_ = Click(c); break;
        case Kind::Alert: code_ = Answer(c); break;
        case Kind::Type: code_ = Type(c); break;
        case Kind::Swipe: engine::Input::Script().Drag(0, {c.x1, c.y1}, {c.x2, c.y2}, std::max(c.frames, 1)); break;
        case Kind::Tap: engine::Input::Script().Tap(0, {c.x1, c.y1}); break;
        case Kind::Wait:
        case Kind::UntilScene:
        case Kind::UntilAlert:
            waiting_ = true;
            waitEnd_ = now + c.seconds;
            break;
    }
    return code_;
}

int RunLobbyScript(const ServerAddress& address, const std::vector<LobbyCommand>& commands) {
    engine::World world;
    game::TcpClient::SetWorldAddress(world, {address.host, address.port});
    // A desktop has no store SDK to log in through: it plays the official
    // channel, whose start screen offers the visitor login.
    game::MarketChannel::SetCurrentChannel(world, game::MarketChannelType::Official);
    LobbyPrinter printer;
    const std::string first = engine::SceneManager::GetSceneNameByBuildIndex(0);
    if (first.empty() || !engine::SceneManager::LoadScene(first)) {
        std::fprintf(stderr, "tankgame: the first scene could not be loaded\n");
        return 1;
    }
    world.SendApplicationFocus(true);
    world.SendApplicationPause(false);
    // The battle manager the levels start through, made once as the
    // stand-alone and online runs make it; it outlives scene loads.
    game::TankNetWorkCreator::CreateManager();
    LobbyClock clock(world, printer);
    clock.Step();

    int code = 0;
    for (const LobbyCommand& c : commands) {
        using Kind = LobbyCommand::Kind;
        switch (c.kind) {
            case Kind::Click: code = Click(c); break;
            case Kind::Alert: code = Answer(c); break;
            case Kind::Type: code = Type(c); break;
            case Kind::Swipe: engine::Input::Script().Drag(0, {c.x1, c.y1}, {c.x2, c.y2}, std::max(c.frames, 1)); break;
            case Kind::Tap: engine::Input::Script().Tap(0, {c.x1, c.y1}); break;
            case Kind::Wait: clock.StepUntil(c.seconds, [] { return false; }); break;
            case Kind::UntilScene:
                if (!clock.StepUntil(c.seconds, [&] { return engine::SceneManager::GetActiveScene().name == c.text; }))
                    code = Fail(c, "scene " + PrintableText(c.text) + " not reached in time");
                break;
            case Kind::UntilAlert:
                if (!clock.StepUntil(c.seconds, [&] {
                        const std::string* text = LobbyPrinter::OpenAlertText();
                        return text && text->find(c.text) != std::string::npos;
                    }))
                    code = Fail(c, "no alert with that text in time");
                break;
        }
        if (code != 0) break;
        // Every command takes effect in a frame of its own.
        clock.Step();
    }
    // Swipes and taps still queued play out before the run ends.
    clock.StepUntil(5, [] { return engine::Input::Script().empty(); });
    world.SendApplicationQuit();
    game::LocalDBCtrl::Save();
    return code;
}

}  // namespace tankgame
