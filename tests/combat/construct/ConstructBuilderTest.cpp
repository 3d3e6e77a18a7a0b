// The map builder and map root: the pool by exact type id,
// loading into a filled root, per-object data before the put-in hooks,
// writing the record, and loads that are refused leaving the map as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConstructTestSupport.h"
#include "combat/construct/ConstructTool.h"
#include "data/store/PlayerData.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "support/LogCapture.h"

namespace game::testing {
namespace {

// Takes the catalogue's template of another raw id away when it is taken out,
// so that the load that emptied the root cannot make that raw id's objects.
class SabotagingObject : public JournalingObject {
public:
    // One pointer serves all instances, since the objects are made from a template and get no
    // builder of their own. While it is null the hook just journals, so it must be set before the
    // load that is meant to fail.
    static inline BaseConstructModule* builder = nullptr;
    std::string sabotage;
    // Emptying a root calls this before the new map is built, so the template vanishes after the
    // catalogue check has passed and before its objects are made. A batch calls the hook twice for
    // an object, once while recycling and once at its end, and the null test covers a lookup that
    // finds nothing.
    void OnGetOutScene() override {
        JournalingObject::OnGetOutScene();
        if (ConstructObject* tmpl = builder ? builder->RawTemplate(sabotage) : nullptr)
            engine::Object::DestroyImmediate(&tmpl->entity());
    }
};

class ConstructBuilder : public ConstructFixture {
protected:
    // The templates go in before MakeModule; a test that adds another one calls MakeModule again
    // to get a builder that knows it. The differing versions show up in the written maps: one with
    // a 31 in it carries mapVersion 3, one holding just 70s carries 2, so the number follows the
    // objects placed and not the whole catalogue.
    void SetUp() override {
        ConstructFixture::SetUp();
        AddTemplate(TemplateJson("21", R"({"type": "JournalingObject", "version": 1})"));
        AddTemplate(TemplateJson("31", R"({"type": "JournalingObject", "canRotate": true, "version": 3})"));
        AddTemplate(TemplateJson("70", R"({"type": "JournalingObject", "keepsData": true, "version": 2})"));
        AddTemplate(TemplateJson("1", R"({"type": "JournalingObject", "isUnique": true})"));
        MakeModule();
        root->entity().AddComponent<RemoveAllProbe>();
    }
    // The root's objects by type, as cells.
    std::vector<std::pair<std::string, std::vector<XYZPos>>> Map() const {
        // A snapshot to compare before and after a load. It keeps the order of the types and of
        // the objects in each list, and a type whose list is empty still gets an entry, so a
        // reordered or dropped list counts as a difference. Handles that no longer point to an
        // object are left out.
        std::vector<std::pair<std::string, std::vector<XYZPos>>> out;
        for (const auto& [type, list] : root->SceneObjs) {
            std::vector<XYZPos> cells;
            for (const auto& h : list)
                if (h) cells.push_back(h->pos);
            out.emplace_back(type, cells);
        }
        return out;
    }
};

TEST_F(ConstructBuilder, BuildsATypeIdOnItsCellTurnedByItsRotation) {
    ConstructObject* co = module->BuildObjectInRoot("31_3", {4, 1, 2}, false);
    ASSERT_NE(co, nullptr);
    EXPECT_EQ(co->TypeID, "31_3");
    EXPECT_EQ(co->entity().name(), "31_3");
    EXPECT_EQ(co->transform().parent(), &root->transform());
    // A cell is 3 units wide in x and z and 2 high in y, so cell (4,1,2) lies at (12,2,6). The
    // suffix _3 stands for three quarter turns, hence the 270 degrees below.
    EXPECT_EQ(co->transform().localPosition(), (engine::Vector3{12, 2, 6}));
    EXPECT_NEAR(co->transform().localEulerAngles().y, 270.0f, 1e-3f);
    EXPECT_EQ(co->MyRoot.get(), root);
    EXPECT_EQ(Objects("31_3"), std::vector<ConstructObject*>{co});
    // With false as the last argument the put-in hook runs inside the call; with true it waits for
    // the end of the batch.
    EXPECT_EQ(Journal(), std::vector<std::string>{"put 31_3@(4,1,2)"});
}

TEST_F(ConstructBuilder, ReusesAPooledObjectOnlyForTheExactTypeId) {
    ConstructObject* turnedOnce = module->BuildObjectInRoot("31_1", {0, 0, 0}, false);
    module->DeleteObjectOutRoot(*turnedOnce, false);
    EXPECT_FALSE(turnedOnce->entity().activeSelf());
    // A deleted object is not destroyed: it is switched off and hung under the builder until its
    // type id is asked for again.
    EXPECT_EQ(turnedOnce->transform().parent(), &module->transform());

    ConstructObject* turnedTwice = module->BuildObjectInRoot("31_2", {1, 0, 0}, false);
    // The rotation is part of the pool's key. Were the raw id 31 enough, the object turned by 90
    // degrees would come back here for a type that needs 180.
    EXPECT_NE(turnedTwice, turnedOnce);
    EXPECT_NEAR(turnedTwice->transform().localEulerAngles().y, 180.0f, 1e-3f);
    EXPECT_FALSE(turnedOnce->entity().activeSelf());  // still pooled

    // Coming out of the pool has to undo what going in did, so the object must be active, under
    // the root and on its new cell, with the turn of its type.
    ConstructObject* again = module->BuildObjectInRoot("31_1", {2, 0, 0}, false);
    EXPECT_EQ(again, turnedOnce);
    EXPECT_TRUE(again->entity().activeSelf());
    EXPECT_EQ(again->transform().parent(), &root->transform());
    EXPECT_EQ(again->pos, (XYZPos{2, 0, 0}));
    EXPECT_NEAR(again->transform().localEulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(ConstructBuilder, DeletingAndBuildingTheSameTypeIdAgainReusesTheObject) {
    ConstructObject* co = module->BuildObjectInRoot("21", {3, 0, 3}, false);
    // Counted while the object still stands in the root, so an equal count at the end shows that
    // the delete and the rebuild together neither added nor lost an entity.
    const size_t entities = world->entityCount();
    module->DeleteObjectOutRoot(*co, false);
    EXPECT_TRUE(Objects("21").empty());
    ASSERT_NE(root->ObjectsOf("21"), nullptr);  // the type's list stays
    EXPECT_EQ(module->BuildObjectInRoot("21", {5, 1, 5}, false), co);
    EXPECT_EQ(world->entityCount(), entities);
    EXPECT_EQ(co->transform().localPosition(), (engine::Vector3{15, 2, 15}));
}

TEST_F(ConstructBuilder, RunsTheBatchsHooksWhenTheBatchEnds) {
    // The objects stand in the root at once, but their hooks are held back, so that a hook can
    // rely on the whole batch being in place. OnBatchBuildFinshed then runs them in the order of
    // building; without that call they would not run here at all.
    ConstructObject* a = module->BuildObjectInRoot("21", {0, 0, 0}, true);
    module->BuildObjectInRoot("21", {1, 0, 0}, true);
    EXPECT_TRUE(Journal().empty());
    module->OnBatchBuildFinshed();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"put 21@(0,0,0)", "put 21@(1,0,0)"}));
    Journal().clear();
    module->DeleteObjectOutRoot(*a, true);
    // once while recycled, once when the batch ends
    EXPECT_EQ(Journal(), std::vector<std::string>{"out 21@(0,0,0)"});
    module->OnBatchDeleteFinished();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"out 21@(0,0,0)", "out 21@(0,0,0)"}));
}

TEST_F(ConstructBuilder, LoadingIntoAFilledRootTakesEveryObjectOutFirst) {
    // Each hex digit is a cell index x + boundX * (z + boundZ * y). With a bound of 2 x 1, "01"
    // gives (0,0,0) and (1,0,0), and the 31_1 at index 1 shares a cell with the second 21, which
    // the load accepts.
    ASSERT_EQ(Load(R"({"boundXY": {"x": 2, "z": 1}, "data": {"21": "01", "31_1": "1"}})"), "");
    Journal().clear();
    ASSERT_EQ(Load(R"({"boundXY": {"x": 3, "z": 1}, "data": {"21": "2"}})"), "");
    // The two rounds of out hooks do not interleave: every old object is recycled first, then the
    // batch end goes through them again. The first put comes after removeAll, so no new object's
    // hook sees a part of the old map.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "out 21@(0,0,0)",
                             "out 21@(1,0,0)",
                             "out 31_1@(1,0,0)",  // recycled
                             "out 21@(0,0,0)",
                             "out 21@(1,0,0)",
                             "out 31_1@(1,0,0)",  // batch end
                             "removeAll",
                             "put 21@(2,0,0)",
                         }));
    EXPECT_EQ(root->boundXZ, (XZPos{3, 1}));
    EXPECT_EQ(Objects("21").size(), 1u);
    EXPECT_TRUE(Objects("31_1").empty());
}

TEST_F(ConstructBuilder, HandsTheDataConfigStringsBeforeThePutInHooksAndIgnoresExtraOnes) {
    // Strings are matched to objects by position in the type's list: "13" makes two objects, which
    // take "first" and "second", while "third" and the list for the absent type 99 are dropped.
    // Too few strings, in contrast, refuse the load. All reads come before the first put, so a
    // put-in hook can already use its data.
    ASSERT_EQ(Load(R"({"boundXY": {"x": 4, "z": 1}, "data": {"70": "13", "21": "0"},)"
                   R"( "data_config": {"70": ["first", "second", "third"], "99": ["x"]}})"),
              "");
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "removeAll",
                             "read 70@(1,0,0) first",
                             "read 70@(3,0,0) second",
                             "put 70@(1,0,0)",
                             "put 70@(3,0,0)",
                             "put 21@(0,0,0)",
                         }));
}

TEST_F(ConstructBuilder, KeepsTheRecordItLastRead) {
    ASSERT_EQ(Load(R"({"mapVersion": 4, "id": 9, "nickname": "甲", "mode": 1, "boundXY": {"x": 2, "z": 2},)"
                   R"( "entrancePos": {"x": 0, "y": 0, "z": 1}, "data": {"1": "2"}})"),
              "");
    EXPECT_EQ(module->MapData.id, 9);
    EXPECT_EQ(module->MapData.nickname, "甲");
    EXPECT_EQ(module->MapData.mode, ConstructGameMode::PVE);
    EXPECT_EQ(module->MapData.entrancePos, (XYZPos{0, 0, 1}));
}

TEST_F(ConstructBuilder, WritesTheRootsMapSortedWithoutEmptyTypes) {
    // The types keep the order in which they were first built, 31_1 before 21 before 1, while the
    // cells within a type are sorted: the 21s are built at 1 and then 0 but written as "01".
    module->BuildObjectInRoot("31_1", {3, 0, 1}, false);
    module->BuildObjectInRoot("21", {1, 0, 0}, false);
    module->BuildObjectInRoot("21", {0, 0, 0}, false);
    ConstructObject* gone = module->BuildObjectInRoot("70", {2, 0, 0}, false);
    module->BuildObjectInRoot("1", {0, 1, 1}, false);
    module->DeleteObjectOutRoot(*gone, false);  // "70" is empty now
    // Building by hand does not go through a record, so the bound is set here, and it must be set
    // before writing because each index depends on it. With 4 x 2, (3,0,1) becomes 3 + 4 * 1 = 7
    // and (0,1,1) becomes 4 * (1 + 2 * 1) = 12, written C. The entrance position is taken from the
    // object of type 1.
    root->boundXZ = {4, 2};
    EXPECT_EQ(module->GetMapJson(),
              R"({"mapVersion":3,"id":0,"nickname":"","mode":0,"modeExtraInfo":0,"boundXY":{"x":4,"z":2},)"
              R"("entrancePos":{"x":0,"y":1,"z":1},"data":{"31_1":"7","21":"01","1":"C"},"data_config":{}})");
    // sorted in the root as well
    EXPECT_EQ(Objects("21")[0]->pos, (XYZPos{0, 0, 0}));
}

TEST_F(ConstructBuilder, WritesTheAuthorFromThePlayersRecordAndTheDataOfObjectsThatKeepIt) {
    PlayerData& player = PlayerData::In(*world);
    nlohmann::ordered_json content;
    // Each group is a string that holds JSON text, not a nested object, hence the dump() here and
    // for the empty groups below.
    content["player"] = nlohmann::ordered_json{{"id", 1234}, {"nickname", "造图者"}}.dump();
    for (const char* group : {"tank", "shell", "friend", "task", "task_record"})
        content[group] = nlohmann::ordered_json::object().dump();
    ASSERT_TRUE(player.InitByJsonString(content));

    // The object at the higher cell is built first. Writing sorts by cell, so the strings must
    // move along with their objects: b's comes first in data_config although b was built second.
    // If only the cells were sorted, a load would swap the two strings.
    auto* a = dynamic_cast<JournalingObject*>(module->BuildObjectInRoot("70", {1, 0, 0}, false));
    auto* b = dynamic_cast<JournalingObject*>(module->BuildObjectInRoot("70", {0, 0, 0}, false));
    a->data = "12";
    b->data = "路口\"左\"";
    root->boundXZ = {2, 1};
    const std::string json = module->GetMapJson();
    EXPECT_EQ(json,
              R"({"mapVersion":2,"id":1234,"nickname":"造图者","mode":0,"modeExtraInfo":0,"boundXY":{"x":2,"z":1},)"
              R"("entrancePos":{"x":0,"y":0,"z":0},"data":{"70":"01"},"data_config":{"70":["路口\"左\"","12"]}})");

    // and a load of it gives each object its own string back
    ASSERT_EQ(Load(json), "");
    const auto objs = Objects("70");
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_EQ(dynamic_cast<JournalingObject*>(objs[0])->data, "路口\"左\"");
    EXPECT_EQ(dynamic_cast<JournalingObject*>(objs[1])->data, "12");
    EXPECT_EQ(module->GetMapJson(), json);
}

TEST_F(ConstructBuilder, AClientSkipsTheTypesWhoseTemplateHasANetworkedPart) {
    // a second builder whose catalogue has a template with a networked part
    AddTemplate(TemplateJson("3", "{}", R"([{"name": "Part", "components": [{"type": "NetworkIdentity"}]}])"));
    MakeModule();
    // The networked component sits on the child "Part" and not on the template's own entity, so
    // the lookup has to go down into the children.
    EXPECT_TRUE(module->TemplateHasNetworkIdentity("3"));
    EXPECT_FALSE(module->TemplateHasNetworkIdentity("21"));
    const std::string map = R"({"boundXY": {"x": 2, "z": 1}, "data": {"3": "1", "21": "0"}})";
    // Skipping a type is not an error: the load succeeds and the other types are built. The same
    // text loaded with false then yields the object, so the choice lies with the load and not with
    // the record.
    ASSERT_EQ(Load(map, true), "");  // a battle scene with no server: a client
    EXPECT_TRUE(Objects("3").empty());
    EXPECT_EQ(Objects("21").size(), 1u);
    ASSERT_EQ(Load(map, false), "");
    EXPECT_EQ(Objects("3").size(), 1u);
}

TEST_F(ConstructBuilder, KeepsTheFirstOfTwoTemplatesWithOneNameAndSaysSo) {
    AddTemplate(TemplateJson("21", R"({"title": "second"})"));
    MakeModule();
    // The capture starts after MakeModule and still gets the message, because the templates are
    // gathered into the dictionary when it is first asked for. Five templates give four entries,
    // and the empty title shows that the first 21 was kept, as the second one has a title.
    testsupport::LogCapture log;
    ASSERT_EQ(module->DicRawTypeIDTemplates().size(), 4u);
    EXPECT_TRUE(module->RawTemplate("21")->title.empty());
    EXPECT_TRUE(log.Contains("a second template is named '21'"));
    EXPECT_EQ(module->RawTemplate("44"), nullptr);
    EXPECT_EQ(module->BuildObjectInRoot("44", {0, 0, 0}, false), nullptr);
}

TEST_F(ConstructBuilder, ALoadThatCannotMakeAnObjectPutsThePreviousMapBack) {
    // The static makes the registration happen once per process, even when the test is repeated.
    // The registered field is what carries "sabotage" from the template's JSON into the object.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<SabotagingObject>("SabotagingObject")
            .Inherits<JournalingObject>()
            .Field("sabotage", &SabotagingObject::sabotage);
        return true;
    }();
    (void)registered;
    // a second builder whose catalogue has the saboteur
    AddTemplate(TemplateJson("99", R"({"type": "SabotagingObject", "sabotage": "31"})"));
    SabotagingObject::builder = MakeModule();
    ASSERT_EQ(Load(R"({"id": 3, "boundXY": {"x": 3, "z": 1}, "data": {"21": "0", "70": "2", "99": "1"},)"
                   R"( "data_config": {"70": ["kept"]}})"),
              "");
    const auto before = Map();
    const std::vector<ConstructObject*> objects = root->AllObjects();
    Journal().clear();

    // Type 31 is still in the catalogue when this record is checked, so the load goes on and
    // empties the root. Taking out the 99 then destroys template 31, and as the old map had no
    // 31_1 there is none in the pool either. The 21 is listed first, so the failure meets a map
    // that is partly built.
    EXPECT_NE(Load(R"({"boundXY": {"x": 4, "z": 1}, "data": {"21": "3", "31_1": "0"}})").find("could not be made"),
              std::string::npos);
    EXPECT_EQ(Map(), before);
    EXPECT_EQ(root->boundXZ, (XZPos{3, 1}));
    EXPECT_EQ(module->MapData.id, 3);
    // Both lists are sorted by address because the pool may hand the objects back in another
    // order. Map() has already compared types and cells; this checks that no new objects were made
    // in their place.
    auto restored = root->AllObjects();
    std::sort(restored.begin(), restored.end());
    auto original = objects;
    std::sort(original.begin(), original.end());
    EXPECT_EQ(restored, original);  // the same objects, back from the pool
    EXPECT_EQ(dynamic_cast<JournalingObject*>(Objects("70")[0])->data, "kept");
    // the half-built map was taken out, the old one put in again
    const auto& j = Journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "put 21@(0,0,0)"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "put 99@(1,0,0)"), 1);
    // The new 21 was built as part of a batch that did not finish, so its put-in hook must not
    // have run.
    EXPECT_EQ(std::count(j.begin(), j.end(), "put 21@(3,0,0)"), 0);
}

// The mend: a record refused by the reader or the catalogue leaves the
// previous map, its objects and the stored record as they were, and runs
// no hook.
TEST_F(ConstructBuilder, ARefusedLoadLeavesThePreviousMapUntouched) {
    // With a bound of 3 x 2, "0-2" fills the first row and "4" is cell (1,0,1). The lists are
    // already in cell order, so the sorting done by GetMapJson changes nothing and the objects can
    // be compared without sorting them.
    const std::string good = R"({"id": 5, "boundXY": {"x": 3, "z": 2}, "data": {"21": "0-2", "70": "4"},)"
                             R"( "data_config": {"70": ["kept"]}})";
    ASSERT_EQ(Load(good), "");
    const auto before = Map();
    const std::vector<ConstructObject*> objects = root->AllObjects();
    const std::string written = module->GetMapJson();

    struct Case {
        const char* name;
        std::string json;
        const char* error;
    };
    // The grid has 16 levels, so 3 x 2 gives 96 cells and hex 60, which is 96, is the first index
    // outside. Several rows pair a faulty entry with a valid 21: an implementation that built type
    // by type while reading would already have changed the map when it met the fault.
    const Case cases[] = {
        {"an unparsable text", "{\"boundXY\": {\"x\": 3,", "syntax error"},
        {"a bound of 0", R"({"boundXY": {"x": 0, "z": 2}, "data": {"21": "0"}})", "boundXY (0, 2) lies outside"},
        {"a bound beyond 24", R"({"boundXY": {"x": 25, "z": 2}, "data": {"21": "0"}})", "lies outside 1..24 x 1..24"},
        {"a bad hex list", R"({"boundXY": {"x": 3, "z": 2}, "data": {"21": "01", "31": "0x"}})",
         "输入的字符串不是有效的十六进制数"},
        {"an index whose y reaches 16", R"({"boundXY": {"x": 3, "z": 2}, "data": {"21": ";60"}})",
         "outside the grid of 96 cells"},
        {"a run longer than the grid", R"({"boundXY": {"x": 3, "z": 2}, "data": {"21": "0-;;FFF"}})",
         "outside the grid of 96 cells"},
        {"a short data_config",
         R"({"boundXY": {"x": 3, "z": 2}, "data": {"70": "0-2"}, "data_config": {"70": ["a", "b"]}})",
         "has 2 strings for 3 objects"},
        {"an unknown raw id", R"({"boundXY": {"x": 3, "z": 2}, "data": {"21": "0", "44_1": "1"}})",
         "type id '44_1' is not in the catalogue"},
        {"a - first", R"({"boundXY": {"x": 3, "z": 2}, "data": {"21": "-1"}})", "'-' before the first number"},
    };
    // All cases run against the one map loaded above, without a reload in between, so any damage
    // done by one refusal also shows up in the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal().clear();
        testsupport::LogCapture log;
        EXPECT_NE(Load(c.json).find(c.error), std::string::npos);
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_TRUE(Journal().empty());  // no hook ran
        EXPECT_EQ(Map(), before);
        EXPECT_EQ(root->AllObjects(), objects);
        EXPECT_EQ(root->boundXZ, (XZPos{3, 2}));
        EXPECT_EQ(module->MapData.id, 5);
        EXPECT_EQ(module->GetMapJson(), written);
    }
}

}  // namespace
}  // namespace game::testing
