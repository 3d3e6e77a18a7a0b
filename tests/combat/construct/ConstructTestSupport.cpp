/*
 * Lets tests build construct maps from JSON templates and then read back what the map objects did.
 * Parsed templates are held by the fixture and handed to the builder when it is made, so they must
 * be added before that. Map text then goes through the builder into the root, while journaling
 * objects append their hook calls to one shared list that SetUp empties.
 */
#include "ConstructTestSupport.h"

#include "engine/scene/ComponentRegistry.h"

namespace game::testing {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

namespace {
std::string Cell(const XYZPos& p) {
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + ")";
}
}  // namespace

void JournalingObject::ReadData(const std::string& info) {
    data = info;
    Journal().push_back("read " + TypeID + "@" + Cell(pos) + " " + info);
}

void JournalingObject::OnPutInScene() {
    Journal().push_back("put " + TypeID + "@" + Cell(pos));
    ConstructObject::OnPutInScene();
}

void JournalingObject::OnGetOutScene() {
    Journal().push_back("out " + TypeID + "@" + Cell(pos));
    ConstructObject::OnGetOutScene();
}

void RegisterConstructTestTypes() {
    static const bool registered = [] {
        engine::ComponentRegistry::Register<JournalingObject>("JournalingObject")
            .Inherits<ConstructObject>()
            .Field("keepsData", &JournalingObject::keepsData);
        return true;
    }();
    (void)registered;
}

std::string TemplateJson(const std::string& rawID, const std::string& objectJson, const std::string& children,
                         const std::string& extraComponents) {
    std::string object = objectJson;
    // An object without a type gets one in front: {} becomes {"type": "ConstructObject"}. For
    // {"a": 1} the outer braces are cut first, so that "a" can follow after a comma.
    if (object.find("\"type\"") == std::string::npos)
        object = "{\"type\": \"ConstructObject\"" + std::string(object.size() > 2 ? ", " : "") +
                 object.substr(1, object.size() - 2) + "}";
    return "{\"name\": \"" + rawID + "\", \"components\": [" + object +
           (extraComponents.empty() ? "" : ", " + extraComponents) + "], \"children\": " + children + "}";
}

void ConstructFixture::SetUp() {
    RegisterConstructTestTypes();
    Journal().clear();
    scope = std::make_unique<engine::WorldScope>(*world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

void ConstructFixture::TearDown() {
    // The scope was made from *world, so it has to go before the world does.
    scope.reset();
    world.reset();
}

void ConstructFixture::AddTemplate(const std::string& json) {
    auto t = engine::ParseEntityTemplate("test", json, "test template " + std::to_string(templates.size()));
    ASSERT_NE(t, nullptr) << json;
    templates.push_back(std::move(t));
}

std::vector<ConstructObject*> ConstructFixture::Objects(const std::string& typeID) const {
    std::vector<ConstructObject*> out;
    // A type with no list gives an empty result, and empty handles are skipped.
    if (const auto* list = root->ObjectsOf(typeID))
        for (const auto& h : *list)
            if (h) out.push_back(h.get());
    return out;
}

std::string ConstructFixture::Load(const std::string& json, bool inGameScene) {
    std::string error;
    // The success flag is dropped, so a test sees a failure only as returned text.
    module->BuildMapToRoot(inGameScene, json, false, &error);
    return error;
}

}  // namespace game::testing
