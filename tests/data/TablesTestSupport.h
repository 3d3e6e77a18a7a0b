#pragma once
// A fresh device for the table and task tests: an empty data folder for the
// preferences, the shipped resource root, and a world of its own, current
// for the whole test, whose tables load from those sources at their first
// read and go with it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

namespace testsupport {

// A login document: the player object and the record groups, each as the
// JSON text the server sends.
inline nlohmann::ordered_json LoginDocument(const nlohmann::ordered_json& player,
                                            const nlohmann::ordered_json& tanks = nlohmann::ordered_json::object(),
                                            const nlohmann::ordered_json& shells = nlohmann::ordered_json::object(),
                                            const nlohmann::ordered_json& tasks = nlohmann::ordered_json::object(),
                                            const nlohmann::ordered_json& records = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json content;
    content["player"] = player.dump();
    content["tank"] = tanks.dump();
    content["shell"] = shells.dump();
    content["friend"] = nlohmann::ordered_json::object().dump();
    content["task"] = tasks.dump();
    content["task_record"] = records.dump();
    return content;
}

class FreshTables : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }

    TempDir data_;
    engine::World world;
};

}  // namespace testsupport
