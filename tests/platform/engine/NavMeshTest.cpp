/*
 * Builds navigation meshes from box colliders in a fresh world and checks paths, nearest-point
 * queries and the baked form. The static NavMesh functions share one current mesh: Build and Load
 * replace it, Clear drops it, and a failed Load leaves none, so a query needs a successful Build
 * or Load before it. The later tests take a mesh through Baked and Load, compare its key and
 * corners, and damage the baked bytes to see which check refuses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/NavMesh.h"
#include "engine/physics/Rigidbody.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Entity::Create takes no world, so the World member has to exist before a helper runs. GoogleTest
// makes a new fixture for each test, which keeps colliders of one map out of the next.
class NavMeshTest : public ::testing::Test {
protected:
    World world;

    // The size is the full extent centred on the position: a height of 3 at y = 1.5 stands on the
    // ground and reaches y = 3.
    Entity* Box(const std::string& name, const Vector3& position, const Vector3& size, Entity* parent = nullptr) {
        Entity* e = Entity::Create(name, parent ? &parent->transform() : nullptr);
        e->transform().SetPosition(position);
        e->AddComponent<BoxCollider>()->SetSize(size);
        return e;
    }
    // 30 x 30 m of ground with its top at y = 0.
    Entity* Ground(Entity* parent = nullptr) { return Box("Ground", {0, -0.5f, 0}, {30, 1, 30}, parent); }
};

// Whether the path's legs stay clear of x = 0 between z = -10 and 10.
bool AvoidsWall(const NavMeshPath& path) {
    // Writing i + 1 < size avoids the unsigned underflow that size - 1 would give on an empty
    // path. A path without legs counts as avoiding the wall, so callers check the number of
    // corners themselves.
    for (size_t i = 0; i + 1 < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i], b = path.corners[i + 1];
        // A leg with both ends on one side cannot cross. Passing this test also means that the x
        // values differ, so the division below never has a zero divisor.
        if ((a.x < 0) == (b.x < 0)) continue;
        // The fraction of the leg at which x reaches 0: from -8 to 8 it is -8 / -16 = 0.5. The
        // same fraction gives z at the crossing.
        const float t = a.x / (a.x - b.x);
        if (std::fabs(a.z + (b.z - a.z) * t) < 10.0f) return false;
    }
    return true;
}

TEST_F(NavMeshTest, PathAroundAWallGoesAroundIt) {
    Ground();
    Box("Wall", {0, 1.5f, 0}, {1, 3, 20});
    ASSERT_TRUE(NavMesh::Build());
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Start, at least one turn and end. The wall covers z from -10 to 10 on ground that reaches
    // 15, so both ends leave a way round but the straight line is blocked.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Vector3::Distance(path.corners.front(), {-8, 0, 0}), 0.3f) << "corner 0 is the start";
    EXPECT_LT(Vector3::Distance(path.corners.back(), {8, 0, 0}), 0.3f);
    EXPECT_TRUE(AvoidsWall(path));
    // the wall's top is no floor, nor is the ground it stands on
    NavMeshHit hit;
    // The query point is half a metre above the wall's top, so a walkable top would win over the
    // ground. The wall's half width is 0.5, and a hit beyond 0.9 shows that a margin beside it is
    // left out too.
    ASSERT_TRUE(NavMesh::SamplePosition({0, 3.5f, 0}, hit, Mathf::Infinity, NavMesh::kAllAreas));
    EXPECT_LT(hit.position.y, 0.3f);
    EXPECT_GT(std::fabs(hit.position.x), 0.9f);
}

TEST_F(NavMeshTest, PathToAnUnreachablePointIsPartialOrFails) {
    Ground();
    // a closed pen around (9, 0, 9)
    Box("North", {9, 1.5f, 12}, {7, 3, 1});
    Box("South", {9, 1.5f, 6}, {7, 3, 1});
    Box("East", {12, 1.5f, 9}, {1, 3, 7});
    Box("West", {6, 1.5f, 9}, {1, 3, 7});
    ASSERT_TRUE(NavMesh::Build());
    struct Case {
        const char* what;
        Vector3 target;
    };
    // The floor inside the pen is cut off from the start, and the second target hovers far above
    // any floor. Either outcome is accepted, a partial path or none, as long as it is not reported
    // as complete.
    for (const Case c : {Case{"inside the pen", {9, 0, 9}}, Case{"high above the map", {-5, 60, -5}}}) {
        SCOPED_TRACE(c.what);
        NavMeshPath path;
        const bool found = NavMesh::CalculatePath({-8, 0, -8}, c.target, NavMesh::kAllAreas, path);
        EXPECT_NE(path.status, NavMeshPathStatus::PathComplete);
        if (!found) {
            EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
            EXPECT_TRUE(path.corners.empty());
            continue;
        }
        EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
        ASSERT_FALSE(path.corners.empty());
        // The pen's outer faces are 3.5 m from its centre, so a path that stops outside ends well
        // over 2 m short.
        EXPECT_GT(Vector3::Distance(path.corners.back(), c.target), 2.0f);
    }
    NavMeshPath none;
    EXPECT_FALSE(NavMesh::CalculatePath({-8, 0, -8}, {8, 0, 8}, 0, none)) << "no area allowed";
}

TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointAndItsSurfaceNormal) {
    Ground();
    Entity* ramp = Box("Ramp", {-6, 0, 0}, {10, 1, 6});
    ramp->transform().SetRotation(Quaternion::Euler(0, 0, 20));
    Box("Block", {8, 1.5f, -8}, {6, 3, 6});
    ASSERT_TRUE(NavMesh::Build());
    NavMeshHit hit;
    // The block spans 6 m and is 3 m high, so from the middle of its base both its top and the
    // ground beside it are farther than the 1.5 m reach.
    EXPECT_FALSE(NavMesh::SamplePosition({8, 0, -8}, hit, 1.5f, NavMesh::kAllAreas)) << "inside a solid is no floor";
    ASSERT_TRUE(NavMesh::SamplePosition({8, 4, -8}, hit, 1.5f, NavMesh::kAllAreas));
    EXPECT_NEAR(hit.position.y, 3.0f, 0.25f) << "its top is";
    ASSERT_TRUE(NavMesh::SamplePosition({-6, 3, 0}, hit, 5.0f, NavMesh::kAllAreas));
    const Vector3 up = ramp->transform().up();
    // A dot product of 0.995 allows about 5.7 degrees, so a flat normal of (0, 1, 0) would fail on
    // this 20 degree ramp.
    EXPECT_GT(Vector3::Dot(hit.normal, up), 0.995f) << hit.normal;
    EXPECT_NEAR(hit.distance, Vector3::Distance(hit.position, {-6, 3, 0}), 1e-4f);

    EXPECT_FALSE(NavMesh::SamplePosition({12, 40, 12}, hit, 10.0f, NavMesh::kAllAreas)) << "out of reach";
    ASSERT_TRUE(NavMesh::SamplePosition({12, 40, 12}, hit, Mathf::Infinity, NavMesh::kAllAreas));
    EXPECT_NEAR(hit.position.x, 12.0f, 0.3f);
    EXPECT_NEAR(hit.position.z, 12.0f, 0.3f);
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    EXPECT_GT(hit.normal.y, 0.99f);
}

TEST_F(NavMeshTest, RebuildingFollowsAnEditedMapAndOnlyItsStaticColliders) {
    Entity* map = Entity::Create("Map");
    Ground(map);
    Entity* wall = Box("Wall", {0, 1.5f, 0}, {1, 3, 30}, map);
    Box("Elsewhere", {-8, 1.5f, 0}, {1, 3, 30});  // not under the map
    Entity* crate = Box("Crate", {4, 1.5f, 0}, {1, 3, 30}, map);
    // The crate would cut the ground in two just as the wall does, so the complete path at the end
    // proves it was left out. The same goes for the box outside the map.
    crate->AddComponent<Rigidbody>()->SetIsKinematic(true);  // moves, so it is no scenery

    ASSERT_TRUE(NavMesh::Build(*map));
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {8, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "the wall splits the map";

    // DestroyImmediate takes the wall out at once; the next Build must not find it any more.
    Object::DestroyImmediate(wall);
    ASSERT_TRUE(NavMesh::Build(*map));
    ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0}, {8, 0, 0}, NavMesh::kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_EQ(path.corners.size(), 2u) << "straight across";
}

TEST_F(NavMeshTest, BuildProblemsAreLoggedAndLeaveNoMesh) {
    // The capture has to exist before the first Build, or that message would be missed.
    testsupport::LogCapture log;
    EXPECT_FALSE(NavMesh::Build());
    EXPECT_TRUE(log.Contains("no solid static collider"));
    Ground();
    NavMeshBuildSettings bad;
    bad.agentHeight = 0.0f;
    EXPECT_FALSE(NavMesh::Build(bad));
    EXPECT_TRUE(log.Contains("agentHeight"));
    EXPECT_FALSE(NavMesh::available());
    // With no mesh even an unlimited search distance finds nothing and returns false.
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(Vector3::zero, hit, Mathf::Infinity, NavMesh::kAllAreas));
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3::zero, hit, 1.0f, NavMesh::kAllAreas));
}

// The corners of a path round a wall at x = 0, to tell two meshes apart.
std::vector<Vector3> RoundTheWall() {
    NavMeshPath path;
    // No path gives an empty list, which equals another empty list. A caller comparing two meshes
    // should first check that there are corners.
    if (!NavMesh::CalculatePath({-8, 0, 0}, {8, 0, 0}, NavMesh::kAllAreas, path)) return {};
    return path.corners;
}

TEST_F(NavMeshTest, ABakedMeshLoadsAsTheMeshItWasBakedFrom) {
    Ground();
    Box("Wall", {0, 1.5f, 0}, {1, 3, 20});
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_EQ(NavMesh::origin(), NavMeshOrigin::Built);
    const std::string baked = NavMesh::Baked();
    const uint64_t key = NavMesh::key();
    const int polygons = NavMesh::polygonCount();
    const Bounds bounds = NavMesh::bounds();
    const std::vector<Vector3> corners = RoundTheWall();
    ASSERT_GE(corners.size(), 3u);

    // Clearing first makes sure that the values compared below come from the loaded bytes and not
    // from the mesh still in place.
    NavMesh::Clear();
    EXPECT_TRUE(NavMesh::Baked().empty());
    ASSERT_TRUE(NavMesh::Load(baked));
    EXPECT_EQ(NavMesh::origin(), NavMeshOrigin::Baked);
    EXPECT_EQ(NavMesh::key(), key);
    EXPECT_EQ(NavMesh::polygonCount(), polygons);
    EXPECT_EQ(NavMesh::bounds().min(), bounds.min());
    EXPECT_EQ(NavMesh::bounds().max(), bounds.max());
    // The corners are compared exactly, without a tolerance, because the loaded mesh must be the
    // same data.
    EXPECT_EQ(RoundTheWall(), corners);
    EXPECT_EQ(NavMesh::Baked(), baked) << "a loaded mesh bakes to the same bytes";
}

TEST_F(NavMeshTest, TheKeyFollowsTheCollidersAndAMeshMadeEarlierIsTheSame) {
    Ground();
    Entity* wall = Box("Wall", {0, 1.5f, 0}, {1, 3, 20});
    ASSERT_TRUE(NavMesh::Build());
    const uint64_t key = NavMesh::key();
    const std::string fresh = NavMesh::Baked();
    EXPECT_NE(key, 0u);

    ASSERT_TRUE(NavMesh::Build()) << "the mesh made earlier, by its key";
    EXPECT_EQ(NavMesh::key(), key);
    EXPECT_EQ(NavMesh::Baked(), fresh);

    NavMeshBuildSettings wider;
    wider.agentRadius = 1.0f;
    ASSERT_TRUE(NavMesh::Build(wider));
    EXPECT_NE(NavMesh::key(), key) << "other settings";

    wall->transform().SetPosition({2, 1.5f, 0});
    // This build uses the default settings again, so the wall's position is what differs from the
    // first key.
    ASSERT_TRUE(NavMesh::Build());
    EXPECT_NE(NavMesh::key(), key) << "a moved wall";
    const std::vector<Vector3> moved = RoundTheWall();

    // Turning reuse off forces a real build, which must agree with the mesh found by key. The
    // switch is static, so it is turned back on for whatever builds next.
    NavMesh::SetReadyMeshesUsed(false);
    ASSERT_TRUE(NavMesh::Build());
    NavMesh::SetReadyMeshesUsed(true);
    EXPECT_EQ(RoundTheWall(), moved) << "a fresh build of the moved wall";
}

// A baked file's own header: its size, and where it keeps the tile's length and hash.
constexpr size_t kFileHeader = 88;
// The eight-byte hash fills the last bytes of the header: 80 + 8 = 88, where the tile begins.
constexpr size_t kTileHashAt = 80;

// 64-bit FNV-1a over the bytes from the given offset: xor first, then multiply, with the product
// wrapping. The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended into
// the upper bits.
uint64_t Fnv(const std::string& bytes, size_t from) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = from; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ULL;
    return h;
}

TEST_F(NavMeshTest, ADamagedBakedMeshIsRefusedWithTheReason) {
    Ground();
    Box("Wall", {0, 1.5f, 0}, {1, 3, 20});
    ASSERT_TRUE(NavMesh::Build());
    const std::string good = NavMesh::Baked();
    // Guarantees that the offsets used below, up to 28 bytes into the tile and 40 bytes before the
    // end, fall inside the tile.
    ASSERT_GT(good.size(), kFileHeader + 100);
    const auto changed = [&](size_t at, char by) {
        std::string s = good;
        // Xor with a nonzero mask changes the byte whatever it held; assigning a fixed value might
        // leave it as it was.
        s[at] = static_cast<char>(s[at] ^ by);
        return s;
    };
    // a tile whose own counts lie, under a hash that matches it: only the tile check stops it
    const auto lyingTile = [&](size_t at) {
        std::string s = changed(at, 0x10);
        // The hash is taken after the change and over the tile alone, so the hash check passes and
        // the tile's contents have to be refused on their own.
        const uint64_t h = Fnv(s, kFileHeader);
        std::memcpy(s.data() + kTileHashAt, &h, sizeof h);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"nothing", "", "cut short"},
        {"half a header", good.substr(0, kFileHeader / 2), "cut short"},
        {"a cut tile", good.substr(0, good.size() - 7), "length"},
        {"a longer tile", good + "tail", "length"},
        {"another kind of file", changed(0, 0x20), "not a navigation mesh"},
        {"another version", changed(4, 0x02), "version"},
        {"a flipped tile byte", changed(good.size() - 40, 0x01), "damaged"},
        {"a tile of other counts", lyingTile(kFileHeader + 28), "malformed"},
        {"a tile of another magic", lyingTile(kFileHeader + 1), "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        // A good mesh is put in place for each case, so that its absence afterwards shows that the
        // failed Load dropped it. The capture is new as well, so a reason logged for an earlier
        // case cannot match.
        ASSERT_TRUE(NavMesh::Build());
        EXPECT_FALSE(NavMesh::Load(c.bytes));
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_FALSE(NavMesh::available()) << "the old mesh is dropped";
        EXPECT_EQ(NavMesh::origin(), NavMeshOrigin::None);
    }
    EXPECT_TRUE(NavMesh::Load(good));
}

}  // namespace
