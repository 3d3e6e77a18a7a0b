// Placeable map objects: the cells of objects with extra parts,
// turned with the object, the rigid body a recycled object starts from, and
// hooks that act in battle scenes only.
#include <gtest/gtest.h>

#include "ConstructTestSupport.h"
#include "engine/physics/Rigidbody.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {
namespace {

class ConstructObjects : public ConstructFixture {
protected:
    void SetUp() override {
        ConstructFixture::SetUp();
        // one extra part one cell to the right
        AddTemplate(TemplateJson("40", R"({"canRotate": true, "extraCompositeTrans": [{"ref": "Right"}]})",
                                 R"([{"name": "Right", "position": [3, 0, 0]}])"));
        // an extra part inside the object's own cell, and one a level up
        AddTemplate(TemplateJson(
            "41", R"({"extraCompositeTrans": [{"ref": "Inside"}, {"ref": "Up"}]})",
            R"([{"name": "Inside", "position": [0.5, 0.2, 0.5]}, {"name": "Up", "position": [0, 2, 0]}])"));
        // a loose body below the object
        AddTemplate(TemplateJson("50", "{}",
                                 R"([{"name": "Body", "position": [0, 1, 0], "components": [)"
                                 R"({"type": "Rigidbody", "mass": 1, "useGravity": false},)"
                                 R"({"type": "BoxCollider", "size": [1, 1, 1]}]}])"));
        // a networked part
        AddTemplate(TemplateJson("3", "{}", R"([{"name": "Part", "components": [{"type": "NetworkIdentity"}]}])"));
    }
};

TEST_F(ConstructObjects, AnExtraPartOneCellRightOccupiesTheNextCellTurnedWithTheObject) {
    MakeModule();
    root->boundXZ = {24, 24};
    struct Case {
        const char* typeID;
        std::vector<XYZPos> poses;
    };
    // Turned a quarter, the object's right points along -z (y up, clockwise seen from above).
    const Case cases[] = {
        {"40_0", {{4, 0, 2}, {5, 0, 2}}},
        {"40_1", {{4, 0, 2}, {4, 0, 1}}},
        {"40_2", {{4, 0, 2}, {3, 0, 2}}},
        {"40_3", {{4, 0, 2}, {4, 0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeID);
        ConstructObject* co = module->BuildObjectInRoot(c.typeID, {4, 0, 2}, false);
        ASSERT_NE(co, nullptr);
        EXPECT_EQ(co->Poses, c.poses);
        // moved to another cell, the offset stays
        co->InitPos({10, 3, 10});
        EXPECT_EQ(co->Poses[1] - co->Poses[0], c.poses[1] - c.poses[0]);
    }
}

TEST_F(ConstructObjects, KeepsItsCellsInMapAxesWhereverTheRootStands) {
    MakeModule();
    root->transform().SetPosition({100, 5, -40});
    root->transform().SetEulerAngles({0, 90, 0});
    ConstructObject* co = module->BuildObjectInRoot("40_0", {4, 0, 2}, false);
    EXPECT_EQ(co->Poses, (std::vector<XYZPos>{{4, 0, 2}, {5, 0, 2}}));
}

TEST_F(ConstructObjects, AnExtraPartInTheObjectsOwnCellAddsNoSecondPose) {
    MakeModule();
    ConstructObject* co = module->BuildObjectInRoot("41", {1, 2, 3}, false);
    EXPECT_EQ(co->Poses, (std::vector<XYZPos>{{1, 2, 3}, {1, 3, 3}}));
    EXPECT_EQ(co->dicExtraLocalPos.size(), 2u);
}

TEST_F(ConstructObjects, ARecycledRigidBodyStartsFromItsRecordedLocalPoseAtRest) {
    MakeModule();
    ConstructObject* co = module->BuildObjectInRoot("50", {2, 0, 2}, false);
    auto* body = co->entity().GetComponentInChildren<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(co->needRecoverRigidBody);
    EXPECT_EQ(co->rigidBodyPos, (engine::Vector3{0, 1, 0}));

    // pushed away and spinning
    body->transform().SetLocalPosition({4, 3, -2});
    body->transform().SetLocalRotation(engine::Quaternion::Euler(30, 40, 50));
    body->SetVelocity({0, 0, 8});
    body->SetAngularVelocity({1, 2, 3});
    world->AdvanceFrames(3);

    module->DeleteObjectOutRoot(*co, false);
    ASSERT_EQ(module->BuildObjectInRoot("50", {0, 1, 0}, false), co);
    EXPECT_EQ(body->transform().localPosition(), (engine::Vector3{0, 1, 0}));
    EXPECT_EQ(body->transform().localRotation(), engine::Quaternion::identity);
    EXPECT_EQ(body->velocity(), engine::Vector3::zero);
    EXPECT_EQ(body->angularVelocity(), engine::Vector3::zero);
    world->AdvanceFrames(3);  // without gravity, at rest where it was put
    EXPECT_LT(engine::Vector3::Distance(body->transform().localPosition(), {0, 1, 0}), 1e-4f);
}

TEST_F(ConstructObjects, InTheEditorNoHookReacts) {
    MakeModule<DesignModule>();
    ConstructObject* co = module->BuildObjectInRoot("50", {2, 0, 2}, false);
    EXPECT_TRUE(co->InDesignScene());
    EXPECT_FALSE(co->needRecoverRigidBody);
    module->DeleteObjectOutRoot(*co, false);
    EXPECT_EQ(module->BuildObjectInRoot("50", {2, 0, 2}, false), co);
}

TEST_F(ConstructObjects, AnObjectWithANetworkedPartIsDestroyedWithItInsteadOfPooled) {
    MakeModule();
    ConstructObject* co = module->BuildObjectInRoot("3", {0, 0, 0}, false);
    EXPECT_TRUE(co->InGameScene());
    ASSERT_TRUE(co->SubNetObject);
    engine::Entity* part = &co->SubNetObject->entity();
    EXPECT_EQ(part->transform().parent(), &root->transform());  // hung under the root, keeping its pose
    const engine::Handle<ConstructObject> object = co;
    const engine::Handle<engine::Entity> partHandle = part;
    module->DeleteObjectOutRoot(*co, true);
    module->OnBatchDeleteFinished();  // the second take-out changes nothing
    world->AdvanceFrames(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(partHandle);
    ConstructObject* fresh = module->BuildObjectInRoot("3", {0, 0, 0}, false);
    EXPECT_NE(fresh, nullptr);
}

}  // namespace
}  // namespace game::testing
