#pragma once
// What the game asks of the running application: where its folders are, what
// build and platform it is, whether it should quit, and the device's network
// and language. Headless, every value is a setting: the app sets the data
// folder from its command line, tests set the rest to what a phone would say.
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Event.h"

namespace engine {

enum class RuntimePlatform {
    LinuxPlayer,
    LinuxEditor,
    WindowsPlayer,
    WindowsEditor,
    OSXPlayer,
    OSXEditor,
    Android,
    IPhonePlayer,
    WebGLPlayer,
};

enum class ApplicationInstallMode { Unknown, Store, DeveloperBuild, Adhoc, Enterprise, Editor };

// The numbers travel to the account server; never reorder.
enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The numbers travel to the account server as the device's language id; they
// follow the alphabetical order of the language names, never reorder.
enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// The member names as text, as the account server receives them.
std::string_view ToString(RuntimePlatform platform);
std::string_view ToString(ApplicationInstallMode mode);
std::string_view ToString(NetworkReachability reachability);
std::string_view ToString(SystemLanguage language);

class Application {
public:
    // folders
    // The data folder (preferences, device files, diagnostics). Defaults to
    // $XDG_DATA_HOME/tankgame or ~/.local/share/tankgame; created when
    // missing. An empty path returns to the default.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string_view path);
    // Defaults to $XDG_CACHE_HOME/tankgame or ~/.cache/tankgame.
    static std::string temporaryCachePath();
    static void SetTemporaryCachePath(std::string_view path);
    // The resource root; the app sets it, the default is assets/Resources
    // under the working folder.
    static std::string dataPath();
    static void SetDataPath(std::string_view path);

    // build
    static std::string version();  // "a.b.c"
    static void SetVersion(std::string_view version);
    static std::string identifier();
    static void SetIdentifier(std::string_view identifier);
    // Unless set, a digest of identifier and version: stable for a build.
    static std::string buildGUID();
    static void SetBuildGUID(std::string_view guid);
    static ApplicationInstallMode installMode();
    static void SetInstallMode(ApplicationInstallMode mode);
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool isMobilePlatform();

    // lifetime
    // Asks the main loop to end after the current frame. The first request
    // raises quitting (preferences are saved on it); later ones do nothing.
    // Main thread, like the listeners it runs.
    static void Quit();
    static bool quitRequested();
    // Forgets a quit request, so that a test or a restarted loop runs again.
    static void ClearQuitRequest();
    static Event<>& quitting();

    // frame pacing
    static int targetFrameRate();  // -1: as fast as the loop can
    static void SetTargetFrameRate(int framesPerSecond);
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // device
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    // Opens nothing headless; remembers the address so tests can see it.
    static void OpenURL(std::string_view url);
    static std::string lastOpenedURL();

    // The engine log's hook (message, stack trace, type).
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
};

}  // namespace engine
