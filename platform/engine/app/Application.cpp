/*
 * Holds the settings of the whole process: folders, build identity, frame pacing, device facts and
 * the quit flag. They live in one State behind one mutex, and getters return copies, so a caller
 * keeps no reference into it. Platform, language, reachability and the like are simply the stored
 * defaults or what a setter last wrote; nothing here asks the system for them. Folder paths are
 * worked out on first use unless set before, and the data and cache folders are also created.
 */
#include "engine/app/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/app/Hash.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
// Recursive: a log line written while the lock is held may reach a listener
// that reads the application's settings again.
std::recursive_mutex gMutex;

// An empty string means "not set" for the three folders and buildGUID, which makes their getters
// work out a value. The other fields start with usable defaults.
struct State {
    std::string dataFolder;  // empty until first asked for or set
    // True once creating the current dataFolder has been tried, whether or not it worked, so a
    // failure is logged once per path and not at each read.
    bool dataFolderReady = false;
    std::string cacheFolder;
    std::string resourceRoot;
    std::string version = "1.0.0";
    std::string identifier = "com.tankgame.client";
    std::string buildGUID;
    ApplicationInstallMode installMode = ApplicationInstallMode::Unknown;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    bool quitRequested = false;
    int targetFrameRate = -1;
    bool runInBackground = false;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    SystemLanguage language = SystemLanguage::English;
    std::string lastOpenedURL;
};

// A local static is built on first use, so code that runs during static initialisation can call in
// too. Callers hold gMutex while they use the reference.
State& S() {
    static State state;
    return state;
}

// Tries HOME, then the user database, then the working folder. The first two count only if
// absolute, since a relative home would move with the working folder.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    // getpwuid_r puts the entry's strings into this buffer, so pw_dir points into it. Returning a
    // std::string copies the path before the buffer is freed.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    Debug::LogWarning("Application: no home folder; the working folder stands in for it");
    return fs::current_path().string();
}

// Relative values of the XDG variables are to be ignored, as if unset.
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    // With XDG_DATA_HOME set to /data the result is /data; with it unset and HOME at /home/me it
    // is /home/me/.local/share.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/') return value;
    return HomeFolder() + "/" + fallbackUnderHome;
}

// Absolute, normalised and without a trailing separator, so that callers can
// append "/name".
std::string NormalisedFolder(std::string_view path) {
    std::error_code ec;
    // From the working folder /srv, "out/../data/" becomes /srv/out/../data/, then /srv/data/ and
    // at last /srv/data. The work is on the text alone, so symbolic links are not resolved. The
    // size check below keeps the root "/" from becoming empty.
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    std::string text = p.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// A folder that already exists is no error. A real failure is only logged, so callers still get
// the path and notice the trouble when they use it.
void CreateFolder(const std::string& folder, std::string_view what) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) Debug::LogError("Application: cannot create the " + std::string(what) + " " + folder + ": " + ec.message());
}
}  // namespace

// The switch has no default, which lets the compiler warn about an enumerator without a case; the
// return after it serves values outside the enum's names.
std::string_view ToString(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor: return "LinuxEditor";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor: return "WindowsEditor";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::OSXEditor: return "OSXEditor";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
        case RuntimePlatform::WebGLPlayer: return "WebGLPlayer";
    }
    return "Unknown";
}

std::string_view ToString(ApplicationInstallMode mode) {
    switch (mode) {
        case ApplicationInstallMode::Unknown: return "Unknown";
        case ApplicationInstallMode::Store: return "Store";
        case ApplicationInstallMode::DeveloperBuild: return "DeveloperBuild";
        case ApplicationInstallMode::Adhoc: return "Adhoc";
        case ApplicationInstallMode::Enterprise: return "Enterprise";
        case ApplicationInstallMode::Editor: return "Editor";
    }
    return "Unknown";
}

std::string_view ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    // A value outside the enumerators reads as no network.
    return "NotReachable";
}

std::string_view ToString(SystemLanguage language) {
    // Indexed by the enum's value, so the order must match SystemLanguage exactly. The assertion
    // below checks only the number of names, not their order.
    static constexpr std::string_view NAMES[] = {
        "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
        "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
        "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
        "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
        "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
        "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
        "Unknown",
    };
    static_assert(std::size(NAMES) == static_cast<size_t>(SystemLanguage::Unknown) + 1);
    // A negative value turns into a very large index here, so the single upper check covers both
    // ends.
    const auto index = static_cast<size_t>(language);
    return index < std::size(NAMES) ? NAMES[index] : "Unknown";
}

// folders

std::string Application::persistentDataPath() {
    std::lock_guard lock(gMutex);
    State& s = S();
    // With XDG_DATA_HOME unset and HOME at /home/me this gives /home/me/.local/share/tankgame. The
    // result is kept, so later changes to the environment have no effect until the path is reset.
    if (s.dataFolder.empty()) s.dataFolder = NormalisedFolder(XdgFolder("XDG_DATA_HOME", ".local/share") + "/tankgame");
    if (!s.dataFolderReady) {
        CreateFolder(s.dataFolder, "data folder");
        s.dataFolderReady = true;
    }
    return s.dataFolder;
}

// An empty path returns to the default, which the next persistentDataPath works out and creates.
// Any other path is created at once.
void Application::SetPersistentDataPath(std::string_view path) {
    std::lock_guard lock(gMutex);
    State& s = S();
    s.dataFolder = path.empty() ? std::string() : NormalisedFolder(path);
    s.dataFolderReady = false;
    if (!s.dataFolder.empty()) {
        CreateFolder(s.dataFolder, "data folder");
        s.dataFolderReady = true;
    }
}

std::string Application::temporaryCachePath() {
    std::lock_guard lock(gMutex);
    State& s = S();
    // There is no ready flag as for the data folder: creation is tried when the path is worked out
    // or set, and a folder deleted later is not made again.
    if (s.cacheFolder.empty()) {
        s.cacheFolder = NormalisedFolder(XdgFolder("XDG_CACHE_HOME", ".cache") + "/tankgame");
        CreateFolder(s.cacheFolder, "cache folder");
    }
    return s.cacheFolder;
}

void Application::SetTemporaryCachePath(std::string_view path) {
    std::lock_guard lock(gMutex);
    S().cacheFolder = path.empty() ? std::string() : NormalisedFolder(path);
    if (!S().cacheFolder.empty()) CreateFolder(S().cacheFolder, "cache folder");
}

std::string Application::dataPath() {
    std::lock_guard lock(gMutex);
    // The relative default is fixed against the working folder at the first call, so a later
    // change of that folder does not move it. The folder is expected to exist and is not created.
    if (S().resourceRoot.empty()) S().resourceRoot = NormalisedFolder("assets/Resources");
    return S().resourceRoot;
}

void Application::SetDataPath(std::string_view path) {
    std::lock_guard lock(gMutex);
    S().resourceRoot = path.empty() ? std::string() : NormalisedFolder(path);
}

// build

std::string Application::version() {
    std::lock_guard lock(gMutex);
    return S().version;
}

void Application::SetVersion(std::string_view version) {
    std::lock_guard lock(gMutex);
    S().version = std::string(version);
}

std::string Application::identifier() {
    std::lock_guard lock(gMutex);
    return S().identifier;
}

void Application::SetIdentifier(std::string_view identifier) {
    std::lock_guard lock(gMutex);
    S().identifier = std::string(identifier);
}

std::string Application::buildGUID() {
    std::lock_guard lock(gMutex);
    // A GUID that was set has precedence. Otherwise it is derived from identifier and version, by
    // default from "com.tankgame.client/1.0.0", and not stored, so it follows later changes to
    // either.
    if (!S().buildGUID.empty()) return S().buildGUID;
    std::string guid = Hash::Md5Hex(S().identifier + "/" + S().version);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : guid) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return guid;
}

void Application::SetBuildGUID(std::string_view guid) {
    std::lock_guard lock(gMutex);
    S().buildGUID = std::string(guid);
}

ApplicationInstallMode Application::installMode() {
    std::lock_guard lock(gMutex);
    return S().installMode;
}

void Application::SetInstallMode(ApplicationInstallMode mode) {
    std::lock_guard lock(gMutex);
    S().installMode = mode;
}

RuntimePlatform Application::platform() {
    std::lock_guard lock(gMutex);
    return S().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
    std::lock_guard lock(gMutex);
    S().platform = platform;
}

bool Application::isMobilePlatform() {
    // platform() takes the lock itself, so none is needed here.
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// lifetime

void Application::Quit() {
    {
        std::lock_guard lock(gMutex);
        // Test and set happen under one lock, so of two threads calling at once only one raises
        // the event. Further calls do nothing until ClearQuitRequest.
        if (S().quitRequested) return;
        S().quitRequested = true;
    }
    Debug::Log("Application: quit requested");
    quitting().Invoke();  // outside the lock: listeners may read settings from other threads
}

bool Application::quitRequested() {
    std::lock_guard lock(gMutex);
    return S().quitRequested;
}

// After this the next Quit raises quitting again.
void Application::ClearQuitRequest() {
    std::lock_guard lock(gMutex);
    S().quitRequested = false;
}

// Kept apart from State and returned by reference without gMutex, so Quit can invoke it with the
// lock released.
Event<>& Application::quitting() {
    static Event<> event;
    return event;
}

// frame pacing

int Application::targetFrameRate() {
    std::lock_guard lock(gMutex);
    return S().targetFrameRate;
}

// 60 is stored as 60, while 0 and -5 are both stored as -1, so readers have one unpaced value to
// test for.
void Application::SetTargetFrameRate(int framesPerSecond) {
    std::lock_guard lock(gMutex);
    // Any value below 1 means unpaced.
    S().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

bool Application::runInBackground() {
    std::lock_guard lock(gMutex);
    return S().runInBackground;
}

void Application::SetRunInBackground(bool run) {
    std::lock_guard lock(gMutex);
    S().runInBackground = run;
}

// device

NetworkReachability Application::internetReachability() {
    std::lock_guard lock(gMutex);
    return S().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    std::lock_guard lock(gMutex);
    S().reachability = reachability;
}

SystemLanguage Application::systemLanguage() {
    std::lock_guard lock(gMutex);
    return S().language;
}

void Application::SetSystemLanguage(SystemLanguage language) {
    std::lock_guard lock(gMutex);
    S().language = language;
}

// Only records the address, replacing the one before, for lastOpenedURL to read back.
void Application::OpenURL(std::string_view url) {
    std::lock_guard lock(gMutex);
    S().lastOpenedURL = std::string(url);
}

std::string Application::lastOpenedURL() {
    std::lock_guard lock(gMutex);
    return S().lastOpenedURL;
}

// The same event object as Debug's, so subscribing through either name reaches the same listeners.
Event<const std::string&, const std::string&, LogType>& Application::logMessageReceived() {
    return Debug::logMessageReceived();
}

}  // namespace engine
