/*
 * Splits each destructible brick into four quadrants that take damage and break one by one. On the
 * server, shells, punches and laser beams find the brick by its entity name, choose a quadrant and
 * end in TriggerDamage, which stores the new state, refreshes boxes and meshes and sends the state
 * to clients. Clients merge what arrives through ProcessForPlayerQuad; an initial state waits in a
 * queue until the map is built. Prepare starts the tracking of a brick at its first use, and
 * bricks_ with brickIndex_ holds the states until OnRemoveAll. Pieces taken off bricks go to one
 * pool per quadrant for later reuse.
 */
#include "combat/construct/Construct_QuadObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "combat/construct/ConstructGameSceneModule.h"
#include "combat/construct/ConstructObject.h"
#include "combat/construct/ConstructRoot.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"
#include "combat/life/Damage.h"
#include "combat/net/NetworkCodecs.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/AppController.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

using engine::Vector3;

// States count damage upwards: 0 is intact, and this value means the quadrant no longer stands.
constexpr int kGone = QuadLife::LIFE_POINT;

// Game time sums frame by frame, so half a second of frames may come to a
// hair below 0.5; the beam's own hit interval allows the same.
constexpr float kLaserSlack = 1e-4f;

// Generation in the high half, index in the low half: an object that reuses an index under a new
// generation gets a different key, so it does not inherit an earlier brick's state.
uint64_t KeyOf(const engine::Object& o) {
    const engine::ObjectId id = o.objectId();
    return (uint64_t{id.generation} << 32) | id.index;
}

Vector3 QuadrantCentre(int i) {
    using Q = Construct_QuadObject;
    // The quadrants run in a ring: (+x, +z), (+x, -z), (-x, -z), (-x, +z). Neighbours i and (i +
    // 1) % 4 therefore share a side, which UpdateCollider needs to join them into one box.
    switch (i) {
        case 0: return {Q::C_O, Q::C_H, Q::C_O};
        case 1: return {Q::C_O, Q::C_H, -Q::C_O};
        case 2: return {-Q::C_O, Q::C_H, -Q::C_O};
        default: return {-Q::C_O, Q::C_H, Q::C_O};
    }
}

// States from the network pass through here before they are queued or merged, so later code can
// rely on the range 0 to kGone.
bool ValidStates(const QuadLife& q) {
    for (int i = 0; i < QuadLife::Length; ++i)
        if (q[i] < 0 || q[i] > kGone) return false;
    return true;
}

// An empty text is not a number here; all_of alone would accept it.
bool IsPlainNumber(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void WarnDropped(std::string_view what) { engine::Debug::LogWarning("destructible bricks: " + std::string(what)); }

}  // namespace

// Built from the same two names as the registration at the end of the file; both must change
// together, or the sent id no longer finds its handler.
const netcode::RemoteCallId Construct_QuadObject::kRpcSetQuad =
    netcode::RemoteCalls::IdOf("Construct_QuadObject", "RpcSetQuad");

engine::Event<const QuadBroken&>& Construct_QuadObject::onQuadBroken(engine::World& world) {
    return engine::WorldLocal<engine::Event<const QuadBroken&>, struct QuadBrokenTag>::In(world);
}

std::string Construct_QuadObject::BrokenLine(const QuadBroken& b) {
    return "brick at (" + std::to_string(b.cell.x) + ", " + std::to_string(b.cell.y) + ", " + std::to_string(b.cell.z) +
           "): quadrant " + std::to_string(b.quadrant) + " broken";
}

// ---------------------------------------------------------------- life

void Construct_QuadObject::Awake() {
    dicSetter.clear();
    // Rows are keyed by the decimal text of their type id, because lookups come with entity names
    // and the map's type ids. If two rows share an id, the later one wins.
    for (const QuadObjectSetter& row : setter) dicSetter[std::to_string(row.typeID)] = row;
    // The build event is shared by the whole world, so the callback checks that the built map is
    // the one on this entity.
    mapBuilt_ = ConstructRoot::onBuildInGameScene(entity().world()).Subscribe([this](ConstructRoot& root) {
        if (&root == Root()) ProcessWaitingQuads();
    });
}

// The callback captures this, so the subscription must end with the component.
void Construct_QuadObject::OnDestroy() { mapBuilt_.Reset(); }

void Construct_QuadObject::OnStartClient() {
    if (clientWaitProcessQuad.empty()) return;
    if (const auto& log = DLog()) log->L("OnStartLocalPlayer：处理内容" + std::to_string(clientWaitProcessQuad.size()));
    // May still leave the queue untouched if the map has no objects yet; the build event then
    // tries again.
    ProcessWaitingQuads();
}

bool Construct_QuadObject::ServerActive() const {
    const auto* server = entity().world().FindService<netcode::NetworkServer>();
    return server && server->active();
}

ConstructRoot* Construct_QuadObject::Root() {
    // Looked up on first use and again whenever the cached handle is empty.
    if (!myRoot) myRoot = entity().GetComponent<ConstructRoot>();
    return myRoot.get();
}

const QuadObjectSetter* Construct_QuadObject::SetterOf(std::string_view name) const {
    const auto it = dicSetter.find(name);
    return it == dicSetter.end() ? nullptr : &it->second;
}

ConstructObject* Construct_QuadObject::BrickOf(const engine::Collider* collider) {
    // The entity's name decides whether a collider belongs to a brick: it must equal a type id of
    // the setter rows.
    if (!collider || !SetterOf(collider->entity().name())) return nullptr;
    return collider->entity().GetComponent<ConstructObject>();
}

// ---------------------------------------------------------------- hits

int Construct_QuadObject::ShellCost(const Damage& d, bool reinforced) {
    // For ordinary bricks an armour-piercing area shell costs 1 + 1 + 2 = 4, which TriggerDamage
    // caps. Reinforced bricks ignore a direct shell with ap below 1 and no extraAP (cost 0). A
    // direct armour-piercing shell costs them 1, an armour-piercing area shell 3, and an area
    // shell without piercing 2, or 3 with real damage.
    const bool armourPiercing = d.ap + d.extraAP > 0;
    if (!reinforced) return 1 + (armourPiercing ? 1 : 0) + (d.isAreaDamage ? 2 : 0);
    if (!d.isAreaDamage && d.extraAP <= 0 && d.ap < 1) return 0;
    if (armourPiercing) return d.isAreaDamage ? 3 : 1;
    return (d.isRealDamage ? 1 : 0) + (d.isAreaDamage ? 2 : 0);
}

void Construct_QuadObject::OnHitByShell(IShell& shell, const engine::Collision& collision) {
    // Damage is decided on the server alone; clients get the result through RpcSetQuad. Of several
    // contact points only the first counts, so one collision damages one quadrant.
    if (!ServerActive() || collision.contacts.empty()) return;
    ConstructObject* brick = BrickOf(collision.collider.get());
    if (!brick) return;
    int posIndex = 0;
    if (!GetPosIndex(*brick, collision.contacts.front().point, posIndex)) return;
    TriggerDamage(*brick, posIndex, ShellCost(shell.ShellDamage(), onlyWorkByAPShell), shell.MyDamageSource());
}

void Construct_QuadObject::OnHitByKongFuPunch(const engine::RaycastHit& hit) {
    if (!ServerActive()) return;
    ConstructObject* brick = BrickOf(hit.collider.get());
    if (!brick) return;
    int posIndex = 0;
    if (!GetPosIndex(*brick, hit.point, posIndex)) return;
    if (onlyWorkByAPShell) {
        // Every third punch on the same quadrant counts.
        QuadHitLifeRecord& hits = Prepare(*brick).hits;
        // The record goes 0, 1, 2; the third punch finds 2, resets it to 0 and falls through to
        // the damage. Each quadrant has its own count, so punches spread over several quadrants do
        // not add up.
        const int counted = hits.GetKongFuRecord(posIndex);
        if (counted < 2) {
            hits.SetKongFuRecord(posIndex, counted + 1);
            return;
        }
        hits.SetKongFuRecord(posIndex, 0);
    }
    TriggerDamage(*brick, posIndex, 1);
}

void Construct_QuadObject::OnHitByLaser(const engine::RaycastHit& hit, bool hasAP) {
    if (!ServerActive() || (onlyWorkByAPShell && !hasAP)) return;
    ConstructObject* brick = BrickOf(hit.collider.get());
    if (!brick) return;
    int posIndex = 0;
    if (!GetPosIndex(*brick, hit.point, posIndex)) return;
    const float threshold = onlyWorkByAPShell ? LASER_HIT_TIME_AP : LASER_HIT_TIME_NORMAL;
    QuadHitLifeRecord& hits = Prepare(*brick).hits;
    const engine::TimeState& time = entity().world().time();
    // A hit reported from a fixed step must add the fixed step's length, otherwise the soaked time
    // would drift from the time the beam really rested on the brick.
    const double frame = time.inFixedTimeStep ? time.fixedDeltaTime : time.deltaTime;
    const float soaked = hits[posIndex] + static_cast<float>(frame);
    if (soaked < threshold - kLaserSlack) {
        hits.SetTime(posIndex, soaked);
        return;
    }
    // The surplus is carried over: with a threshold of 0.5, 0.48 already soaked and a frame of
    // 0.03, the sum 0.51 triggers damage and leaves 0.01. One call deals at most one point,
    // however long the frame.
    hits.SetTime(posIndex, soaked - threshold);
    TriggerDamage(*brick, posIndex, 1);
}

// ---------------------------------------------------------------- the bricks

Construct_QuadObject::TrackedBrick* Construct_QuadObject::Find(const ConstructObject& brick) {
    // The returned pointer points into bricks_, so it is valid only until Prepare adds another
    // brick or OnRemoveAll clears the list.
    const auto it = brickIndex_.find(KeyOf(brick));
    return it == brickIndex_.end() ? nullptr : &bricks_[it->second];
}

const QuadLife* Construct_QuadObject::QuadLifeOf(const ConstructObject& brick) const {
    // Null means the brick is not tracked yet, which is not the same as an intact state.
    const auto it = brickIndex_.find(KeyOf(brick));
    return it == brickIndex_.end() ? nullptr : &bricks_[it->second].life;
}

const std::vector<engine::AssetRef<engine::Mesh>>& Construct_QuadObject::MeshesOf(int quadrant) const {
    switch (quadrant) {
        case 0: return sub0Meshes;
        case 1: return sub1Meshes;
        case 2: return sub2Meshes;
        default: return sub3Meshes;
    }
}

engine::Entity* Construct_QuadObject::Piece(ConstructObject& brick, int quadrant) const {
    // Pieces are recognised by their name, the quadrant number that Prepare gives them. Pooled
    // pieces keep that name, which is why each pool serves a single quadrant.
    for (engine::Entity* child : brick.entity().children())
        if (child->name() == std::to_string(quadrant)) return child;
    return nullptr;
}

// Returns the brick's record, creating it on first use: the whole-brick renderer is hidden and
// separate pieces take its place. The reference points into bricks_, so do not hold it across a
// Prepare of another brick.
Construct_QuadObject::TrackedBrick& Construct_QuadObject::Prepare(ConstructObject& brick) {
    if (TrackedBrick* known = Find(brick)) return *known;
    const QuadObjectSetter* row = SetterOf(brick.entity().name());
    TrackedBrick tracked{&brick, row ? row->Life() : QuadLife{}, {}};
    if (auto* own = brick.entity().GetComponent<engine::MeshRenderer>()) own->SetEnabled(false);
    for (int i = 0; i < QuadLife::Length; ++i) {
        // A quadrant whose setter row starts it above 0 gets no piece, and UpdateMesh then skips
        // it.
        if (tracked.life[i] != 0) continue;
        auto& pool = dicRecyclePool[static_cast<size_t>(i)];
        // Pooled pieces may have been destroyed in the meantime; dropping the empty handles first
        // guarantees that the one taken from the back is alive.
        std::erase_if(pool, [](const engine::Handle<engine::Entity>& p) { return !p; });
        engine::Entity* piece = nullptr;
        if (!pool.empty()) {
            piece = pool.back().get();
            pool.pop_back();
            piece->transform().SetParent(&brick.transform(), false);
            piece->transform().SetLocalPosition(Vector3::zero);
            piece->SetActive(true);
        } else if (static_cast<size_t>(i) < subMeshTemplates.size() && subMeshTemplates[static_cast<size_t>(i)]) {
            piece = engine::Instantiate(*subMeshTemplates[static_cast<size_t>(i)].get(), &brick.transform());
            if (piece) piece->SetName(std::to_string(i));
        }
        if (!piece) continue;
        // A pooled piece may come back with its renderer off and a damaged mesh, so both are reset
        // to the intact look.
        if (auto* renderer = piece->GetComponentInChildren<engine::MeshRenderer>(true)) renderer->SetEnabled(true);
        const auto& meshes = MeshesOf(i);
        if (auto* filter = piece->GetComponentInChildren<engine::MeshFilter>(true); filter && !meshes.empty())
            filter->SetSharedMesh(meshes.front().get());
    }
    // The size before push_back is the index of the record about to be added; swapping the two
    // lines would point one past it.
    brickIndex_[KeyOf(brick)] = bricks_.size();
    bricks_.push_back(tracked);
    return bricks_.back();
}

// Picks the standing quadrant nearest to the hit, by |dx| + |dz| in the brick's own space; height
// is ignored. Returns false and leaves posIndex alone when no quadrant stands.
bool Construct_QuadObject::GetPosIndex(ConstructObject& brick, const Vector3& hitPoint, int& posIndex) {
    const QuadLife life = Prepare(brick).life;
    const Vector3 local = brick.transform().InverseTransformPoint(hitPoint);
    float best = 100;
    bool found = false;
    for (int i = 0; i < QuadLife::Length; ++i) {
        // Broken quadrants are skipped, so a hit where one used to be goes to the nearest
        // remaining one. With centres at 1 and a hit at x = 0.9, z = 0.1, quadrant 0 is 1.0 away
        // and quadrant 1 is 1.2 away; once 0 is broken, 1 takes the hit.
        if (life[i] > kGone - 1) continue;
        const Vector3 c = QuadrantCentre(i);
        const float d = std::abs(local.x - c.x) + std::abs(local.z - c.z);
        if (d < best) {
            best = d;
            posIndex = i;
            found = true;
        }
    }
    return found;
}

void Construct_QuadObject::TriggerDamage(ConstructObject& brick, int posIndex, int costValue, engine::Entity* source) {
    // A cost of 0, as ShellCost gives for shells that a reinforced brick ignores, ends here before
    // anything is sent.
    if (posIndex < 0 || posIndex >= QuadLife::Length || costValue <= 0) return;
    TrackedBrick& tracked = Prepare(brick);
    const int before = tracked.life[posIndex];
    if (before >= kGone) return;
    const int after = before + costValue;
    // The stored state stops at kGone: state 1 with cost 4 gives 5 and is stored as 3. It has to
    // stay within two bits and within what ValidStates accepts.
    tracked.life.Set(posIndex, std::min(after, kGone));
    // A copy, because handlers of the broken event may cause bricks to be added, and the reference
    // into bricks_ could then dangle.
    const QuadLife life = tracked.life;
    if (after >= kGone) {
        // The boxes change only when a quadrant falls; a merely damaged quadrant still blocks in
        // full.
        UpdateCollider(brick, life);
        if (AppController::Type() == ApplicationType::Client) {
            PlayFXAtLocalIndex(brick, posIndex);
            // The new state is already stored at this point. If the update also reaches this
            // machine, ProcessForPlayerQuad sees no fresh break and does not raise the event
            // twice.
            RaiseBroken(brick, posIndex, source);
        }
        if (ConstructGameSceneModule* module = ConstructGameSceneModule::Instance(entity().world()))
            module->NeedUpdateNavMesh();
    }
    UpdateMesh(brick, life);
    // Sent after every effective hit, not only after a break, since clients also show the damaged
    // meshes. Bricks whose type id is not all digits are not sent.
    if (IsPlainNumber(brick.TypeID)) RpcSetQuad(brick.IntPos(), life);
}

std::vector<engine::BoxCollider*> Construct_QuadObject::Colliders(ConstructObject& brick) {
    // Two boxes are enough for every pattern: one for a whole brick or a side, two for three
    // quadrants or for two diagonal ones.
    std::vector<engine::BoxCollider*> boxes = brick.entity().GetComponents<engine::BoxCollider>();
    while (boxes.size() < 2) boxes.push_back(brick.entity().AddComponent<engine::BoxCollider>());
    return boxes;
}

void Construct_QuadObject::UpdateCollider(ConstructObject& brick, const QuadLife& state) {
    // With damage but no broken quadrant the boxes already fit, so they are left as they are.
    if (!state.AllIntact() && !state.AnyGone()) return;
    std::vector<engine::BoxCollider*> boxes = Colliders(brick);
    const auto set = [](engine::BoxCollider& box, const Vector3& centre, const Vector3& size) {
        box.SetCenter(centre);
        box.SetSize(size);
        box.SetEnabled(true);
    };
    size_t k = 0;
    if (state.AllIntact()) {
        set(*boxes[k++], {0, C_H, 0}, {S_L, S_H, S_L});
    } else if (!state.AllGone()) {
        continuePoint.clear();
        notContinuePoint.clear();
        // Walks the ring and sorts standing quadrants into pairs, named by their first member, and
        // singles. With only quadrant 1 gone, 0 becomes a single and 2 pairs with 3. With only 2
        // gone, the pairs are 0-1 and 3-0; they overlap on 0, which does no harm to the covered
        // shape.
        for (int i = 0; i <= 3;) {
            const int n = (i + 1) % 4;
            if (state[i] >= kGone) {
                i += 1;
            } else if (state[n] >= kGone) {
                notContinuePoint.push_back(i);
                i += 2;
            } else {
                continuePoint.push_back(i);
                std::erase(notContinuePoint, i);
                // The wrap from 3 to 0 can absorb an earlier single. With 1 and 2 gone, 0 is first
                // noted as a single, then 3 pairs with it; without this erase, 0 would get a
                // second, redundant box.
                std::erase(notContinuePoint, n);
                i += 2;
            }
        }
        for (int start : continuePoint) {
            if (k >= boxes.size()) break;
            // Quadrants 0 and 1 share x, as do 2 and 3, so those pairs stretch along z; pairs 1-2
            // and 3-0 stretch along x.
            const bool alongZ = start == 0 || start == 2;  // the pair's long side
            const Vector3 centre = start == 0   ? Vector3{C_O, C_H, 0}
                                   : start == 1 ? Vector3{0, C_H, -C_O}
                                   : start == 2 ? Vector3{-C_O, C_H, 0}
                                                : Vector3{0, C_H, C_O};
            set(*boxes[k++], centre, alongZ ? Vector3{S_W, S_H, S_L} : Vector3{S_L, S_H, S_W});
        }
        for (int single : notContinuePoint) {
            if (k >= boxes.size()) break;
            set(*boxes[k++], QuadrantCentre(single), {S_W, S_H, S_W});
        }
    }
    // Turns off boxes left from an earlier shape. With every quadrant gone, k is still 0 and the
    // brick stops blocking altogether.
    for (; k < boxes.size(); ++k) boxes[k]->SetEnabled(false);
}

void Construct_QuadObject::UpdateMesh(ConstructObject& brick, const QuadLife& state) {
    if (state.AllGone()) {
        // Once nothing stands, the pieces go back to the pools. Until then a broken quadrant's
        // piece stays on the brick with its renderer off.
        for (int i = 0; i < QuadLife::Length; ++i)
            if (engine::Entity* piece = Piece(brick, i)) RecycleMesh(*piece, i);
        return;
    }
    for (int i = 0; i < QuadLife::Length; ++i) {
        engine::Entity* piece = Piece(brick, i);
        if (!piece) continue;
        auto* renderer = piece->GetComponentInChildren<engine::MeshRenderer>(true);
        if (state[i] >= kGone) {
            if (renderer) renderer->SetEnabled(false);
            continue;
        }
        if (renderer) renderer->SetEnabled(true);
        const auto& meshes = MeshesOf(i);
        auto* filter = piece->GetComponentInChildren<engine::MeshFilter>(true);
        // The state is the index into the quadrant's mesh list: state 1 shows meshes[1]. If the
        // list is shorter, the current mesh stays.
        if (filter && state[i] >= 0 && static_cast<size_t>(state[i]) < meshes.size())
            filter->SetSharedMesh(meshes[static_cast<size_t>(state[i])].get());
    }
}

void Construct_QuadObject::PlayFXAtLocalIndex(ConstructObject& brick, int index) {
    FXPoolController* pools = FXPoolController::instance(entity().world());
    PooledFX* fx = pools ? pools->FetchFX(ImpackFXName) : nullptr;
    if (!fx) return;
    fx->transform().SetPosition(brick.transform().TransformPoint(QuadrantCentre(index)));
    fx->PlayPooledFX(true);
}

void Construct_QuadObject::RecycleMesh(engine::Entity& piece, int index) {
    if (index < 0 || index >= QuadLife::Length) return;
    // Moving the piece under this object takes it out of the brick's children, so Piece no longer
    // finds it there.
    piece.transform().SetParent(&transform(), false);
    piece.SetActive(false);
    dicRecyclePool[static_cast<size_t>(index)].emplace_back(&piece);
}

size_t Construct_QuadObject::PooledPieces(int quadrant) const {
    if (quadrant < 0 || quadrant >= QuadLife::Length) return 0;
    const auto& pool = dicRecyclePool[static_cast<size_t>(quadrant)];
    // Counts live handles only; destroyed pieces stay in the list until Prepare purges that pool.
    return static_cast<size_t>(std::count_if(pool.begin(), pool.end(), [](const auto& p) { return bool(p); }));
}

void Construct_QuadObject::RaiseBroken(ConstructObject& brick, int quadrant, engine::Entity* source) {
    QuadBroken broken;
    broken.brick = &brick;
    broken.cell = brick.pos;
    broken.intPos = brick.IntPos();
    broken.quadrant = quadrant;
    broken.source = source;
    onQuadBroken(entity().world()).Invoke(broken);
}

// ---------------------------------------------------------------- clearing

void Construct_QuadObject::OnRemoveAll() {
    for (TrackedBrick& tracked : bricks_) {
        ConstructObject* brick = tracked.brick.get();
        // A destroyed brick needs no restoring. Those still alive get back their own renderer and
        // the boxes of their starting state, so that they can be tracked afresh.
        if (!brick) continue;
        for (int i = 0; i < QuadLife::Length; ++i)
            if (engine::Entity* piece = Piece(*brick, i)) RecycleMesh(*piece, i);
        if (auto* own = brick->entity().GetComponent<engine::MeshRenderer>()) own->SetEnabled(true);
        const QuadObjectSetter* row = SetterOf(brick->entity().name());
        UpdateCollider(*brick, row ? row->Life() : QuadLife{});
    }
    // Both containers are cleared together, because brickIndex_ holds positions in bricks_.
    bricks_.clear();
    brickIndex_.clear();
}

// ---------------------------------------------------------------- networking

bool Construct_QuadObject::OnSerialize(netcode::NetworkWriter& writer, bool initialState) {
    const bool wrote = BaseNetworkBehaviour::OnSerialize(writer, initialState);
    if (!initialState) return wrote;
    int32_t count = 0;
    // Bricks destroyed since they were tracked are skipped in both loops; the count must equal the
    // number of entries written, or the reader would misread what follows.
    for (const TrackedBrick& tracked : bricks_)
        if (tracked.brick) ++count;
    writer.WriteInt(count);
    for (const TrackedBrick& tracked : bricks_) {
        if (!tracked.brick) continue;
        writer.WriteInt(tracked.brick->IntPos());
        NetworkCodecs::WriteQuadLife(writer, tracked.life);
    }
    return true;
}

void Construct_QuadObject::OnDeserialize(netcode::NetworkReader& reader, bool initialState) {
    BaseNetworkBehaviour::OnDeserialize(reader, initialState);
    if (!initialState) return;
    // The check below divides the remaining bytes instead of multiplying the count, so a huge
    // count cannot overflow it.
    const int32_t count = reader.ReadInt();
    // The count is the server's word: it must fit the bytes that came with
    // it before anything is read or kept by it.
    if (count < 0 || static_cast<size_t>(count) > reader.remaining() / kStateEntryBytes) {
        WarnDropped("the initial state's brick count does not fit its message; dropped");
        (void)reader.ReadBytesSegment(reader.remaining());
        return;
    }
    clientWaitProcessQuad.clear();
    size_t dropped = 0;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t intPos = reader.ReadInt();
        const QuadLife life = NetworkCodecs::ReadQuadLife(reader);
        // Checked only after the whole entry has been read, so that rejecting one brick leaves the
        // reader at the start of the next.
        if (!ValidStates(life)) {
            ++dropped;
            continue;
        }
        clientWaitProcessQuad.emplace_back(intPos, life);
    }
    if (dropped != 0) WarnDropped("the initial state holds quadrant states outside 0-3; those bricks are dropped");
    if (const auto& log = DLog(); log && !clientWaitProcessQuad.empty()) log->L("初始反序列化");
}

void Construct_QuadObject::RpcSetQuad(int32_t intPos, const QuadLife& quadLife) {
    // A root that no client has been shown has nobody to tell.
    const netcode::NetworkIdentity* id = identity();
    if (!id || id->netId() == 0) return;
    SendRpc(kRpcSetQuad, netcode::Channels::Reliable, intPos, quadLife);
}

void Construct_QuadObject::UserCode_RpcSetQuad(int32_t intPos, QuadLife quadLife) {
    if (!ValidStates(quadLife)) {
        WarnDropped("a brick update holds a quadrant state outside 0-3; dropped");
        return;
    }
    if (!ProcessForPlayerQuad(intPos, quadLife, true))
        WarnDropped("a brick update names a cell without a brick; dropped");
}

// Gives ProcessWaitingQuads the upper limit for a plausible initial state: the live objects whose
// type has a setter row.
size_t Construct_QuadObject::BricksInMap() {
    ConstructRoot* root = Root();
    if (!root) return 0;
    size_t n = 0;
    for (const auto& [typeID, list] : root->SceneObjs)
        if (SetterOf(typeID))
            n += static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& h) { return bool(h); }));
    return n;
}

bool Construct_QuadObject::ProcessForPlayerQuad(int32_t intPos, const QuadLife& quadLife, bool withEffects) {
    ConstructRoot* root = Root();
    if (!root) return false;
    ConstructObject* brick = nullptr;
    if (const auto it = root->DicIntPosObj.find(intPos); it != root->DicIntPosObj.end()) brick = it->second.get();
    if (!brick) {
        // Until the battle's builder indexes the cells, the brick lists say
        // the same.
        for (const auto& [typeID, list] : root->SceneObjs) {
            if (!SetterOf(typeID)) continue;
            for (const auto& h : list)
                if (h && h->IntPos() == intPos) brick = h.get();
        }
    }
    // The cell index covers objects of other types too, so what was found must still prove to be a
    // brick.
    if (!brick || !SetterOf(brick->entity().name())) return false;
    const QuadLife before = Prepare(*brick).life;
    // A state never goes back until the map is cleared, whatever arrives.
    QuadLife after;
    // Merges by the higher value: {1, 3, 0, 0} with an arriving {2, 0, 0, 1} gives {2, 3, 0, 1}.
    // Late or repeated updates are therefore harmless.
    for (int i = 0; i < QuadLife::Length; ++i) after.Set(i, std::max(before[i], quadLife[i]));
    bool broke = false;
    for (int i = 0; i < QuadLife::Length; ++i) {
        // Only quadrants that cross into kGone with this update count as broken.
        if (before[i] > kGone - 1 || after[i] < kGone) continue;
        broke = true;
        if (withEffects) {
            PlayFXAtLocalIndex(*brick, i);
            RaiseBroken(*brick, i, nullptr);
        }
    }
    if (broke || !withEffects) UpdateCollider(*brick, after);
    UpdateMesh(*brick, after);
    // Looked up again rather than kept from above, since event handlers may have grown or cleared
    // bricks_ in between.
    if (TrackedBrick* tracked = Find(*brick)) tracked->life = after;
    return true;
}

void Construct_QuadObject::ProcessWaitingQuads() {
    if (clientWaitProcessQuad.empty()) return;
    ConstructRoot* root = Root();
    // The map is not built on this client yet; its build event brings us back.
    if (!root || root->ObjectCount() == 0) return;
    // The queue is emptied before any work, so each entry is tried once; the clear is needed
    // because a moved-from vector has no guaranteed content.
    const auto waiting = std::move(clientWaitProcessQuad);
    clientWaitProcessQuad.clear();
    if (waiting.size() > BricksInMap()) {
        WarnDropped("the initial state names more bricks than the map holds; dropped");
        return;
    }
    size_t dropped = 0;
    // Passing false keeps effects and broken events silent for damage that happened before this
    // client received the state.
    for (const auto& [intPos, life] : waiting)
        if (!ProcessForPlayerQuad(intPos, life, false)) ++dropped;
    if (dropped != 0) WarnDropped("the initial state names cells without a brick; those are dropped");
}

// ---------------------------------------------------------------- packing

int32_t Construct_QuadObject::Encode(int32_t s1, int32_t s2, int32_t s3, int32_t s4) {
    // Two bits per state, the first in the lowest: 0, 1, 2, 3 gives 0 + 4 + 32 + 192 = 228, and
    // Decode(228) returns the four again. The mask wraps larger values, so 4 would become 0.
    return (s1 & 3) | ((s2 & 3) << 2) | ((s3 & 3) << 4) | ((s4 & 3) << 6);
}

const std::array<int32_t, 4>& Construct_QuadObject::Decode(int32_t v) {
    // One buffer per thread: the next Decode on the same thread overwrites the result, so copy it
    // if it must last.
    static thread_local std::array<int32_t, 4> states{};
    for (int i = 0; i < 4; ++i) states[static_cast<size_t>(i)] = (v >> (2 * i)) & 3;
    return states;
}

void RegisterConstruct_QuadObjectTypes() {
    engine::ComponentRegistry::Register<Construct_QuadObject>("Construct_QuadObject")
        .Field("onlyWorkByAPShell", &Construct_QuadObject::onlyWorkByAPShell)
        .Field("setter", &Construct_QuadObject::setter)
        .Field("subMeshTemplates", &Construct_QuadObject::subMeshTemplates)
        .Field("sub0Meshes", &Construct_QuadObject::sub0Meshes)
        .Field("sub1Meshes", &Construct_QuadObject::sub1Meshes)
        .Field("sub2Meshes", &Construct_QuadObject::sub2Meshes)
        .Field("sub3Meshes", &Construct_QuadObject::sub3Meshes);
    // The handler's parameters, the cell index and then the state, must stay in the order in which
    // RpcSetQuad sends them.
    netcode::RemoteCalls::RegisterRpc("Construct_QuadObject", "RpcSetQuad", &Construct_QuadObject::UserCode_RpcSetQuad);
}

}  // namespace game
