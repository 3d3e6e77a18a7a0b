#pragma once
// The on-screen developer panel: shows log lines and connection changes and
// sets developer switches in the local store. It overwrites stored
// credentials and shows every log line, so it acts only when the
// development settings say so; elsewhere it stays hidden and inert. The panel
// and its test events are the current world's.
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class DebugLogger : public TEngineBehaviour {
public:
    static constexpr std::string_view ActivateDebugLogger = "ActivateDebugLogger";

    static DebugLogger* instance();
    static engine::Event<>& onTest1ButtonClick();
    static engine::Event<>& onTest2ButtonClick();

    // hooks of higher layers, registered once per process
    // Stores whether the game is kept out of offline mode; the switch
    // belongs to the lobby.
    using OfflineModeSwitch = std::function<void(bool notOffline)>;
    static void RegisterOfflineModeSwitch(OfflineModeSwitch setNotOfflineMode);

    // Queues a line; nothing when no panel exists.
    static void Log(const std::string& text);
    void OnLog(LogLevel level, const std::string& c);

    void Switch();
    void Switch(bool on);
    void ClearContent();
    void OnTest1ButtonClick();
    void OnTest2ButtonClick();

    void SetUseLocalIP();
    void SetUseECSIP();
    void SetFakeName();
    void CloseFakeName();
    void SetNotOfflineMode();
    void SetOfflineMode();
    void RateGame();
    void ClearPlayerPref();
    void SetLocalIDAndPPW1() { SetLocalIDAndPPW(1); }
    void SetLocalIDAndPPW2() { SetLocalIDAndPPW(2); }
    void SetLocalIDAndPPW3() { SetLocalIDAndPPW(3); }

    void OnConnectionConnected() { Queue("网络已连接"); }
    void OnConnectionDisconnected() { Queue("网络已断开"); }

    bool allowed() const { return allowed_; }
    size_t queuedLines() const { return contentQueue.size(); }

    engine::Handle<engine::Text> text;
    int totalLines = 0;

public:  // engine hooks
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void Queue(std::string line);
    void SetLocalIDAndPPW(int n);
    void ShowText(bool on);
    bool Refuse() const;

    bool allowed_ = false;
    std::deque<std::string> contentQueue;
    engine::Subscription connectedSub, disconnectedSub, logSub;
};

// A second, simpler on-screen text that code can write to.
class LogText : public TEngineBehaviour {
public:
    static LogText* instance();  // of the current world
    engine::Handle<engine::Text> text;

    void LogContent(const std::string& content);
    void AddLogContent(const std::string& content);
    static void Log(const std::string& content);
    static void LogAppend(const std::string& content);
    static void AddLog(const std::string& content);

public:  // engine hooks
    void Awake() override;
};

}  // namespace game
