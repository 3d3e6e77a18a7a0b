#include "presentation/hud/GameInfoText.h"

#include <charconv>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

const auto kRegistered = engine::ComponentRegistry::Register<GameInfoText>("GameInfoText");

using HudOfWorld = engine::WorldLocal<engine::Handle<GameInfoText>>;

// The localization table is not loaded into battles yet, so a key stands
// for its own text, as the table does for a key it lacks.
std::string LocalizedFormat(std::string_view key) { return std::string(key); }

// A number as the texts show it: 3 as "3", 2.5 as "2.5".
std::string NumberText(float value) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Whole seconds left, truncated; a time no counter has reads as its bound.
std::string WholeSecondsText(float seconds) {
    if (!(seconds > 0)) return "0";
    if (!(seconds < static_cast<float>(std::numeric_limits<int>::max()))) return std::to_string(std::numeric_limits<int>::max());
    return std::to_string(static_cast<int>(seconds));
}

std::string FormatArgument(const std::string& format, const std::string& argument) {
    std::string out;
    out.reserve(format.size() + argument.size());
    size_t from = 0;
    for (size_t at = format.find("{0}"); at != std::string::npos; at = format.find("{0}", from)) {
        out.append(format, from, at - from).append(argument);
        from = at + 3;
    }
    out.append(format, from, std::string::npos);
    return out;
}

}  // namespace

GameInfoText* GameInfoText::instance() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? instance(*world) : nullptr;
}

GameInfoText* GameInfoText::instance(const engine::World& world) {
    const engine::Handle<GameInfoText>* hud = HudOfWorld::Find(world);
    return hud ? hud->get() : nullptr;
}

void GameInfoText::Awake() { HudOfWorld::In(entity().world()) = this; }

void GameInfoText::SetPopUpTextLastTime(std::string_view key, float t) {
    cachePopUpText = LocalizedFormat(key);
    popUpViewText = FormatArgument(cachePopUpText, NumberText(t));
    startPopLastTime = true;
    popLastTime = t;
    checkClosePop = true;
    closePopTime = t;
    popUpShowing = true;
}

void GameInfoText::Update() {
    const float dt = engine::Time::deltaTime();
    if (startPopLastTime) {
        popLastTime -= dt;
        if (popLastTime < 0) {
            startPopLastTime = false;
        } else {
            popUpViewText = FormatArgument(cachePopUpText, WholeSecondsText(popLastTime));
        }
    }
    if (checkClosePop) {
        closePopTime -= dt;
        if (closePopTime < 0) {
            checkClosePop = false;
            popUpShowing = false;
        }
    }
}

}  // namespace game
