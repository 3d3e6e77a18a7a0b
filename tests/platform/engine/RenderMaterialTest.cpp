/*
 * Writes small asset files into a temporary resource root and loads them back as materials,
 * sprites and mesh renderers. Each test goes through Write, which also refreshes the resource
 * index, then through Resources::Load or a parsed template that refers to the asset by path. The
 * fixture collects error messages, so a test can demand exactly one error or none. The root is
 * process-wide state, which is why it is saved first and put back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/EntityTemplate.h"

using namespace engine;

namespace {

// A resource root of its own, restored afterwards; error lines are kept.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Resources::root();
        // The running test's name is part of the folder name, so two tests of this fixture do not
        // share files.
        dir = std::filesystem::temp_directory_path() /
              ("render-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        Resources::SetRoot(dir);
        // The callback holds this, so the subscription has to end before the fixture does;
        // TearDown resets it first.
        logged = Debug::logMessageReceived().Subscribe([this](const std::string& m, const std::string&, LogType t) {
            if (t == LogType::Error) errors.push_back(m);
        });
    }
    void TearDown() override {
        logged.Reset();
        // The old root goes back before the folder is deleted, so Resources is not left pointing
        // at a removed directory.
        Resources::SetRoot(saved);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
        // Setting the same root again is what makes a file written after SetUp findable by Load.
        Resources::SetRoot(dir);  // re-index
    }

    World world;
    std::filesystem::path saved, dir;
    Subscription logged;
    std::vector<std::string> errors;
};

TEST_F(RenderAssets, MaterialFileCarriesShaderAndNamedProperties) {
    Write("13Material/Tint.mat", R"({"shader": "Tank/UI", "renderQueue": 3100,
        "colors": {"_EmisColor": [1, 0, 0, 1]}, "floats": {"_Scale": 2.5},
        "vectors": {"_Pivot": [0.5, 0.25, 0, 0]}, "offsets": {"_MainTex": [0.1, 0]}})");
    Material* m = Resources::Load<Material>("13Material/Tint");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader()->name(), "Tank/UI");
    EXPECT_EQ(m->shader(), Shader::Find("Tank/UI")) << "one shader per name";
    EXPECT_EQ(m->renderQueue(), 3100);
    EXPECT_EQ(m->GetColor("_EmisColor"), Color::red);
    EXPECT_FLOAT_EQ(m->GetFloat("_Scale"), 2.5f);
    EXPECT_EQ(m->GetVector("_Pivot"), Vector4(0.5f, 0.25f, 0, 0));
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0.1f, 0));
    EXPECT_TRUE(m->HasProperty("_Scale"));
    // A name the file does not set is reported as absent rather than as present with a default.
    EXPECT_FALSE(m->HasProperty("_AlphaMulti"));
    EXPECT_EQ(m->color(), Color::white) << "an unset main colour reads white";
}

TEST_F(RenderAssets, BrokenAssetFilesAreLoggedAndGiveNothing) {
    struct Case {
        const char* file;
        const char* text;
        const char* path;
    };
    // The cases fail at different stages: text that is not JSON, a string where a number belongs,
    // a sprite without its size, and a .png whose content lacks the PNG signature.
    const Case cases[] = {
        {"A/Bad.mat", "{not json", "A/Bad"},
        {"A/Wrong.mat", R"({"floats": {"_Scale": "big"}})", "A/Wrong"},
        {"A/NoSize.sprite", R"({"rect": [0, 0, 4, 4]})", "A/NoSize"},
        {"A/Fake.png", "GIF89a", "A/Fake"},
    };
    // All files are written before the first load, so no re-index happens between clearing the
    // errors and counting them.
    for (const Case& c : cases) Write(c.file, c.text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        errors.clear();
        // Loading as the base type Asset lets one loop cover materials, sprites and textures.
        EXPECT_EQ(Resources::Load<Asset>(c.path), nullptr);
        // One error per broken file, neither silence nor repeats; the assert also guards errors[0]
        // below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.file), std::string::npos) << errors[0];
    }
}

TEST_F(RenderAssets, SpriteFromAPngHasTheImageSize) {
    // a real 3 x 2 PNG header is enough for the sprite
    Texture2D img(3, 2);
    const auto bytes = img.EncodeToPNG();
    Write("3UI/TankIcon/E1Icon.png", std::string(bytes.begin(), bytes.end()));
    // No .sprite file is written, so the sprite has to come from the PNG alone and cover all of
    // it: rect 3 x 2, UVs from 0 to 1.
    Sprite* s = Resources::Load<Sprite>("3UI/TankIcon/E1Icon");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->rect(), Rect(0, 0, 3, 2));
    EXPECT_EQ(s->texture()->width(), 3);
    EXPECT_EQ(s->outerUV(), Vector4(0, 0, 1, 1));
}

TEST_F(RenderAssets, RendererInstanceLeavesTheSharedMaterialAlone) {
    Write("13Material/Body.mat", R"({"shader": "Standard", "colors": {"_Color": [1, 1, 1, 1]}})");
    auto tpl = ParseEntityTemplate("Tank", R"({"name": "Tank", "components": [
        {"type": "MeshRenderer", "materials": ["13Material/Body"], "shadowCastingMode": "Off"}]})");
    ASSERT_NE(tpl, nullptr);
    Entity* a = Instantiate(*tpl);
    Entity* b = Instantiate(*tpl);
    auto* ra = a->GetComponent<MeshRenderer>();
    auto* rb = b->GetComponent<MeshRenderer>();
    Material* shared = Resources::Load<Material>("13Material/Body");
    // Pointer equality: the template's path resolves to the cached asset itself, not to a copy.
    ASSERT_EQ(ra->sharedMaterial(), shared);
    EXPECT_EQ(ra->shadowCastingMode, ShadowCastingMode::Off);

    // The first material() call makes a private copy and puts it in the renderer's slot, so
    // sharedMaterial() returns the copy from here on.
    Material* own = ra->material();
    own->SetColor(Color::red);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "Body (Instance)");
    EXPECT_EQ(ra->material(), own) << "one instance per renderer";
    EXPECT_EQ(ra->sharedMaterial(), own);
    EXPECT_EQ(shared->color(), Color::white);
    // The second renderer never asked for its own copy, so it still shows the white asset.
    EXPECT_EQ(rb->sharedMaterial()->color(), Color::white);

    // The handle is taken while the copy is alive, since the raw pointer could not be tested once
    // the object is gone.
    Handle<Material> gone(own);
    Object::DestroyImmediate(a);
    EXPECT_FALSE(gone) << "a renderer's instance goes with it";
    EXPECT_TRUE(errors.empty());
}

}  // namespace
