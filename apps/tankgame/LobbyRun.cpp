#include "apps/tankgame/LobbyRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "account/channel/MarketChannel.h"
#include "apps/tankgame/BattleLines.h"
#include "editor/construct/ConstructDesignSceneModule.h"
#include "account/modules/NetBarragesModule.h"
#include "account/modules/NetMatchTeamModule.h"
#include "apps/tankgame/PrintableText.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/BaseTankBody.h"
#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/Construct_QuadObject.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventData.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/core/BaseSceneController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "framework/ui/BaseView.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/construct/Construct_BulletinBoard.h"
#include "match/construct/NetConstructGameController.h"
#include "match/game/NetGameController.h"
#include "match/game/StandAloneFlowHooks.h"
#include "match/game/StandAloneLevelRun.h"
#include "match/map/NetWormhole.h"
#include "lobby/garage/ShowSingleTankController.h"
#include "lobby/social/NameWidgets.h"
#include "lobby/social/RankLists.h"
#include "match/network/TankNetWorkCreator.h"
#include "wire/net/TcpClient.h"

namespace tankgame {
namespace {

constexpr double kSceneScriptStep = 1.0 / 60.0;

// The scenes, views and alerts as the player meets them, one line each.
class LobbyPrinter {
public:
    explicit LobbyPrinter(engine::World& world) {
        // The garage's current tank, and the currencies as the server pushes them.
        tank_ = game::ShowSingleTankController::onTankChanged(world).Subscribe([&world] {
            Line("tank " + std::string(game::TankTypeName(game::ShowSingleTankController::currentTankType(world))));
        });
        game::PlayerData& store = game::PlayerData::In(world);
        coins_ = store.AddListenerInternal("coin", [](const game::PlayerData::JsonValue& n) {
            if (n.is_number_integer()) Line("coins " + std::to_string(n.get<int64_t>()));
        });
        diamonds_ = store.AddListenerInternal("diamond", [](const game::PlayerData::JsonValue& n) {
            if (n.is_number_integer()) Line("diamonds " + std::to_string(n.get<int64_t>()));
        });
        // Each shell record the server adds or changes, as the store then holds it.
        // A record is printed when it differs from what was printed of it.
        shells_ = store.AddListenerInternal("shell", [this, &world](const game::PlayerData::JsonValue& n) {
            if (!n.is_object()) return;
            const game::PlayerData& data = game::PlayerData::In(world);
            for (const auto& [id, fields] : n.items()) {
                const auto shell = game::ParseEnum<game::ExplosionObjectType>(id);
                if (!shell || !data.IfHasShell(*shell)) continue;
                const game::ShellDataClass& record = data.GetShellData(*shell);
                const std::pair<int, int> now{record.shell_level(), record.shell_frag_count()};
                const auto [at, added] = shellsPrinted_.try_emplace(static_cast<int>(*shell), now);
                if (!added && at->second == now) continue;
                at->second = now;
                Line("shell " + std::string(game::ExplosionObjectTypeName(*shell)) + " level " +
                     std::to_string(now.first) + " fragments " + std::to_string(now.second));
            }
        });
        // What each match request carries.
        matchRequests_ =
            game::NetMatchTeamModule::onRequestMatchSent(world).Subscribe([](const game::MatchPlayerSetting& setting) {
                Line("match request " + std::string(game::TankTypeName(setting.tank)) + " with " +
                     std::string(game::ExplosionObjectTypeName(setting.shell)));
            });
        // The room's seats as the room view shows them, and each comment that
        // scrolls by; other players' texts are printed as plain text.
        seats_ = game::NetMatchTeamModule::onUpdateRoomSeats(world).Subscribe(
            [](const game::NetMatchTeamModule::Seats& seats) {
                std::string line = "seats";
                bool any = false;
                for (const game::MatchTeamSeatInfo& seat : seats ? *seats : std::vector<game::MatchTeamSeatInfo>{}) {
                    if (seat.id <= 0) continue;
                    line += std::string(any ? ", " : " ") + PrintableText(seat.nickName) + " " +
                            std::string(game::EnumName(seat.state));
                    any = true;
                }
                Line(any ? line : "seats none");
            });
        barrages_ = game::NetBarragesModule::onGetABarrage(world).Subscribe(
            [](const game::BarrageInfo& info) { Line("barrage " + PrintableText(info.content)); });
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
            // Its lists fill when they start, the frame after it opens.
            if (present) shown_.push_back({handle, 2});
        });
        // The editor's map records, as the editor reads them back and stores them.
        mapLoaded_ = game::ConstructDesignSceneModule::onMapLoaded(world).Subscribe(
            [](const std::string& record) { Line("map loaded " + PrintableText(record)); });
        mapSaved_ = game::ConstructDesignSceneModule::onMapSaved(world).Subscribe(
            [](const std::string& record) { Line("map saved " + PrintableText(record)); });
        // A custom map's wormholes and boards as the player's tank meets them
        // in a test play; a board's text is its author's, printed as plain text.
        wormholes_ = game::NetWormhole::onTankSent(world).Subscribe(
            [&world](game::NetTankBody& tank, game::NetWormhole&, game::NetWormhole& to) {
                if (static_cast<game::BaseCampObject*>(&tank) != game::BaseCampObject::localCampObject(world)) return;
                const engine::Vector3 p = to.transform().position();
                char at[96];
                std::snprintf(at, sizeof at, "%.1f, %.1f, %.1f", p.x, p.y, p.z);
                Line(std::string("wormhole the player's tank comes out at ") + at);
            });
        boards_ = game::Construct_BulletinBoard::onTextShown(world).Subscribe(
            [](game::Construct_BulletinBoard&, const std::string& text) { Line("board " + PrintableText(text)); });
        // A test play of a custom map: the mission's steps and the deaths of the map's tanks.
        mission_ = game::NetConstructGameController::onMissionStep(world).Subscribe(
            [](const std::string& step) { Line("construct: " + step); });
        deaths_ = game::BaseLifeObject::onLifeObjectDead(world).Subscribe([&world](game::BaseLifeObject& dead) {
            const game::ConstructGameSceneModule* module = game::ConstructGameSceneModule::Instance(world);
            const game::ConstructRoot* root = module ? module->targetRoot.get() : nullptr;
            if (!root || !dead.transform().IsChildOf(root->transform())) return;
            int left = 0;
            for (const game::BaseTankBody* lo : root->entity().GetComponentsInChildren<game::BaseTankBody>())
                if (lo != &dead && lo->CurrentHealth() > 0) ++left;
            const auto* tank = dynamic_cast<const game::BaseTankBody*>(&dead);
            const std::string what = tank ? std::string(game::TankTypeName(tank->tankType())) + " tank" : "object";
            Line("construct: the map's " + what + " is destroyed; " + std::to_string(left) +
                 (left == 1 ? " enemy tank" : " enemy tanks") + " left");
        });
        // Each brick quadrant broken in this world, as its effect plays.
        quads_ = game::Construct_QuadObject::onQuadBroken(world).Subscribe(
            [](const game::QuadBroken& broken) { Line(game::Construct_QuadObject::BrokenLine(broken)); });
    }

    // The open alert's text, printed once each time it changes.
    // Runs every frame: the text is copied only when it changed.
    void Poll() {
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (--it->frames > 0) {
                ++it;
                continue;
            }
            if (game::BaseView* view = it->view.get()) PrintShown(view->entity());
            it = shown_.erase(it);
        }
        const std::string* text = OpenAlertText();
        if (text ? shownAlert_ && *shownAlert_ == *text : !shownAlert_) return;
        shownAlert_ = text ? std::optional<std::string>(*text) : std::nullopt;
        if (text) Line("alert " + PrintableText(*text));
    }

    // Every line printed so far, for the waits on one.
    static std::vector<std::string>& Printed() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Print(const std::string& line) { Line(line); }

    // The open alert's text; none while no alert is open.
    static const std::string* OpenAlertText() {
        game::AlertView* alert = game::AlertView::instance();
        if (!alert || !alert->entity().activeInHierarchy()) return nullptr;
        engine::Text* text = alert->alertText.get();
        if (!text || !text->entity().activeInHierarchy()) return nullptr;
        return &text->text();
    }

private:
    // What a presented player page shows: each rank list's lines and the
    // rename field's name. The names are other players' text: printed plain.
    static void PrintShown(engine::Entity& view) {
        for (game::RankText* cell : view.GetComponentsInChildren<game::RankText>())
            if (engine::Text* text = cell->text.get();
                text && cell->entity().activeInHierarchy() && !text->text().empty())
                Line("rank " + std::string(game::EnumName(cell->rankType)) + " " + PrintableText(text->text()));
        for (game::RenameController* rename : view.GetComponentsInChildren<game::RenameController>(true))
            if (engine::InputField* field = rename->inputField.get()) Line("name " + PrintableText(field->text()));
    }

    static void Line(const std::string& line) {
        std::puts(line.c_str());
        std::fflush(stdout);
        Printed().push_back(line);
    }

    struct Shown {
        engine::Handle<game::BaseView> view;
        int frames = 0;  // until it is printed
    };
    std::vector<Shown> shown_;
    engine::Subscription scenes_, views_, mapLoaded_, mapSaved_, tank_, coins_, diamonds_, seats_, barrages_, shells_,
        matchRequests_;
    engine::Subscription wormholes_, boards_, mission_, deaths_, quads_;
    std::vector<engine::Handle<game::BaseView>> open_;
    std::map<int, std::pair<int, int>> shellsPrinted_;  // shell id -> level, fragments
    std::optional<std::string> shownAlert_;
};

// Ticks the world on the wall clock, so the account server's answers and the
// game's timers keep the pace a player sees; or, with a fixed step, as fast
// as it can by that step (a run with no account server to keep pace with),
// the waits then counting the world's own unscaled seconds.
class LobbyClock {
public:
    LobbyClock(engine::World& world, LobbyPrinter& printer, std::function<void()> eachFrame, double fixedStep = 0)
        : world_(world), printer_(printer), eachFrame_(std::move(eachFrame)), fixedStep_(fixedStep) {}

    void Step() {
        double dt = fixedStep_;
        if (dt <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto now = Clock::now();
            // A stalled machine does not make one giant step.
            dt = std::min(std::chrono::duration<double>(now - last_).count(), 0.1);
            last_ = now;
        }
        world_.Tick(dt);
        printer_.Poll();
        if (eachFrame_) eachFrame_();
    }

    // Seconds on this clock since it was made.
    double Now() const {
        if (fixedStep_ > 0) return world_.time().unscaledTime - start_;
        return std::chrono::duration<double>(Clock::now() - made_).count();
    }
    // The run gives up at this time (seconds on this clock); never when 0.
    void SetLimit(double seconds) { limit_ = seconds; }
    bool Expired() const { return limit_ > 0 && Now() >= limit_; }

    // Steps until done() holds or seconds pass (or the run's limit); whether it held.
    template <typename Done>
    bool StepUntil(double seconds, Done done) {
        const double deadline = Now() + seconds;
        while (!done()) {
            if (Now() >= deadline || Expired()) return false;
            Step();
        }
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    engine::World& world_;
    LobbyPrinter& printer_;
    std::function<void()> eachFrame_;
    double fixedStep_;
    double start_ = world_.time().unscaledTime;
    double limit_ = 0;
    Clock::time_point last_ = Clock::now();
    Clock::time_point made_ = last_;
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

// A finger's tap on the entity: press, release, click, each to the
// entity's own handlers (a grid button of the editor builds on release).
int Click(const LobbyCommand& c) {
    std::string reason;
    engine::Entity* e = ActiveAt(c.path, reason);
    if (!e) return Fail(c, reason);
    engine::PointerEventData data;
    const engine::Handle<engine::Entity> target(e);
    bool clicked = engine::ExecuteEvents::Execute<engine::IPointerDownHandler>(target.get(), data);
    if (target) clicked = engine::ExecuteEvents::Execute<engine::IPointerUpHandler>(target.get(), data) || clicked;
    if (target) clicked = engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(target.get(), data) || clicked;
    return clicked ? 0 : Fail(c, "nothing to click at " + PrintableText(c.path));
}

// A finger's tap on the screen where the main camera sees the entity: the
// middle of its collider when it has one (what a tap there would hit), else
// its place. The tap goes through the touch input like any other.
int TapEntity(const LobbyCommand& c) {
    std::string reason;
    engine::Entity* e = ActiveAt(c.path, reason);
    if (!e) return Fail(c, reason);
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return Fail(c, "no camera shows the scene");
    const auto* collider = e->GetComponentInChildren<engine::Collider>();
    const engine::Vector3 at = collider ? collider->bounds().center : e->transform().position();
    const engine::Vector3 screen = cam->WorldToScreenPoint(at);
    if (screen.z <= 0) return Fail(c, "the entity at " + PrintableText(c.path) + " is behind the camera");
    engine::Input::Script().Tap(0, {screen.x, screen.y});
    return 0;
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
    explicit Printer(engine::World& world) : printer(world) {}
    LobbyPrinter printer;
};

FrameScript::FrameScript(std::vector<LobbyCommand> commands)
    : commands_(std::move(commands)), printer_(std::make_unique<Printer>(engine::World::Current())) {}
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
        } else if (c.kind == Kind::UntilLine) {
            const auto& lines = LobbyPrinter::Printed();
            met = std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(lineFrom_), lines.end(),
                              [&](const std::string& l) { return l.starts_with(c.text); });
        } else if (c.kind == Kind::UntilActive) {
            std::string reason;
            met = ActiveAt(c.path, reason) != nullptr;
        }
        if (met || now >= waitEnd_) {
            waiting_ = false;
            if (!met && c.kind == Kind::UntilScene)
                code_ = Fail(c, "scene " + PrintableText(c.text) + " not reached in time");
            else if (!met && c.kind == Kind::UntilAlert) code_ = Fail(c, "no alert with that text in time");
            else if (!met && c.kind == Kind::UntilLine) code_ = Fail(c, "no line beginning so printed in time");
            else if (!met && c.kind == Kind::UntilActive) code_ = Fail(c, "the entity did not become active in time");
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
        case Kind::TapEntity: code_ = TapEntity(c); break;
        case Kind::Pause:
            // To the background and back, as a phone's home button does.
            engine::World::Current().SendApplicationPause(true);
            engine::World::Current().SendApplicationPause(false);
            break;
        case Kind::Wait:
        case Kind::UntilScene:
        case Kind::UntilAlert:
        case Kind::UntilLine:
        case Kind::UntilActive:
            lineFrom_ = LobbyPrinter::Printed().size();
            waiting_ = true;
            waitEnd_ = now + c.seconds;
            break;
    }
    return code_;
}

namespace {

// Plays the commands on the world once its first scene (and `scene`, when
// given) is under way, on the wall clock or by a fixed step; with a limit the
// run fails once that many seconds pass before the last command is done.
int PlayCommands(engine::World& world, LobbyPrinter& printer, const std::string& scene,
                 const std::vector<LobbyCommand>& commands, double fixedStep = 0, double limit = 0) {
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
    // The battles the lobby starts are played by behaviour trees in place of
    // a person (a stand-alone level by the player's own tree, as the main job
    // plays it), and an online result is printed as the team fight prints it.
    // A stand-alone level's tank has no client to announce it: it is looked
    // for each frame.
    const auto driving = game::BaseCampObject::onStartLocalPlayer(world).Subscribe(
        [](game::BaseCampObject& player) { DriveWithAI(player); });
    // A script run in a given scene drives that scene itself.
    const bool lobby = scene.empty();
    // The levels and test plays are played by the behaviour tree, which
    // cannot answer a revive offer: it takes the offer's default choice, as
    // the main job does, instead of waiting on a person. The hooks are put
    // back when the run ends.
    const game::StandAloneFlowHooks::Hooks kept = game::StandAloneFlowHooks::Registered();
    {
        game::StandAloneFlowHooks::Hooks hooks = kept;
        hooks.showReviveView = nullptr;
        game::StandAloneFlowHooks::Register(std::move(hooks));
    }
    struct PutBack {
        const game::StandAloneFlowHooks::Hooks& hooks;
        ~PutBack() { game::StandAloneFlowHooks::Register(hooks); }
    } putBack{kept};
    // A stand-alone level the lobby starts, and the editor's test play of a
    // custom map, which the player's tree plays to the exit.
    const auto driveStandAlone = [&world, lobby] {
        const bool level =
            lobby && game::TankBaseSceneController::GetGameSceneType() == game::GameSceneType::StandAlone;
        if (!level && !game::NetConstructGameController::instance(world)) return;
        if (game::BaseCampObject* player = game::BaseCampObject::localCampObject(world))
            game::StandAloneLevelRun::DrivePlayer(*player);
    };
    const auto results = game::NetGameController::onShowGameResult().Subscribe(
        [](game::GamePlayModeType, int a, int b, const std::vector<game::NetSimplePVPReport>& rows) {
            for (const std::string& line : ResultLines(a, b, rows, nullptr)) LobbyPrinter::Print(line);
        });
    if (!scene.empty() && scene != first) game::BaseSceneController::GoToScene(scene);
    LobbyClock clock(world, printer, driveStandAlone, fixedStep);
    clock.SetLimit(limit);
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
            case Kind::TapEntity: code = TapEntity(c); break;
            case Kind::Wait: clock.StepUntil(c.seconds, [] { return false; }); break;
            case Kind::Pause:
                // To the background and back, as a phone's home button does.
                world.SendApplicationPause(true);
                clock.Step();
                world.SendApplicationPause(false);
                break;
            case Kind::UntilScene:
                if (!clock.StepUntil(c.seconds, [&] { return engine::SceneManager::GetActiveScene().name == c.text; }))
                    code = clock.Expired() ? 1 : Fail(c, "scene " + PrintableText(c.text) + " not reached in time");
                break;
            case Kind::UntilLine: {
                // A line printed after this command began.
                const size_t from = LobbyPrinter::Printed().size();
                if (!clock.StepUntil(c.seconds, [&] {
                        const auto& lines = LobbyPrinter::Printed();
                        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
                                           [&](const std::string& l) { return l.starts_with(c.text); });
                    }))
                    code = clock.Expired() ? 1 : Fail(c, "no line beginning so printed in time");
                break;
            }
            case Kind::UntilAlert:
                if (!clock.StepUntil(c.seconds, [&] {
                        const std::string* text = LobbyPrinter::OpenAlertText();
                        return text && text->find(c.text) != std::string::npos;
                    }))
                    code = clock.Expired() ? 1 : Fail(c, "no alert with that text in time");
                break;
            case Kind::UntilActive:
                if (!clock.StepUntil(c.seconds, [&] {
                        engine::Entity* e = At(world, c.path);
                        return e && e->activeInHierarchy();
                    }))
                    code = clock.Expired()
                               ? 1
                               : Fail(c, "the entity at " + PrintableText(c.path) + " did not become active in time");
                break;
        }
        if (clock.Expired()) {
            // An until cut short by the run's limit failed for that reason.
            std::fprintf(stderr, "tankgame: the script did not end within %.0f s\n", limit);
            code = 1;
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

}  // namespace

int RunLobbyScript(const ServerAddress& address, const std::vector<LobbyCommand>& commands) {
    engine::World world;
    game::TcpClient::SetWorldAddress(world, {address.host, address.port});
    // A desktop has no store SDK to log in through: it plays the official
    // channel, whose start screen offers the visitor login.
    game::MarketChannel::SetCurrentChannel(world, game::MarketChannelType::Official);
    LobbyPrinter printer(world);
    return PlayCommands(world, printer, "", commands);
}

int RunSceneScript(const std::string& scene, const std::vector<LobbyCommand>& commands, double seconds) {
    engine::World world;
    game::MarketChannel::SetCurrentChannel(world, game::MarketChannelType::Official);
    LobbyPrinter printer(world);
    // No account server sets the pace: frames of a sixtieth of a second, as fast as they run.
    return PlayCommands(world, printer, scene, commands, kSceneScriptStep, seconds);
}

}  // namespace tankgame
