// Destructible bricks on a stand-alone server: what each weapon costs a
// quadrant, the boxes left standing, the beam's pace, which quadrant a hit
// takes, the navigation request, clearing the map, and the states a client
// refuses to take from the network.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BrickTestSupport.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"
#include "netcode/roles/NetworkServer.h"
#include "support/LogCapture.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Gives each test a world with a running server and a brick map. Damage is counted where the
// server runs, so tests drive the hit handlers of the map's two brick components, normal and
// reinforced, and then read back the states, boxes, pieces and pools. A quadrant state runs from
// 0, intact, to 3, gone.
class BrickBattle : public ::testing::Test {
protected:
    // The server is started before any hit is sent, since without one the hit handlers change
    // nothing. The two assertions let test bodies use both components unchecked: a fatal failure
    // in SetUp makes gtest skip the body.
    void SetUp() override {
        netcode::ServerOptions options;
        options.port = 0;
        options.acceptRemoteClients = false;
        world->Service<netcode::NetworkServer>().Listen(options);
        map = std::make_unique<BrickMap>(*world);
        ASSERT_NE(map->normal, nullptr);
        ASSERT_NE(map->reinforced, nullptr);
    }
    // The map goes first, while the server and the world it was built on are still there.
    void TearDown() override {
        map.reset();
        world->Service<netcode::NetworkServer>().Shutdown();
    }

    // The order of these three members matters. The scope and the map are built on the world, so
    // it is declared first; destruction runs in reverse and takes the map, then the scope, then
    // the world.
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::WorldScope scope{*world};
    std::unique_ptr<BrickMap> map;
};

// ---------------------------------------------------------------- costs

enum class Weapon { Shell, Punch };

// Each case hits quadrant 2 of a new brick and compares its state afterwards. The states add up
// over the hits, so the expected value is the total and not the cost of one hit.
TEST_F(BrickBattle, EachWeaponCostsTheHitQuadrantItsSteps) {
    struct Case {
        const char* what;
        const char* brick;
        Weapon weapon;
        int ap, extraAP;
        bool area, real;
        int hits;
        int32_t state;  // of the hit quadrant afterwards
    };
    // On a normal brick a shell costs 1, armour piercing adds 1 and area damage adds 2. With ap 2
    // and area that makes 1 + 1 + 2 = 4, held at 3. On a reinforced brick ap and extraAP are
    // summed and only a sum above zero counts, whatever its size: 0 + 3 costs one step, and 1 - 1
    // costs none. Area damage gets through without armour piercing, for two steps, or three when
    // it is real.
    const Case cases[] = {
        {"armour-piercing area shell takes a normal quadrant at once (4)", kNormalBrick, Weapon::Shell, 2, 0, true,
         false, 1, 3},
        {"plain shell on a normal brick (1)", kNormalBrick, Weapon::Shell, 0, 0, false, false, 1, 1},
        {"armour-piercing shell on a normal brick (2)", kNormalBrick, Weapon::Shell, 0, 1, false, false, 1, 2},
        {"plain area shell on a normal brick (3)", kNormalBrick, Weapon::Shell, 0, 0, true, false, 1, 3},
        {"a normal brick takes one step per punch", kNormalBrick, Weapon::Punch, 0, 0, false, false, 2, 2},
        {"reinforced ignores a plain shell without area damage", kReinforcedBrick, Weapon::Shell, 0, 0, false, true, 3,
         0},
        {"reinforced loses two steps to a plain area shell that is not real damage", kReinforcedBrick, Weapon::Shell, 0,
         0, true, false, 1, 2},
        {"reinforced loses three to a plain area shell of real damage", kReinforcedBrick, Weapon::Shell, 0, 0, true,
         true, 1, 3},
        {"armour piercing costs a reinforced brick one step", kReinforcedBrick, Weapon::Shell, 1, 0, false, false, 2,
         2},
        {"extra armour piercing alone lets the shell through", kReinforcedBrick, Weapon::Shell, 0, 3, false, false, 1,
         1},
        {"armour piercing cancelled out harms only as real damage", kReinforcedBrick, Weapon::Shell, 1, -1, false,
         false, 1, 0},
        {"two punches on a reinforced brick count nothing", kReinforcedBrick, Weapon::Punch, 0, 0, false, false, 2, 0},
        {"the third punch counts one step", kReinforcedBrick, Weapon::Punch, 0, 0, false, false, 3, 1},
        {"six punches count two steps", kReinforcedBrick, Weapon::Punch, 0, 0, false, false, 6, 2},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case moves one cell on, so the steps and punches counted on an earlier brick cannot
        // leak into this one.
        ConstructObject* brick = map->Place(c.brick, {x++, 0, 0});
        ASSERT_NE(brick, nullptr);
        Damage d;
        d.ap = c.ap;
        d.extraAP = c.extraAP;
        d.isAreaDamage = c.area;
        d.isRealDamage = c.real;
        StubShell shell(d);
        const Vector3 p = BrickMap::QuadrantPoint(*brick, 2);
        for (int i = 0; i < c.hits; ++i) {
            // Both components hear every hit; only the brick's own acts.
            for (Construct_QuadObject* q : {map->normal, map->reinforced}) {
                if (c.weapon == Weapon::Shell) {
                    q->OnHitByShell(shell, BrickMap::ContactAt(*brick, p));
                } else {
                    q->OnHitByKongFuPunch(BrickMap::HitAt(*brick, p));
                }
            }
        }
        const QuadLife life = map->Life(*brick);
        EXPECT_EQ(life[2], c.state);
        EXPECT_EQ(life[0] + life[1] + life[3], 0) << "only the hit quadrant pays";
    }
}

// With the server down, a shell, a punch and a beam must leave no record at all: QuadLifeOf gives
// null for a brick that has never been damaged, not four zeros.
TEST_F(BrickBattle, AClientNeverAppliesAHitItself) {
    ConstructObject* brick = map->Place(kNormalBrick, {0, 0, 0});
    world->Service<netcode::NetworkServer>().Shutdown();
    Damage d;
    // Area damage would take the whole quadrant in one hit, so a shell that did get through could
    // not be missed.
    d.isAreaDamage = true;
    StubShell shell(d);
    map->normal->OnHitByShell(shell, BrickMap::ContactAt(*brick, BrickMap::QuadrantPoint(*brick, 0)));
    map->normal->OnHitByKongFuPunch(BrickMap::HitAt(*brick, BrickMap::QuadrantPoint(*brick, 0)));
    map->normal->OnHitByLaser(BrickMap::HitAt(*brick, BrickMap::QuadrantPoint(*brick, 0)), true);
    EXPECT_EQ(map->normal->QuadLifeOf(*brick), nullptr);
    // and a contact without a point is no hit
    netcode::ServerOptions options;
    options.port = 0;
    options.acceptRemoteClients = false;
    // The server has to run again for this half. Without it the null below would only repeat the
    // client case and say nothing about the missing contact point.
    world->Service<netcode::NetworkServer>().Listen(options);
    // The collision is otherwise complete and names the brick; only its list of contact points is
    // emptied.
    engine::Collision touch = BrickMap::ContactAt(*brick, {});
    touch.contacts.clear();
    map->normal->OnHitByShell(shell, touch);
    EXPECT_EQ(map->normal->QuadLifeOf(*brick), nullptr);
}

// ---------------------------------------------------------------- colliders

TEST_F(BrickBattle, TheBoxesLeftStandingCoverTheQuadrantsLeft) {
    using Boxes = std::vector<std::pair<Vector3, Vector3>>;
    // A cell is 3 by 3 and 2 high, so a quadrant is 1.5 on a side and every box centre lies at y =
    // 1. pairX joins two quadrants that lie side by side along x, pairZ two along z.
    const Vector3 whole{3, 2, 3}, pairX{3, 2, 1.5f}, pairZ{1.5f, 2, 3}, single{1.5f, 2, 1.5f};
    struct Case {
        const char* what;
        std::vector<int> broken;
        Boxes boxes;
    };
    // Seen from the brick's centre, quadrant 0 lies at +x +z, 1 at +x -z, 2 at -x -z and 3 at -x
    // +z. Neighbours in number share a box: with 0 gone, 1 and 2 merge at z = -0.75 and 3 stays
    // single. The vectors are compared in order, and a pair comes before a single even when its
    // numbers are higher, as in the case that breaks 1.
    const Case cases[] = {
        {"an intact brick is one box over the cell", {}, {{{0, 1, 0}, whole}}},
        {"breaking 0 leaves a pair over 1 and 2 and a single over 3",
         {0},
         {{{0, 1, -0.75f}, pairX}, {{-0.75f, 1, 0.75f}, single}}},
        {"breaking 0 and 2 leaves singles over 1 and 3",
         {0, 2},
         {{{0.75f, 1, -0.75f}, single}, {{-0.75f, 1, 0.75f}, single}}},
        {"breaking 3 leaves a pair over 0 and 1 and a single over 2",
         {3},
         {{{0.75f, 1, 0}, pairZ}, {{-0.75f, 1, -0.75f}, single}}},
        {"breaking 1 leaves a pair over 2 and 3 and a single over 0",
         {1},
         {{{-0.75f, 1, 0}, pairZ}, {{0.75f, 1, 0.75f}, single}}},
        {"breaking 0 and 1 leaves a pair over 2 and 3", {0, 1}, {{{-0.75f, 1, 0}, pairZ}}},
        {"breaking all leaves nothing", {0, 1, 2, 3}, {}},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConstructObject* brick = map->Place(kNormalBrick, {x++, 0, 1});
        // Three steps take a quadrant from 0 straight to gone. The boxes are rebuilt from what is
        // left after each break, so the last case passes through every stage down to an empty
        // list.
        for (int q : c.broken) map->normal->TriggerDamage(*brick, q, 3);
        EXPECT_EQ(BrickMap::Boxes(*brick), c.boxes);
    }
}

// Only state 3 removes a quadrant from the colliders. Quadrant 1 at state 2 is badly worn but
// still blocks, so the boxes must equal those taken after quadrant 0 broke.
TEST_F(BrickBattle, DamageShortOfABreakLeavesTheBoxesAsTheyWere) {
    ConstructObject* brick = map->Place(kNormalBrick, {0, 0, 0});
    map->normal->TriggerDamage(*brick, 0, 3);
    const auto afterBreak = BrickMap::Boxes(*brick);
    map->normal->TriggerDamage(*brick, 1, 2);
    EXPECT_EQ(BrickMap::Boxes(*brick), afterBreak);
    EXPECT_EQ(map->Life(*brick), (QuadLife{3, 2, 0, 0}));
}

// ---------------------------------------------------------------- lasers

// Sweeps a beam over one spot of a brick every frame, as a laser does.
class BeamOnBrick : public engine::Behaviour {
public:
    // Sends one hit per frame. The check on both pointers lets the beam exist before it is aimed,
    // and lets a test switch it off by clearing quad.
    void Update() override {
        if (quad && brick) quad->OnHitByLaser(BrickMap::HitAt(*brick, point), hasAP);
    }
    Construct_QuadObject* quad = nullptr;
    ConstructObject* brick = nullptr;
    Vector3 point;
    bool hasAP = false;
};

// The beam hits every frame, but steps are paid by elapsed time, so the same brick loses them at
// the same pace whatever the frame length.
TEST_F(BrickBattle, ABeamTakesOneStepPerHalfSecondOrTwoOnAReinforcedBrick) {
    // The static initialiser registers the type on the first pass, before any beam is added, and
    // is not run again if the test is repeated in the same process.
    static const bool registered = [] {
        engine::ComponentRegistry::Register<BeamOnBrick>("BeamOnBrick");
        return true;
    }();
    (void)registered;
    struct Case {
        const char* what;
        const char* brick;
        bool hasAP;
        double frame;
        int frames;
        std::vector<int> stepsAt;  // frames after which the quadrant lost a step
    };
    // A normal brick needs 0.5 s per step: two frames of 0.25 s or five of 0.1 s. The first case
    // runs 8 frames but lists three steps, because the quadrant is gone at frame 6 and frame 8 has
    // nothing left to take. A reinforced brick needs 2 s, eight frames of 0.25 s, and only a beam
    // with armour piercing counts.
    const Case cases[] = {
        {"normal brick at quarter-second frames: every second frame", kNormalBrick, false, 0.25, 8, {2, 4, 6}},
        {"normal brick at tenth-second frames: every fifth frame", kNormalBrick, false, 0.1, 12, {5, 10}},
        {"reinforced brick with armour piercing: every eighth frame", kReinforcedBrick, true, 0.25, 17, {8, 16}},
        {"reinforced brick ignores a beam without armour piercing", kReinforcedBrick, false, 0.25, 16, {}},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConstructObject* brick = map->Place(c.brick, {x++, 0, 2});
        auto* beam = engine::Entity::Create("Beam")->AddComponent<BeamOnBrick>();
        // The beam reports to the one component that owns this brick, unlike the shell and punch
        // cases, where both are told.
        beam->quad = &map->QuadOf(*brick);
        beam->brick = brick;
        beam->point = BrickMap::QuadrantPoint(*brick, 1);
        beam->hasAP = c.hasAP;
        std::vector<int> steps;
        int last = 0;
        for (int f = 1; f <= c.frames; ++f) {
            world->AdvanceFrames(1, c.frame);
            const int now = map->Life(*brick)[1];
            // Frames are counted from 1, so an entry of 2 means the state changed during the
            // second frame.
            if (now != last) steps.push_back(f);
            last = now;
        }
        EXPECT_EQ(steps, c.stepsAt);
        // Clearing quad stops the hits at once, so the old beam does nothing even if it gets
        // another Update before it is removed.
        beam->quad = nullptr;
        engine::Object::Destroy(&beam->entity());
    }
}

// ---------------------------------------------------------------- which quadrant

TEST_F(BrickBattle, AHitTakesTheNearestStandingQuadrantAndTheLowerOneOnATie) {
    struct Case {
        const char* what;
        std::vector<int> broken;
        // Offsets from the centre of the brick, in the same axes as the box centres above.
        float x, z;
        int expected;
    };
    // At (-1.4, 0) the point lies on the edge between 2 and 3, so 2 is taken. At the centre all
    // four tie; with 0 gone, 1 is the lowest left. Over the gone quadrant 3, quadrants 0 and 2 are
    // equally far away, so 0 is taken.
    const Case cases[] = {
        {"inside quadrant 3", {}, -1, 1, 3},
        {"between 0 and 1", {}, 0.75f, 0, 0},
        {"between 2 and 3", {}, -1.4f, 0, 2},
        {"the centre, all standing", {}, 0, 0, 0},
        {"the centre with 0 gone", {0}, 0, 0, 1},
        {"between 0 and 1 with 0 gone", {0}, 0.75f, 0, 1},
        {"over the gone quadrant the nearest standing one", {3}, -0.75f, 0.75f, 0},
    };
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConstructObject* brick = map->Place(kNormalBrick, {x++, 0, 3});
        for (int q : c.broken) map->normal->TriggerDamage(*brick, q, 3);
        // Starts at -1, which is no quadrant, so a call that returned true without setting the
        // index would fail the comparison.
        int index = -1;
        ASSERT_TRUE(map->normal->GetPosIndex(*brick, BrickMap::Point(*brick, c.x, c.z), index));
        EXPECT_EQ(index, c.expected);
    }
    // After the loop x is the next free cell. With all four quadrants gone there is no nearest
    // one, and the call has to return false.
    ConstructObject* gone = map->Place(kNormalBrick, {x, 0, 3});
    for (int q = 0; q < 4; ++q) map->normal->TriggerDamage(*gone, q, 3);
    int index = -1;
    EXPECT_FALSE(map->normal->GetPosIndex(*gone, BrickMap::Point(*gone, 0, 0), index)) << "nothing left to hit";
}

// ---------------------------------------------------------------- breaking

TEST_F(BrickBattle, OnlyABreakAsksForANavigationRebuild) {
    ConstructObject* brick = map->Place(kNormalBrick, {0, 0, 0});
    // Set to something other than zero so that the reset made by the break can be seen.
    map->module->updateNavMeshTime = 0.7f;
    map->normal->TriggerDamage(*brick, 0, 2);
    EXPECT_FALSE(map->module->needUpdateNavMesh);
    EXPECT_EQ(map->EffectsInUse(), 0);
    // 2 + 1 reaches 3, so this single step is the break: it raises the request, restarts the wait
    // and shows one effect.
    map->normal->TriggerDamage(*brick, 0, 1);
    EXPECT_TRUE(map->module->needUpdateNavMesh);
    EXPECT_EQ(map->module->updateNavMeshTime, 0.0f) << "the wait starts again";
    EXPECT_EQ(map->EffectsInUse(), 1) << "the break shows where it happened";
}

// Damage and network states both go through the same rule: a quadrant's state can rise but not
// fall, and the event fires only on the step that reaches 3.
TEST_F(BrickBattle, StatesOnlyGrowAndTheBreakIsToldOnce) {
    ConstructObject* brick = map->Place(kNormalBrick, {0, 0, 0});
    std::vector<int> broken;
    std::vector<std::string> lines;
    // The handler writes to broken and lines by reference, so both are declared before the
    // subscription and outlive it.
    auto sub = Construct_QuadObject::onQuadBroken(*world).Subscribe([&](const QuadBroken& b) {
        // Packs cell and quadrant into one number. A quadrant is at most 3, so the last digit is
        // the quadrant and the rest is the cell.
        broken.push_back(b.intPos * 10 + b.quadrant);
        lines.push_back(Construct_QuadObject::BrokenLine(b));
    });
    map->normal->TriggerDamage(*brick, 1, 3);
    map->normal->TriggerDamage(*brick, 1, 3);  // already gone
    map->normal->TriggerDamage(*brick, 2, 1);
    // a state from the network that is behind takes nothing back
    map->normal->UserCode_RpcSetQuad(brick->IntPos(), QuadLife{0, 0, 0, 0});
    // The zeros from the network lose to the higher local states quadrant by quadrant: 3 and 1
    // stay. The second hit on quadrant 1 adds no second event.
    EXPECT_EQ(map->Life(*brick), (QuadLife{0, 3, 1, 0}));
    EXPECT_EQ(broken, (std::vector<int>{brick->IntPos() * 10 + 1}));
    EXPECT_EQ(lines, (std::vector<std::string>{"brick at (0, 0, 0): quadrant 1 broken"}));
    // the pieces follow: the gone one hidden, the worn one on its worn mesh
    engine::Entity* gonePiece = brick->entity().FindChild("1");
    engine::Entity* wornPiece = brick->entity().FindChild("2");
    ASSERT_NE(gonePiece, nullptr);
    ASSERT_NE(wornPiece, nullptr);
    // Quadrant 2 has one mesh for each state in which it can still be seen, 0 to 2, indexed by
    // state. State 3 needs none because the piece is hidden.
    ASSERT_EQ(map->normal->sub2Meshes.size(), 3u);
    ASSERT_NE(map->normal->sub2Meshes[1].get(), nullptr) << "the shipped meshes load";
    // If both states shared one mesh, the comparison for the worn piece below would pass without
    // any change of mesh.
    EXPECT_NE(map->normal->sub2Meshes[1].get(), map->normal->sub2Meshes[0].get());
    EXPECT_FALSE(gonePiece->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(wornPiece->GetComponent<engine::MeshFilter>()->sharedMesh(), map->normal->sub2Meshes[1].get());
    EXPECT_FALSE(brick->entity().GetComponent<engine::MeshRenderer>()->enabled()) << "the pieces stand in for it";
}

TEST_F(BrickBattle, ClearingTheMapResetsEveryBrickAndPoolsThePieces) {
    ConstructObject* a = map->Place(kNormalBrick, {0, 0, 0});
    ConstructObject* b = map->Place(kNormalBrick, {1, 0, 0});
    ConstructObject* c = map->Place(kReinforcedBrick, {2, 0, 0});
    // b has to be damaged before a is finished off. The other way round, b would take the pieces
    // that a had just given back, and the pool would hold one set at the end instead of two.
    map->normal->TriggerDamage(*b, 0, 3);
    map->reinforced->TriggerDamage(*c, 3, 1);
    for (int q = 0; q < 4; ++q) map->normal->TriggerDamage(*a, q, 3);
    EXPECT_EQ(map->normal->PooledPieces(0), 1u) << "a brick with nothing left gives its pieces back at once";

    // Clearing returns the bricks to their initial state as well as removing them: records
    // dropped, own renderer on, one whole box, and no pieces left as children.
    map->module->DeleteAllSceneObj();
    for (Construct_QuadObject* q : {map->normal, map->reinforced}) {
        EXPECT_EQ(q->TrackedCount(), 0u);
        EXPECT_EQ(q->QuadLifeOf(*a), nullptr);
    }
    for (int q = 0; q < 4; ++q) {
        // One set came back when a lost its last quadrant and b's set comes back now, which makes
        // two for each quadrant. The reinforced component has a pool of its own, holding the set
        // from c.
        EXPECT_EQ(map->normal->PooledPieces(q), 2u) << q;
        EXPECT_EQ(map->reinforced->PooledPieces(q), 1u) << q;
    }
    for (ConstructObject* brick : {a, b, c}) {
        EXPECT_TRUE(brick->entity().GetComponent<engine::MeshRenderer>()->enabled());
        EXPECT_EQ(BrickMap::Boxes(*brick), (std::vector<std::pair<Vector3, Vector3>>{{{0, 1, 0}, {3, 2, 3}}}));
        EXPECT_EQ(brick->entity().FindChild("0"), nullptr);
    }

    // The next map takes its bricks and their pieces from the pools.
    ConstructObject* again = map->Place(kNormalBrick, {5, 0, 5});
    EXPECT_TRUE(again == a || again == b);
    // One step on one quadrant brings out all four pieces, so each pool falls from 2 to 1. The
    // state {1, 0, 0, 0} shows that nothing of the brick's earlier damage has survived.
    map->normal->TriggerDamage(*again, 0, 1);
    EXPECT_EQ(map->Life(*again), (QuadLife{1, 0, 0, 0}));
    for (int q = 0; q < 4; ++q) EXPECT_EQ(map->normal->PooledPieces(q), 1u) << q;
}

// ---------------------------------------------------------------- states from the network

TEST(BrickPacking, FourStatesPackTwoBitsEachLowestFirst) {
    // The first state sits in the lowest two bits: 1 + 2 * 4 + 3 * 16 + 0 * 64 = 57, which is
    // 0b00111001.
    EXPECT_EQ(Construct_QuadObject::Encode(1, 2, 3, 0), 0b00111001);
    // Each state is masked before it is shifted: 7 keeps its low bits as 3 and 4 becomes 0, so
    // neither spills into a neighbour.
    EXPECT_EQ(Construct_QuadObject::Encode(7, 0, 0, 4), 0b00000011) << "each state keeps its two bits";
    EXPECT_EQ(Construct_QuadObject::Decode(0b11100100), (std::array<int32_t, 4>{0, 1, 2, 3}));
}

// A client world whose map holds two normal bricks; the initial states
// arrive as bytes.
class BrickClient : public ::testing::Test {
protected:
    // No server is started here, so the component acts as a client and takes its states from
    // Receive or from the client call.
    void SetUp() override {
        map = std::make_unique<BrickMap>(*world);
        ASSERT_NE(map->normal, nullptr);
        a = map->Place(kNormalBrick, {1, 0, 0});
        b = map->Place(kNormalBrick, {2, 0, 0});
        ground = map->Place("21", {3, 0, 0});
    }
    // Feeds the ints through in the order a joining client sees them: first the initial state is
    // read, then the client starts. The list is a count followed by five ints per brick, its cell
    // and its four states.
    void Receive(const std::vector<int32_t>& ints) {
        netcode::NetworkWriter w;
        for (int32_t v : ints) w.WriteInt(v);
        netcode::NetworkReader r(w.ToSpan());
        map->normal->OnDeserialize(r, true);
        // The reader must end at the last byte even when the content is refused, or whatever
        // follows in the same message would be read from the wrong place.
        EXPECT_EQ(r.remaining(), 0u) << "the state is read or skipped whole";
        map->normal->OnStartClient();
    }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::WorldScope scope{*world};
    std::unique_ptr<BrickMap> map;
    ConstructObject *a = nullptr, *b = nullptr, *ground = nullptr;
};

// Initial states describe damage done before the client joined. They change the bricks and their
// colliders but raise no break event and show no effect, even for quadrant 0 of a, which arrives
// as gone.
TEST_F(BrickClient, AJoiningClientAppliesTheInitialStatesWithoutEffects) {
    std::vector<QuadBroken> broken;
    auto sub = Construct_QuadObject::onQuadBroken(*world).Subscribe([&](const QuadBroken& q) { broken.push_back(q); });
    Receive({2, a->IntPos(), 3, 0, 1, 0, b->IntPos(), 0, 0, 0, 2});
    EXPECT_EQ(map->Life(*a), (QuadLife{3, 0, 1, 0}));
    EXPECT_EQ(map->Life(*b), (QuadLife{0, 0, 0, 2}));
    EXPECT_TRUE(broken.empty());
    EXPECT_EQ(map->EffectsInUse(), 0);
    // With 0 gone and 2 only worn, quadrants 1, 2 and 3 still stand: a pair and a single.
    EXPECT_EQ(BrickMap::Boxes(*a).size(), 2u) << "the colliders follow the states";
}

// An impossible count discards the whole state, while a bad entry costs only itself and the
// entries after it still apply. Either way one warning is logged.
TEST_F(BrickClient, MalformedStatesFromTheServerAreDroppedWithOneLine) {
    struct Case {
        const char* what;
        std::vector<int32_t> ints;
        QuadLife a, b;  // afterwards
    };
    // Cell numbers depend on the position alone, so they still hold after the bricks are placed
    // anew for each case.
    const int32_t pa = a->IntPos(), pb = b->IntPos();
    // The third case claims three bricks where two stand, so even its sound entries for a and b
    // are dropped. In the cases with a wrong cell or a state of 4, the entry for b is sound and
    // must get through.
    const Case cases[] = {
        {"a count far above the bytes sent", {0x7FFFFFFF, pa, 3, 3, 3, 3}, {}, {}},
        {"a negative count", {-1, pa, 3, 3, 3, 3}, {}, {}},
        {"more bricks than the map holds", {3, pa, 1, 0, 0, 0, pb, 1, 0, 0, 0, pb + 5, 1, 0, 0, 0}, {}, {}},
        {"a cell without a brick", {2, ground->IntPos(), 3, 3, 3, 3, pb, 0, 2, 0, 0}, {}, {0, 2, 0, 0}},
        {"a cell outside the map", {1, 9999, 3, 3, 3, 3}, {}, {}},
        {"a quadrant state above 3", {2, pa, 0, 4, 0, 0, pb, 1, 1, 1, 1}, {}, {1, 1, 1, 1}},
        {"a negative quadrant state", {1, pa, 0, 0, -1, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // States only rise, so what one case left on a brick would show up in the next. The map is
        // cleared and the pointers are taken again, as a pool may hand the objects out in another
        // order.
        map->module->DeleteAllSceneObj();
        a = map->Place(kNormalBrick, {1, 0, 0});
        b = map->Place(kNormalBrick, {2, 0, 0});
        ground = map->Place("21", {3, 0, 0});
        testsupport::LogCapture log;
        Receive(c.ints);
        EXPECT_EQ(map->Life(*a), c.a);
        EXPECT_EQ(map->Life(*b), c.b);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        // The map is already standing, so an entry that finds no brick is discarded and not kept
        // for a later build.
        EXPECT_EQ(map->normal->WaitingCount(), 0u);
    }
}

// A call is taken whole or not at all: one state out of range refuses all four. TrackedCount
// staying at 0 shows that a refused call does not even open a record for the brick.
TEST_F(BrickClient, AClientCallWithABadStateOrCellChangesNothing) {
    struct Case {
        const char* what;
        int32_t cell;
        QuadLife life;
    };
    const Case cases[] = {
        {"a state above 3", a->IntPos(), {0, 9, 0, 0}},
        {"a negative state", a->IntPos(), {0, 0, 0, -3}},
        {"a cell holding no brick", ground->IntPos(), {3, 3, 3, 3}},
        {"an empty cell", 7, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        map->normal->UserCode_RpcSetQuad(c.cell, c.life);
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
        EXPECT_EQ(map->normal->TrackedCount(), 0u);
    }
    // and a sound one with the break shown
    map->normal->UserCode_RpcSetQuad(a->IntPos(), {0, 3, 0, 0});
    EXPECT_EQ(map->Life(*a), (QuadLife{0, 3, 0, 0}));
    EXPECT_EQ(map->EffectsInUse(), 1);
}

TEST_F(BrickClient, StatesThatArriveBeforeTheMapWaitForItsBuild) {
    map->module->DeleteAllSceneObj();
    // One brick, in cell 1, with states 0, 2, 0, 0. Nothing stands there yet, so the entry is held
    // and not dropped as it would be with the map in place.
    Receive({1, 1, 0, 2, 0, 0});
    EXPECT_EQ(map->normal->WaitingCount(), 1u);
    a = map->Place(kNormalBrick, {1, 0, 0});
    // The held states are applied when this event reports the map as built, so the brick has to be
    // placed before it is raised.
    ConstructRoot::onBuildInGameScene(*world).Invoke(*map->root);
    EXPECT_EQ(map->normal->WaitingCount(), 0u);
    EXPECT_EQ(map->Life(*a), (QuadLife{0, 2, 0, 0}));
}

}  // namespace
}  // namespace game::testing
