/*
 * Gathers log lines in a queue, moves them into an on-screen text, and offers switches that change
 * stored settings. Awake copies the development setting into allowed_, which the queue, the
 * subscriptions and the storing switches all depend on, so it has to run first. Lines come from
 * Log, from the logger's event and from connection changes, and Update moves them to the text
 * until it is full. The test events belong to a world, while the offline-mode switch is one per
 * process. LogText writes straight to its own text without a queue.
 */
#include "framework/ui/DebugLogger.h"

#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/ConnectionEvents.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/DevelopmentSettings.h"
#include "framework/ui/SceneInstance.h"

namespace game {
namespace {

struct TestButtons {
    engine::Event<> onTest1ButtonClick;
    engine::Event<> onTest2ButtonClick;
};

// The events are kept with the world and not in the panel, so subscribing to them needs no panel.
TestButtons& TestButtonsOf(engine::World& world) { return engine::WorldLocal<TestButtons>::In(world); }

// Behaviour, not game state: the same for every world of the process.
DebugLogger::OfflineModeSwitch& OfflineMode() {
    // Built on the first call, so a registration made during static initialization works whatever
    // the order of the source files.
    static DebugLogger::OfflineModeSwitch setNotOfflineMode;
    return setNotOfflineMode;
}
}  // namespace

DebugLogger* DebugLogger::instance() { return SceneInstance<DebugLogger>::Get(); }
LogText* LogText::instance() { return SceneInstance<LogText>::Get(); }

engine::Event<>& DebugLogger::onTest1ButtonClick() {
    return TestButtonsOf(engine::World::Current()).onTest1ButtonClick;
}
engine::Event<>& DebugLogger::onTest2ButtonClick() {
    return TestButtonsOf(engine::World::Current()).onTest2ButtonClick;
}

void DebugLogger::RegisterOfflineModeSwitch(OfflineModeSwitch setNotOfflineMode) {
    OfflineMode() = std::move(setNotOfflineMode);
}

void DebugLogger::Log(const std::string& text) {
    if (auto* panel = instance()) panel->Queue(text);
}

// The level is ignored; lines of every level are queued alike.
void DebugLogger::OnLog(LogLevel, const std::string& c) { Queue(c); }

void DebugLogger::Queue(std::string line) {
    // Lines are dropped when the panel is not allowed, so the queue does not fill up where Update
    // would never be seen.
    if (allowed_) contentQueue.push_back(std::move(line));
}

// True means the caller must stop. The switches that write settings test this before they log or
// store a thing.
bool DebugLogger::Refuse() const {
    if (allowed_) return false;
    DLoger::LError("调试面板仅用于开发版本");
    return true;
}

void DebugLogger::ShowText(bool on) {
    // allowed_ overrides the request: asking for the text to be shown where the panel is not
    // allowed hides it.
    if (auto* t = text.get()) t->entity().SetActive(on && allowed_);
}

void DebugLogger::Awake() {
    SceneInstance<DebugLogger>::Set(*this);
    // Has to precede ShowText, since allowed_ starts as false and would hide the text whatever was
    // stored.
    allowed_ = DevelopmentSettings::development();
    ShowText(LocalDBCtrl::GetBool(ActivateDebugLogger));
}

void DebugLogger::OnEnable() {
    if (!allowed_) return;
    connectedSub = ConnectionEvents::OnConnected([this] { OnConnectionConnected(); });
    disconnectedSub = ConnectionEvents::OnDisconnected([this] { OnConnectionDisconnected(); });
    logSub = DLoger::onLog().Subscribe([this](LogLevel l, const std::string& c) { OnLog(l, c); });
}

void DebugLogger::OnDisable() {
    // Assigning an empty subscription ends the old one, so a disabled panel gets no more events;
    // enabling it subscribes anew.
    connectedSub = {};
    disconnectedSub = {};
    logSub = {};
}

void DebugLogger::Update() {
    auto* t = text.get();
    if (!t) return;
    std::string s = t->text();
    bool changed = false;
    // The limits are tested before a line is added, so the last line may pass 2000 bytes: a text
    // of 1990 still takes a line of 500 and ends at 2491. Counting from 0, at most 24 lines fit.
    // The rest wait in the queue until ClearContent makes room.
    while (!contentQueue.empty() && s.size() <= 2000 && totalLines <= 23) {
        s += "\n" + contentQueue.front();
        contentQueue.pop_front();
        ++totalLines;
        changed = true;
    }
    if (changed) t->SetText(std::move(s));
}

void DebugLogger::Switch() {
    // This toggle is not stored, so the next Awake goes back to what Switch(bool) last wrote.
    if (auto* t = text.get()) ShowText(!t->entity().activeSelf());
}

void DebugLogger::Switch(bool on) {
    if (Refuse()) return;
    LocalDBCtrl::SetBool(ActivateDebugLogger, on);
    ShowText(on);
}

void DebugLogger::ClearContent() {
    if (auto* t = text.get()) t->SetText("");
    // Reset together with the text, because Update counts lines here and does not derive them from
    // the text. Lines still queued then appear on the next Update.
    totalLines = 0;
}

// Uses the world of the panel's own entity, so a click does not depend on which world is current.
void DebugLogger::OnTest1ButtonClick() { TestButtonsOf(entity().world()).onTest1ButtonClick.Invoke(); }
void DebugLogger::OnTest2ButtonClick() { TestButtonsOf(entity().world()).onTest2ButtonClick.Invoke(); }

namespace {
void TestLog(const char* text) {
    if (const auto& log = DLoger::S()) log->L(text);
}
// Unlike Switch(bool), saves the store right after setting the value.
void StoreBool(std::string_view key, bool v) {
    LocalDBCtrl::SetBool(key, v);
    LocalDBCtrl::Save();
}
void SetNotOfflineModeStored(bool notOffline) {
    // The switch is empty until one is registered, and calling an empty std::function would throw.
    if (const auto& setNotOfflineMode = OfflineMode()) {
        setNotOfflineMode(notOffline);
        return;
    }
    DLoger::LError("No offline-mode switch is registered; the mode is left as it is");
}
}  // namespace

void DebugLogger::SetUseLocalIP() {
    if (Refuse()) return;
    TestLog("设置为使用本地IP");
    // SetUseECSIP writes the same key with false, so the later of the two calls wins.
    StoreBool("ISLOCAL", true);
}
void DebugLogger::SetUseECSIP() {
    if (Refuse()) return;
    TestLog("设置为使用ECSIP");
    StoreBool("ISLOCAL", false);
}
void DebugLogger::SetFakeName() {
    if (Refuse()) return;
    TestLog("打开FakeName");
    StoreBool("fake_name", true);
}
void DebugLogger::CloseFakeName() {
    if (Refuse()) return;
    TestLog("关闭FakeName");
    StoreBool("fake_name", false);
}
void DebugLogger::SetNotOfflineMode() {
    if (Refuse()) return;
    TestLog("设置为非离线模式，用于正常测试");
    SetNotOfflineModeStored(true);
}
void DebugLogger::SetOfflineMode() {
    if (Refuse()) return;
    TestLog("设置为离线模式");
    SetNotOfflineModeStored(false);
}
void DebugLogger::RateGame() { BaseAppController::RateGame(); }

void DebugLogger::ClearPlayerPref() {
    if (Refuse()) return;
    // Removes every preference and not just the panel's own, including the language name that
    // Localization keeps there.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
}

void DebugLogger::SetLocalIDAndPPW(int n) {
    if (Refuse()) return;
    // The account is looked up before anything is written, so an unknown number leaves the stored
    // id and ppw as they were.
    const auto account = DevelopmentSettings::testAccount(n);
    if (!account) {
        DLoger::LError("开发设置中没有本地账户" + std::to_string(n));
        return;
    }
    LocalDBCtrl::SetInt("id", account->id);
    LocalDBCtrl::SetString("ppw", account->ppw);
    LocalDBCtrl::Save();
    engine::Debug::Log("本地账户" + std::to_string(n) + "已设置");
}

void LogText::LogContent(const std::string& content) {
    if (auto* t = text.get()) t->SetText(content);
}
// With "a" on screen, adding "b" here gives two lines, LogContent leaves just "b", and LogAppend
// gives "ab".
void LogText::AddLogContent(const std::string& content) {
    if (auto* t = text.get()) t->SetText(t->text() + "\n" + content);
}
void LogText::Awake() { SceneInstance<LogText>::Set(*this); }

void LogText::Log(const std::string& content) {
    // Like the other static writers, does nothing when the current world has no LogText.
    if (auto* l = instance()) l->LogContent(content);
}
void LogText::LogAppend(const std::string& content) {
    if (auto* l = instance())
        if (auto* t = l->text.get()) t->SetText(t->text() + content);
}
void LogText::AddLog(const std::string& content) {
    if (auto* l = instance()) l->AddLogContent(content);
}

void RegisterDebugLoggerTypes() {
    engine::ComponentRegistry::Register<DebugLogger>("DebugLogger").Field("text", &DebugLogger::text);
    engine::ComponentRegistry::Register<LogText>("LogText").Field("text", &LogText::text);
}

}  // namespace game
