// The shipped construct catalogue and maps: the battle builder's template
// holds a template for every placeable raw id, named by it, and every map
// record the battle ships loads into a root in a test world and writes back
// byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConstructTestSupport.h"
#include "engine/scene/EntityTemplate.h"
#include "support/LogCapture.h"

namespace game::testing {
namespace {

constexpr const char* kModuleTemplate = "System/ConstructGameSceneModule";

class ShippedConstruct : public ConstructFixture {
protected:
    ConstructGameSceneModule* Module() {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(kModuleTemplate);
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        auto* m = e ? e->GetComponent<ConstructGameSceneModule>() : nullptr;
        if (m) {
            module = m;
            root = m->targetRoot.get();
        }
        return m;
    }
};

TEST_F(ShippedConstruct, TheBattleBuildersCatalogueHoldsEveryShippedTemplateByItsRawId) {
    testsupport::LogCapture log;
    ConstructGameSceneModule* m = Module();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(root, nullptr);
    const auto& catalogue = m->DicRawTypeIDTemplates();
    size_t files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GAME_RESOURCE_ROOT) / "9ConstructObjects")) {
        const std::string raw = entry.path().stem().string();
        SCOPED_TRACE(raw);
        ++files;
        const auto it = catalogue.find(raw);
        ASSERT_NE(it, catalogue.end());
        ASSERT_TRUE(it->second);
        EXPECT_EQ(it->second->entity().name(), raw);
        EXPECT_FALSE(it->second->title.empty());
        EXPECT_GE(it->second->version, 1);
    }
    EXPECT_EQ(catalogue.size(), files);
    EXPECT_EQ(m->rawObjTemplates.size(), files);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.lines.empty() ? "" : log.lines.front().text);
    // the fixed ids the code relies on
    for (const char* id : {"1", "2", "11", "12", "13", "14", "15", "16", "17", "59"})
        EXPECT_TRUE(catalogue.contains(id)) << id;
    EXPECT_TRUE(m->RawTemplate("1")->isUnique);
    EXPECT_TRUE(m->RawTemplate("31")->canRotate);
    EXPECT_TRUE(m->TemplateHasNetworkIdentity("61_2"));  // the wormhole is the map objects' own
    EXPECT_FALSE(m->TemplateHasNetworkIdentity("21"));
}

TEST_F(ShippedConstruct, EveryShippedMapLoadsAndWritesBackByteForByte) {
    const std::filesystem::path folder = std::filesystem::path(GAME_RESOURCE_ROOT) / "ConstructMap";
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        ++maps;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string json = text.str();

        // a test world of its own for each map
        TearDown();
        world = std::make_unique<engine::World>();
        ConstructFixture::SetUp();
        ConstructGameSceneModule* m = Module();
        ASSERT_NE(m, nullptr);
        testsupport::LogCapture log;
        std::string error;
        ASSERT_TRUE(m->BuildMapToRoot(false, json, false, &error)) << error;
        EXPECT_GT(root->ObjectCount(), 0u);
        EXPECT_EQ(m->GetMapJson(), json);
        EXPECT_TRUE(m->MapData.CheckIfReady().first) << m->MapData.CheckIfReady().second;
        EXPECT_EQ(log.Count(engine::LogType::Error), 0) << (log.lines.empty() ? "" : log.lines.front().text);
        // and once more into the filled root
        ASSERT_TRUE(m->BuildMapToRoot(false, json, false, &error)) << error;
        EXPECT_EQ(m->GetMapJson(), json);
    }
    EXPECT_EQ(maps, 3);  // chaos fight, team fight, capture
}

}  // namespace
}  // namespace game::testing
