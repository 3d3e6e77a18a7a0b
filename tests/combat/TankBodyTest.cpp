// The hull on a stand-alone server, which holds its AI tanks: turning within
// the cone and backing up in reverse mode, the wall test, ground contact from
// the contact callbacks, the righting torque, the reverse-mode switch and
// the tank-type tables.
#include <gtest/gtest.h>

#include <cmath>

#include "LifeTestSupport.h"
#include "combat/life/BuffActions.h"
#include "TankTestSupport.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "netcode/codec/NetworkReader.h"
#include "combat/physics/FloatObject.h"
#include "netcode/codec/NetworkWriter.h"
#include "data/store/PlayerData.h"
#include "framework/core/LocalDBCtrl.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;
using testing::StandAloneBattle;
using testing::TestNetTank;

// Exercises a tank hull's turning, moving, contact handling, stored settings and wire format,
// mostly by calling its methods directly and reading the result at once. Heading and FacingDeg are
// inverse conversions with one convention, degrees from +z towards +x, so Heading(90) is (1, 0),
// with world z in the vector's y. HasCollision keeps its answer for the frame, so tests that
// change contacts without advancing time must reset hasCollisionFrame. The fixture keeps stored
// preferences in a temporary directory; the wire and table tests do without it.
Vector2 Heading(float deg) {
    const float r = deg * engine::Mathf::Deg2Rad;
    return {std::sin(r), std::cos(r)};
}

// Degrees from +z towards +x.
float FacingDeg(const BaseTankBody& tank) {
    const Vector3 f = tank.transform().forward();
    // The x part goes first, so +z reads as 0 and +x as 90. The result lies between -180 and 180,
    // which is why a turn to the left shows up as -30 and not 330. Any pitch of the hull is
    // ignored.
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

// Every test gets its own battle and its own preference store, so a reverse-mode switch set by one
// test cannot leak into the next.
class TankBody : public ::testing::Test {
protected:
    // The path has to be set before Reload, which then reads preferences from the empty temporary
    // directory.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
    }
    // Reloading after the path is cleared drops the values this test stored from memory.
    void TearDown() override {
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }
    // Each call spawns another hull, so a table row starts with fresh state and, by default, at
    // the origin, where a position equals the distance travelled.
    TestNetTank* Tank(Vector3 pos = {}) { return battle.Spawn<TestNetTank>(1, pos); }
    // A static box far away, for a contact that the hull does not really touch.
    engine::Collider* Scenery(const char* layer = "Default") {
        engine::Entity* e = engine::Entity::Create("Scenery");
        e->transform().SetPosition({100, 0, 0});
        e->SetLayer(engine::LayerMask::NameToLayer(layer));
        return e->AddComponent<engine::BoxCollider>();
    }
    // Feeds the hull a contact as the physics engine would, but without any overlap. With no
    // points given the collider still counts as touched, which is enough for tests that only ask
    // about ground contact.
    static void Touch(BaseTankBody& tank, engine::Collider* c, std::vector<engine::ContactPoint> points = {}) {
        engine::Collision col;
        col.collider = c;
        col.contacts = std::move(points);
        tank.OnCollisionEnter(col);
        tank.hasCollisionFrame = -1;  // recomputed on the next read
    }

    testsupport::TempDir data_;
    StandAloneBattle battle;
};

// Covers the choice between turning and backing up, and the cut that a narrow cone makes in a
// turn.
TEST_F(TankBody, TurnsWithinTheConeAndBacksUpInReverseMode) {
    struct Case {
        const char* name;
        bool reverse;
        float cone;
        float dirDeg;
        float facingDeg;
        bool forward;
    };
    // At 100 degrees with reverse mode on, the nose goes to 100 - 180 = -80 and the tank drives
    // backwards; exactly 90 still counts as inside the cone. Without reverse mode the 90 degree
    // cone does not cut the turn, and the hull reaches 100. A 30 degree cone does: 135 becomes 30,
    // and -100 becomes -30.
    const Case cases[] = {
        {"reverse mode backs up at 100 degrees, nose away", true, 90, 100, -80, false},
        {"reverse mode turns at 90 degrees", true, 90, 90, 90, true},
        {"without reverse mode it turns about", false, 90, 100, 100, true},
        {"a 30 degree cone turns 30 to the right only", false, 30, 135, 30, true},
        {"a 30 degree cone turns 30 to the left only", false, 30, -100, -30, true},
        {"inside the cone it faces the direction", false, 30, 20, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the tank is created, because a tank reads the switch once and keeps that
        // answer.
        BaseTankBody::SetTankIfOpenReverseMode(TankType::E1, c.reverse);
        TestNetTank* tank = Tank();
        tank->SetRotateThreshold(c.cone);
        tank->RotateTowards(Heading(c.dirDeg), false);
        EXPECT_NEAR(FacingDeg(*tank), c.facingDeg, 0.01f);
        EXPECT_EQ(tank->holderGoForward, c.forward);
        // holderFixedDir follows the nose and not the travel: in the reversing row its x is
        // sin(-80), about -0.98, although the tank moves the other way.
        EXPECT_NEAR(tank->holderFixedDir.x, std::sin(c.facingDeg * engine::Mathf::Deg2Rad), 1e-4f);
    }
}

// The cone is measured from the current facing, so repeated calls towards 170 degrees add up: 30,
// 60, 90.
TEST_F(TankBody, EachCallTurnsAtMostTheConeAndAZeroDirectionNotAtAll) {
    TestNetTank* tank = Tank();
    tank->SetRotateThreshold(30);
    for (float expected : {30.0f, 60.0f, 90.0f}) {
        tank->RotateTowards(Heading(170), false);
        EXPECT_NEAR(FacingDeg(*tank), expected, 0.01f);
    }
    // A zero vector names no direction, so the facing reached above must stay as it is.
    tank->RotateTowards({0, 0}, false);
    EXPECT_NEAR(FacingDeg(*tank), 90, 0.01f);
    // The cone may be passed over on request.
    tank->RotateTowards(Heading(-90), true);
    // The hull turns from 90 to -90, half a circle, in one call, because the second argument lifts
    // the 30 degree limit.
    EXPECT_NEAR(FacingDeg(*tank), -90, 0.01f);
    // Straight behind is no way round the cone.
    tank->RotateTowards(Heading(90), false);
    // At exactly 180 degrees either way round is equally short, so the hull may end at -60 or at
    // -120. Adding 90 and taking the absolute value accepts both as a turn of 30.
    EXPECT_NEAR(std::fabs(FacingDeg(*tank) + 90), 30, 0.01f);
}

// A contact blocks only if its normal opposes the move, is close to horizontal, and its point lies
// above the hull's origin. The rows change one of these at a time.
TEST_F(TankBody, AWallBlocksOnlyTheMoveTowardsIt) {
    struct Case {
        const char* name;
        Vector3 normal;  // from the wall towards the hull
        Vector3 point;
        float speed;
        float dz;  // travel along z in one step
    };
    // The default speed of 3.5 over a 0.02 s step gives 0.07.
    const float step = 3.5f * 0.02f;
    // The sign of the speed decides which wall matters: at -3.5 the hull moves towards -z, so the
    // front wall lets it go and the rear wall stops it. The ramp's normal leans 45 degrees, which
    // is too flat to count as a wall, and the last row lowers the point from 0.3 to 0.0.
    const Case cases[] = {
        {"a front wall blocks a forward move", {0, 0, -1}, {0, 0.3f, 1.2f}, 3.5f, 0},
        {"a negative speed backs away from a front wall", {0, 0, -1}, {0, 0.3f, 1.2f}, -3.5f, -step},
        {"a rear wall blocks a negative speed", {0, 0, 1}, {0, 0.3f, -1.2f}, -3.5f, 0},
        {"a rear wall leaves a forward move", {0, 0, 1}, {0, 0.3f, -1.2f}, 3.5f, step},
        {"the ground under the hull never blocks", {0, 1, 0}, {0, -0.2f, 0.5f}, 3.5f, step},
        {"a ramp ahead does not block", Vector3(0, 0.7f, -0.7f).normalized(), {0, 0.3f, 1.2f}, 3.5f, step},
        {"a touch below the hull's origin does not block", {0, 0, -1}, {0, 0.0f, 1.2f}, 3.5f, step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNetTank* tank = Tank();
        tank->SetSpeed(c.speed);
        engine::ContactPoint p;
        p.normal = c.normal;
        p.point = c.point;
        // Written straight into the list the wall test reads, which leaves the contact callbacks
        // out of this test.
        tank->contacts = {p};
        const Vector3 after = tank->MoveTowards({0, 1}, 1);
        EXPECT_NEAR(after.z, c.dz, 1e-5f);
        // A move that is allowed also lowers the hull by 0.001; a blocked one leaves its height
        // alone.
        EXPECT_NEAR(after.y, c.dz == 0 ? 0 : -0.001f, 1e-5f);
    }
}

// The factors are tried one at a time against the dry step of 3.5 * 0.02 = 0.07.
TEST_F(TankBody, AStepScalesWithTheSubmergedShareAndTheSkillFactor) {
    struct Case {
        const char* name;
        float submerged;  // negative: not in water
        float speedMultiCtrl;
        float moveMultiControl;
        float dz;
    };
    // Half under water gives 0.07 * 0.9 = 0.063. The skill factor and the step factor multiply
    // directly: 0.07 * 0.5 = 0.035 and 0.07 * 2 = 0.14.
    const Case cases[] = {
        {"dry", -1, 1, 1, 0.07f},
        {"half under water: a tenth slower", 0.5f, 1, 1, 0.063f},
        {"a skill halves the speed", -1, 0.5f, 1, 0.035f},
        {"a doubled step", -1, 1, 2, 0.14f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNetTank* tank = Tank();
        // The submerged share lives in a FloatObject, and inWater is set by hand because the test
        // has no water to enter. A negative share leaves both out.
        if (c.submerged >= 0) {
            tank->entity().AddComponent<FloatObject>()->SetInWaterPercent(c.submerged);
            tank->inWater = true;
        }
        tank->SpeedMultiCtrl = c.speedMultiCtrl;
        EXPECT_NEAR(tank->MoveTowards({0, 1}, c.moveMultiControl).z, c.dz, 1e-5f);
    }
}

// Stops the build if NetTankBody no longer meets what BuffTank asks for.
static_assert(BuffTank<NetTankBody>);

TEST_F(TankBody, BuffActionsChangeTheSpeedTheConeAndTheFireLock) {
    TestNetTank* tank = Tank();
    BuffActions::SpeedUp(*tank);
    EXPECT_NEAR(tank->speed(), 3.5f * 1.3f, 1e-5f) << "through the synchronised speed";
    // The dirty bit shows that the buff went through the setter. A write to the bare field would
    // change the speed here but never mark it for sending.
    EXPECT_TRUE(tank->syncVarDirtyBits() & BaseTankBody::kSpeedBit);

    BuffActions::ApplyRotateLimit(*tank);
    // 90 * 0.05 leaves a cone of 4.5 degrees, so the request for 90 below moves the nose by 4.5
    // only.
    EXPECT_NEAR(tank->RotateThreshold(), 90 * 0.05f, 1e-4f);
    tank->RotateTowards(Heading(90), false);
    EXPECT_NEAR(FacingDeg(*tank), 4.5f, 0.01f);

    EXPECT_FALSE(tank->BuffFireLimit().EndV());
    BuffActions::ApplyFireLimit(*tank);
    EXPECT_TRUE(tank->BuffFireLimit().EndV());
}

// Walks one hull through the life of a contact: an ignored layer, a real touch, a collider that
// gets disabled, and an exit.
TEST_F(TankBody, GroundContactFollowsTheContactCallbacks) {
    TestNetTank* tank = Tank();
    EXPECT_FALSE(tank->HasCollision());

    Touch(*tank, Scenery("Bound"));
    EXPECT_FALSE(tank->HasCollision()) << "the map's bounds are no ground";

    engine::Collider* ground = Scenery();
    engine::ContactPoint p;
    p.normal = {0, 1, 0};
    // Both points come from one collider and are both kept, so contacts holds points and not
    // colliders.
    Touch(*tank, ground, {p, p});
    EXPECT_TRUE(tank->HasCollision());
    EXPECT_EQ(tank->contacts.size(), 2u);
    // The scenery has a collider but no Rigidbody, so it is ground and not a body to stand on.
    EXPECT_FALSE(tank->StandOnRigidBody());

    // A disabled collider no longer counts, and is forgotten.
    ground->SetEnabled(false);
    // No frame passes between the two reads; without this reset HasCollision would repeat its
    // earlier answer.
    tank->hasCollisionFrame = -1;
    EXPECT_FALSE(tank->HasCollision());
    EXPECT_TRUE(tank->collisionInfos.empty());

    ground->SetEnabled(true);
    // The entry was dropped while the collider was disabled, so enabling it is not enough and a
    // new touch has to be reported before the exit can be tested.
    Touch(*tank, ground);
    engine::Collision exit;
    exit.collider = ground;
    tank->OnCollisionExit(exit);
    tank->hasCollisionFrame = -1;
    EXPECT_FALSE(tank->HasCollision());
}

// Lets a real physics step run, since a torque only shows as spin after one. The rows fall on
// either side of the 80 degree limit and of ground contact.
TEST_F(TankBody, ATiltOverEightyDegreesOnTheGroundGetsARightingTorqueOfSixty) {
    struct Case {
        const char* name;
        float tiltDeg;
        bool touching;
        float spin;  // rad/s after one step
    };
    // A righting torque of 60 over one 0.02 s step gives 1.2 rad/s; the other two rows must stay
    // still.
    const Case cases[] = {
        {"tilted 85 degrees on the ground", 85, true, 60 * 0.02f},
        {"tilted 75 degrees on the ground", 75, true, 0},
        {"tilted 85 degrees in the air", 85, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assembled by hand and not with Tank(), so that the hull carries a Rigidbody whose spin
        // can be read and a BoxCollider.
        engine::Entity* e = engine::Entity::Create("Tank");
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(testing::kTankAsset);
        auto* rb = e->AddComponent<engine::Rigidbody>();
        // Without gravity the only thing left to turn the hull is the righting torque.
        rb->SetUseGravity(false);
        e->AddComponent<engine::BoxCollider>();
        auto* tank = e->AddComponent<TestNetTank>();
        battle.server().Spawn(*e);
        battle.world->Tick(0);
        e->transform().SetRotation(engine::Quaternion::Euler(0, 0, c.tiltDeg));
        if (c.touching) Touch(*tank, Scenery());
        battle.world->AdvanceFrames(1, testing::kStep);
        // The axis about which the tilted up vector turns back to the world's up. For a tilt of 85
        // degrees about +z it is -z, so a positive dot product means the spin rights the tank and
        // does not tip it further.
        const Vector3 axis = Vector3::Cross(e->transform().up(), Vector3::up).normalized();
        EXPECT_NEAR(Vector3::Dot(rb->angularVelocity(), axis), c.spin, 0.02f);
        // Matching the full magnitude as well rules out extra spin about another axis.
        EXPECT_NEAR(rb->angularVelocity().magnitude(), c.spin, 0.02f);
        // Each row spawns at the same spot, so a hull left behind would overlap the next one.
        engine::Object::Destroy(e);
    }
}

// Covers the key's format, its separation by player and by type, and who may use the switch.
TEST_F(TankBody, ReverseModeIsStoredPerPlayerAndTankByTheTypesName) {
    EXPECT_EQ(BaseTankBody::ReverseModeKey(12345, TankType::T40), "ReverseMode_12345_T40");
    EXPECT_FALSE(BaseTankBody::GetTankIfOpenReverseMode(TankType::T40));
    BaseTankBody::SetTankIfOpenReverseMode(TankType::T40, true);
    const int32_t playerId = PlayerData::Singleton().GetInt("id");
    EXPECT_TRUE(LocalDBCtrl::GetBool(BaseTankBody::ReverseModeKey(playerId, TankType::T40)));
    // The neighbouring player id has no entry, which shows that the switch belongs to one player
    // and not to the device.
    EXPECT_FALSE(LocalDBCtrl::GetBool(BaseTankBody::ReverseModeKey(playerId + 1, TankType::T40)));
    EXPECT_TRUE(BaseTankBody::GetTankIfOpenReverseMode(TankType::T40));
    EXPECT_FALSE(BaseTankBody::GetTankIfOpenReverseMode(TankType::T50));

    // Only a player's tank reverses, and the switch is read once.
    TestNetTank* ai = Tank();
    // The type is set before the first AllowReverse call, since that call looks up the stored
    // switch.
    ai->type = TankType::T40;
    ai->SetControledByPlayer(false);
    EXPECT_FALSE(ai->AllowReverse());
    TestNetTank* player = Tank();
    player->type = TankType::T40;
    EXPECT_TRUE(player->AllowReverse());
    BaseTankBody::SetTankIfOpenReverseMode(TankType::T40, false);
    // The stored switch is now off, yet this tank still answers true from its first read; only a
    // tank that has not asked yet would see the change.
    EXPECT_TRUE(player->AllowReverse());
}

using Bytes = std::vector<uint8_t>;

// Leaves the dirty bits as they are, so a caller who wants a delta of one field must clear them
// first.
Bytes Serialized(BaseTankBody& tank, bool initialState) {
    netcode::NetworkWriter w;
    tank.OnSerialize(w, initialState);
    return w.ToArray();
}

// Pins the byte layout, because both ends must agree on it. Each class level writes its own 8-byte
// mask followed by its own fields, and the levels reuse the same bit values.
TEST(TankBodyWire, SpeedAndShellComeAfterTheBaseLevelsAndShareTheirMaskValues) {
    engine::World world;
    engine::WorldScope scope(world);
    auto* tank = world.CreateEntity("Tank")->AddComponent<TestNetTank>();
    const Bytes initial = Serialized(*tank, true);
    // Guards the end() - 8 below, which would run out of range on a shorter buffer.
    ASSERT_GE(initial.size(), 8u);
    EXPECT_EQ(Bytes(initial.end() - 8, initial.end()), (Bytes{
                                                           0x00, 0x00, 0x60, 0x40,  // speed 3.5
                                                           0xE8, 0x03, 0x00, 0x00,  // selectedShellType SS (1000)
                                                       }));

    tank->ClearAllDirtyBits();
    tank->SetSpeed(5);
    // Bit 16 means speed at the tank level but seatID at the camp level, so changing the speed
    // sends the unchanged seatID as well. The life level has no field for that value and writes
    // the mask alone. Numbers are little-endian: 5.0f is 0x40A00000, written 00 00 A0 40.
    EXPECT_EQ(Serialized(*tank, false), (Bytes{
                                            0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // camp mask: 16
                                            0x00, 0x00, 0x00, 0x00,                          //   seatID 0, re-sent
                                            0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // life mask
                                            0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // tank mask
                                            0x00, 0x00, 0xA0, 0x40,                          //   speed 5
                                        }));

    tank->ClearAllDirtyBits();
    tank->SetSelectedShellType(ExplosionObjectType::T2Missile);
    const Bytes delta = Serialized(*tank, false);
    // Bit 32 collides with maxHealth at the life level, so 3000, or 0x0BB8, travels along with the
    // shell type. A reader must consume these extra fields to stay aligned.
    EXPECT_EQ(delta, (Bytes{
                         0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // camp mask: 32, none of its own
                         0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // life mask
                         0xB8, 0x0B, 0x00, 0x00,                          //   maxHealth 3000, re-sent
                         0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // tank mask
                         0x03, 0x00, 0x00, 0x00,                          //   selectedShellType 3
                     }));

    // The reader mirrors it, and a changed speed runs its hook once.
    auto* copy = world.CreateEntity("Copy")->AddComponent<TestNetTank>();
    std::vector<float> speeds;
    const auto sub = copy->onSpeedChanged.Subscribe([&](float v) { speeds.push_back(v); });
    // The shell bit is still set from the delta above, so adding the speed bit makes one message
    // that carries both fields.
    tank->SetDirtyBit(BaseTankBody::kSpeedBit);
    const Bytes both = Serialized(*tank, false);
    netcode::NetworkReader r(both);
    copy->OnDeserialize(r, false);
    // Nothing left over means that the reader took exactly the fields the masks announced, the
    // re-sent ones included.
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(copy->speed(), 5);
    EXPECT_EQ(copy->SelectedShellType(), ExplosionObjectType::T2Missile);
    EXPECT_EQ(speeds, std::vector<float>{5});
}

// Spot checks the static tables, which need neither a world nor a tank.
TEST(TankTypeTables, WeaponFamiliesAndUpgradableProperties) {
    struct Case {
        TankType type;
        WeaponType weapon;
        size_t properties;
    };
    const Case cases[] = {
        {TankType::E1, WeaponType::TankShellType, 4},
        {TankType::E3, WeaponType::BallisticMissileType, 4},
        {TankType::T2, WeaponType::LaserType, 5},
        {TankType::T30, WeaponType::ArtilleryShellType, 5},
        {TankType::T1500, WeaponType::GuidedMissileType, 5},
        {TankType::TigerTank, WeaponType::HeavyShellType, 6},
        {TankType::KongFuTank, WeaponType::KongFuType, 6},
        {TankType::FireTank, WeaponType::TankShellType, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TankTypeName(c.type)));
        EXPECT_EQ(BaseTankBody::GetWeaponTypeByTankType(c.type), c.weapon);
        EXPECT_EQ(BaseTankBody::GetTankPropertiesByTankType(c.type).size(), c.properties);
    }
    const auto& types = BaseTankBody::TankTypes();
    // The order matters because GetIndexByTankType returns a position in this list.
    EXPECT_TRUE(std::is_sorted(types.begin(), types.end()));
    EXPECT_EQ(types.front(), TankType::E1);
    EXPECT_EQ(BaseTankBody::GetIndexByTankType(TankType::E2), 1);
    // An unknown type yields 0, the same index as E1, so a caller cannot tell the two apart by the
    // result.
    EXPECT_EQ(BaseTankBody::GetIndexByTankType(static_cast<TankType>(999)), 0);
}

}  // namespace
}  // namespace game
