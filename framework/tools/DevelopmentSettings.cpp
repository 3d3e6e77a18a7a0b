#include "framework/tools/DevelopmentSettings.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/app/OutsideJson.h"

namespace game {
namespace {

struct State {
    bool development = false;
    std::vector<TestAccount> accounts;
};

// One per process: the settings file is a setting of the program, named on
// its command line, not of a running game.
State& state() {
    static State s;
    return s;
}

}  // namespace

void DevelopmentSettings::Reset() { state() = State{}; }

void DevelopmentSettings::LoadFromFile(const std::filesystem::path& path) {
    Reset();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    engine::JsonFault fault;
    const auto j = engine::ParseOutsideJson<nlohmann::json>(text, &fault);
    if (!j) {
        // Kind and position only: the file holds test accounts' passwords.
        DLoger::LError("开发设置文件有误：" + path.string() + " " + fault.Describe());
        return;
    }
    try {
        State s;
        s.development = j->value("development", false);
        if (j->contains("testAccounts"))
            for (const auto& a : j->at("testAccounts"))
                s.accounts.push_back({a.at("id").get<int>(), a.at("ppw").get<std::string>()});
        state() = std::move(s);
    } catch (const nlohmann::json::exception& e) {
        // Mapping errors name types and keys, never values.
        DLoger::LError("开发设置文件有误：" + path.string() + " " + e.what());
    }
}

std::filesystem::path DevelopmentSettings::DefaultPath() {
    return std::filesystem::path(engine::Application::persistentDataPath()) / "development.json";
}

bool DevelopmentSettings::development() { return state().development; }

std::optional<TestAccount> DevelopmentSettings::testAccount(int n) {
    const auto& a = state().accounts;
    if (n < 1 || n > static_cast<int>(a.size())) return std::nullopt;
    return a[static_cast<size_t>(n - 1)];
}

}  // namespace game
