/*
 * Turns a flat JSON array of talent entries into a tree of linked nodes on the panel, and a
 * hand-placed tree back into such an array. Loading starts at entry 0 and recurses along the
 * links, reusing the children already attached and trading the rest with a pool of idle nodes that
 * the whole world shares. Unlock state comes from the player's stored tank record, and a clicked
 * node hands itself to the panel, which shows its text, price and upgrade button. The design side
 * must number a tree before writing it, because loading reads the written ids as array positions.
 */
#include "lobby/garage/TankTalentNode.h"

#include <algorithm>

#include "data/store/PlayerData.h"
#include "data/store/TankDataClass.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/DLoger.h"
#include "framework/tools/STool.h"
#include "framework/ui/Localization.h"
#include "framework/ui/SceneInstance.h"
#include "framework/ui/SpritePoolController.h"
#include "framework/ui/TScale.h"

namespace game {
namespace {

// Index i means the same direction here, in kLinkKeys and in TalentEntry::links, so the orders
// must change together. This order also decides how siblings are numbered and written by the
// design tool.
constexpr Direction kDirections[] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
constexpr const char* kLinkKeys[] = {"up_node", "down_node", "left_node", "right_node"};

// A member by its name alone: a stored tree names types, never numbers.
template <typename E>
std::optional<E> ByName(const nlohmann::json& v) {
    // The comparison is exact, so a differently cased name is as unknown as a missing one, and the
    // caller then refuses the entry.
    if (!v.is_string()) return std::nullopt;
    const std::string& name = v.get_ref<const std::string&>();
    for (const auto& m : EnumMembers<E>())
        if (m.name == name) return m.value;
    return std::nullopt;
}

std::optional<int> IntOf(const nlohmann::json& v) {
    // Fractions and numeric strings are refused, not converted. The value is read as 64 bits first
    // so that 3000000000, say, is turned away by the range test below and not cut down to some
    // other int.
    if (!v.is_number_integer()) return std::nullopt;
    const auto n = v.get<int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<int>(n);
}

// One stored entry, checked whole.
struct TalentEntry {
    int id = 0, parent = -1, count = 0, price = 0;
    TalentNodeType type = TalentNodeType::Health;
    CurrencyType currency = CurrencyType::coin;
    // Empty means no child in that direction; a value is the child's position in the tree array.
    std::optional<int> links[4];
};

// Expects [id, parent, type, count, currency, price] with an optional seventh element for the
// links. One bad element refuses the whole entry, so a node is never filled halfway.
std::optional<TalentEntry> ReadEntry(const nlohmann::json& entry) {
    if (!entry.is_array() || entry.size() < 6 || entry.size() > 7) return std::nullopt;
    TalentEntry e;
    const auto id = IntOf(entry[0]), parent = IntOf(entry[1]), count = IntOf(entry[3]), price = IntOf(entry[5]);
    const auto type = ByName<TalentNodeType>(entry[2]);
    const auto currency = ByName<CurrencyType>(entry[4]);
    if (!id || !parent || !count || !price || !type || !currency) return std::nullopt;
    e.id = *id;
    e.parent = *parent;
    e.count = *count;
    e.price = *price;
    e.type = *type;
    e.currency = *currency;
    // Six elements describe a leaf, the same as an empty link object. Keys other than the four
    // directions are ignored, but a known key whose value is no int refuses the entry.
    if (entry.size() == 7) {
        const nlohmann::json& links = entry[6];
        if (!links.is_object()) return std::nullopt;
        for (int d = 0; d < 4; ++d)
            if (const auto it = links.find(kLinkKeys[d]); it != links.end()) {
                const auto link = IntOf(*it);
                if (!link) return std::nullopt;
                e.links[d] = *link;
            }
    }
    return e;
}

std::vector<engine::Handle<TankTalentNode>>& PoolIn(engine::World& world) {
    return engine::WorldLocal<std::vector<engine::Handle<TankTalentNode>>, TankTalentNodeController>::In(world);
}

}  // namespace

const engine::Color TankTalentNode::unlockedBGColor{1, 1, 1, 0.238f};
const engine::Color TankTalentNode::lockedBGColor{0, 0, 0, 0.1f};

// Returns the handle itself by reference, so callers can attach or clear a child through it. Right
// is returned after the switch, which leaves no path without a return value.
engine::Handle<TankTalentNode>& TankTalentNode::Child(Direction d) {
    switch (d) {
        case Direction::Up: return upNode;
        case Direction::Down: return downNode;
        case Direction::Left: return leftNode;
        case Direction::Right: break;
    }
    return rightNode;
}
const engine::Handle<TankTalentNode>& TankTalentNode::Child(Direction d) const {
    // The cast only shares the switch above; the result goes out as const again, so a const node
    // stays unchanged.
    return const_cast<TankTalentNode*>(this)->Child(d);
}
engine::Handle<engine::RectTransform>& TankTalentNode::Line(Direction d) {
    switch (d) {
        case Direction::Up: return upNodeLine;
        case Direction::Down: return downNodeLine;
        case Direction::Left: return leftNodeLine;
        case Direction::Right: break;
    }
    return rightNodeLine;
}

void TankTalentNode::HideLines() {
    for (Direction d : kDirections)
        if (engine::RectTransform* line = Line(d).get()) line->entity().SetActive(false);
}

// Places the child one OFFSET away from this node and stretches the line of that direction between
// them. This node must already have its final position, since the child's is computed from it.
void TankTalentNode::PrepareNodePosAndLine(Direction d, TankTalentNode& child) {
    auto* own = entity().GetComponent<engine::RectTransform>();
    auto* theirs = child.entity().GetComponent<engine::RectTransform>();
    if (!own || !theirs) return;
    // Parent and child nodes are siblings in the scene, so both anchored positions are measured in
    // the same space and can simply be added.
    child.entity().SetParent(entity().parent());
    const engine::Vector2 p = own->anchoredPosition();
    const engine::Vector2 size = own->sizeDelta();
    engine::Vector2 offset, linePos, lineSize;
    switch (d) {
        case Direction::Up:
            offset = {0, OFFSET};
            linePos = {0, OFFSET / 2};
            // The line fills the gap between two nodes of equal size: were OFFSET 200 and the node
            // 80 high, it would be 120 long with its centre 100 up. Its position leaves out p,
            // unlike the child's.
            lineSize = {LINE_WIDTH, OFFSET - size.y};
            break;
        case Direction::Down:
            offset = {0, -OFFSET};
            linePos = {0, -OFFSET / 2};
            lineSize = {LINE_WIDTH, OFFSET - size.y};
            break;
        case Direction::Left:
            offset = {-OFFSET, 0};
            linePos = {-OFFSET / 2, 0};
            lineSize = {OFFSET - size.x, LINE_WIDTH};
            break;
        case Direction::Right:
            offset = {OFFSET, 0};
            linePos = {OFFSET / 2, 0};
            lineSize = {OFFSET - size.x, LINE_WIDTH};
            break;
    }
    theirs->SetAnchoredPosition(p + offset);
    if (engine::RectTransform* line = Line(d).get()) {
        line->SetAnchoredPosition(linePos);
        line->SetSizeDelta(lineSize);
        line->entity().SetActive(true);
    }
}

// Empties the tree from the leaves up. Lines and child handles are cleared before the node is
// pooled; otherwise its next use would show old lines and take over children that may by then
// serve another parent.
void TankTalentNode::RecycleSubtree() {
    HideLines();
    for (Direction d : kDirections) {
        if (TankTalentNode* child = Child(d).get()) child->RecycleSubtree();
        Child(d) = nullptr;
    }
    TankTalentNodeController::RecycleToPool(*this);
}

// index is a position in the array, not a node id. The children are reached through the links, so
// the result is just index + 1 on every path, and the recursive call ignores it.
int TankTalentNode::InitByJson(const nlohmann::json& jdataArr, int index, TankType tType) {
    if (!jdataArr.is_array() || jdataArr.size() > MAX_NODES || index < 0 ||
        static_cast<size_t>(index) >= jdataArr.size()) {
        DLoger::LError("A talent tree was refused: it is no node array or the entry is outside it");
        return index + 1;
    }
    const std::optional<TalentEntry> e = ReadEntry(jdataArr[static_cast<size_t>(index)]);
    if (!e) {
        DLoger::LError("A talent tree entry at position " + std::to_string(index) + " does not read as a node");
        // The old children belong to whatever this node showed before, so they go back to the
        // pool. The node itself stays in place, and the rest of the tree is still drawn.
        for (Direction d : kDirections)
            if (TankTalentNode* child = Child(d).get()) child->RecycleSubtree(), Child(d) = nullptr;
        HideLines();
        return index + 1;
    }
    engine::World& world = entity().world();
    tankType = tType;
    id = e->id;
    parentID = e->parent;
    nodeType = e->type;
    count = e->count;
    costType = e->currency;
    costCount = e->price;
    typeUnlocked = TankTalentNodeController::IfTalentNodeUnlocked(world, tType, id);
    // A root has parent -1, which counts as unlocked once the tank is owned, so the first talent
    // can be bought with nothing before it.
    canUpgrade = TankTalentNodeController::IfTalentNodeUnlocked(world, tType, parentID);
    entity().SetName("TankTalentNode" + std::to_string(id));
    // Background and icon together show three states: light with a white icon is unlocked, light
    // with a black icon can be bought now, dark with a black icon still waits for its parent.
    if (engine::Image* back = bg.get()) back->SetColor(typeUnlocked || canUpgrade ? unlockedBGColor : lockedBGColor);
    if (engine::Image* icon = image.get()) {
        icon->SetColor(typeUnlocked ? engine::Color::white : engine::Color::black);
        icon->SetSprite(SpritePoolController::GetSprite(std::string(EnumName(nodeType))));
    }
    for (int i = 0; i < 4; ++i) {
        const Direction d = kDirections[i];
        const std::optional<int> link = e->links[i];
        // Pre-order puts every child after its parent: a link backwards or
        // outside the array would be a loop or a hole.
        const bool valid = link && *link > index && static_cast<size_t>(*link) < jdataArr.size();
        if (link && !valid) DLoger::LError("A talent tree link at position " + std::to_string(index) + " is refused");
        if (valid) {
            TankTalentNode* child = Child(d).get();
            // A child from the previous tree is kept and refilled; its own call then sorts out its
            // children in the same way. The pool is asked only when this direction was empty.
            if (!child) child = TankTalentNodeController::GetTalentNode(world);
            if (!child) continue;
            Child(d) = child;
            // Must come before the recursion, because the grandchildren are placed relative to the
            // child's position.
            PrepareNodePosAndLine(d, *child);
            child->InitByJson(jdataArr, *link, tType);
        } else if (TankTalentNode* child = Child(d).get()) {
            child->RecycleSubtree();
            Child(d) = nullptr;
            // RecycleSubtree hides the lines of the child only; the line leading to it belongs to
            // this node.
            if (engine::RectTransform* line = Line(d).get()) line->entity().SetActive(false);
        }
    }
    return index + 1;
}

// Numbers the subtree in pre-order and returns the next free id. For a root 0 whose up child has
// one child and which also has a right child, up gets 1, the grandchild 2, right 3, and the result
// is 4.
int TankTalentNode::InitDesignNode(int newId, int parent) {
    id = newId;
    parentID = parent;
    if (engine::Image* icon = image.get()) icon->entity().SetActive(false);
    if (engine::Text* text = content.get()) {
        text->SetSupportRichText(false);
        text->SetText(std::to_string(id) + "\n" + std::string(EnumName(nodeType)) + "\n数值:" + std::to_string(count) +
                      "\n父ID:" + std::to_string(parentID));
    }
    entity().SetName("TankTalentNode" + std::to_string(id));
    // All lines go off first; PrepareNodePosAndLine switches on again those that lead to a child.
    HideLines();
    int next = id + 1;
    for (Direction d : kDirections) {
        TankTalentNode* child = Child(d).get();
        if (!child) continue;
        PrepareNodePosAndLine(d, *child);
        next = child->InitDesignNode(next, id);
    }
    return next;
}

// Needs the ids of InitDesignNode(0, -1). Each node is appended before its children and in the
// same direction order as the numbering, so an entry's position equals its id and the child ids
// written as links work as array positions on loading.
void TankTalentNode::WriteToJsonNode(nlohmann::json& out) const {
    nlohmann::json links = nlohmann::json::object();
    for (int i = 0; i < 4; ++i)
        if (const TankTalentNode* child = Child(kDirections[i]).get()) links[kLinkKeys[i]] = child->id;
    out.push_back(nlohmann::json::array(
        {id, parentID, std::string(EnumName(nodeType)), count, std::string(EnumName(costType)), costCount, links}));
    for (Direction d : kDirections)
        if (const TankTalentNode* child = Child(d).get()) child->WriteToJsonNode(out);
}

void TankTalentNode::OnClick() {
    if (TScale* scale = tScale.get()) scale->Play(true);
    if (TankTalentNodeController* panel = TankTalentNodeController::instance(entity().world()))
        panel->ShowNodeContent(*this);
}

// Takes the node out of the idle list so that a later request cannot be given a destroyed one.
void TankTalentNode::OnDestroy() { TankTalentNodeController::RemoveFromPool(*this); }

// ---------------------------------------------------------------- the panel

TankTalentNodeController* TankTalentNodeController::instance(engine::World& world) {
    return SceneInstance<TankTalentNodeController>::Get(world);
}

std::vector<engine::Handle<TankTalentNode>>& TankTalentNodeController::pool(engine::World& world) {
    return PoolIn(world);
}

// Tells whether a talent is bought, one bit per id in the tank's talent value. Ownership is tested
// first, so on a tank the player lacks even the root's parent -1 reads as locked.
bool TankTalentNodeController::IfTalentNodeUnlocked(engine::World& world, TankType tankType, int id) {
    const PlayerData& store = PlayerData::In(world);
    if (!store.IfHasTank(tankType)) return false;
    if (id < 0) return true;
    const auto bits = static_cast<uint32_t>(store.GetTankData(tankType).talent());
    // With talent 5 (binary 101), ids 0 and 2 are unlocked and id 1 is not. The modulo keeps the
    // shift below 32, beyond which it would be undefined; the unsigned cast lets bit 31 be read
    // like the others.
    return (bits >> (id % 32)) & 1u;
}

// Hands out the longest idle node, or makes one when none is left. A reused node still carries its
// former values, so the caller has to fill it. Null means that nothing could be made.
TankTalentNode* TankTalentNodeController::GetTalentNode(engine::World& world) {
    auto& idle = PoolIn(world);
    // Dead handles go first, since the front one is dereferenced without a further check.
    std::erase_if(idle, [](const auto& h) { return !h.get(); });
    if (!idle.empty()) {
        TankTalentNode* node = idle.front().get();
        idle.erase(idle.begin());
        node->entity().SetActive(true);
        return node;
    }
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(TankTalentNode::kTemplate);
    TankTalentNodeController* panel = instance(world);
    if (!tmpl || !panel) {
        DLoger::LError("A talent node cannot be made: its template or the panel is missing");
        return nullptr;
    }
    engine::Entity* e = engine::Instantiate(*tmpl, &panel->transform());
    return e->GetComponent<TankTalentNode>();
}

void TankTalentNodeController::RecycleToPool(TankTalentNode& node) {
    node.entity().SetActive(false);
    auto& idle = PoolIn(node.entity().world());
    // A node listed twice would be handed out twice and end up in two places of a tree.
    if (std::none_of(idle.begin(), idle.end(), [&](const auto& h) { return h.get() == &node; }))
        idle.emplace_back(&node);
}

void TankTalentNodeController::RemoveFromPool(TankTalentNode& node) {
    std::erase_if(PoolIn(node.entity().world()), [&](const auto& h) { return !h.get() || h.get() == &node; });
}

// GetTalentNode and a node's OnClick look the panel up through this registration.
void TankTalentNodeController::Awake() { SceneInstance<TankTalentNodeController>::Set(*this); }

void TankTalentNodeController::OnEnable() {
    // Both refreshes draw nothing while the feature is dormant.
    if (listenedState) Refresh();
    changed_ = {};
}

void TankTalentNodeController::OnDisable() { changed_ = {}; }

void TankTalentNodeController::ShowNodeContent(TankTalentNode& node) {
    currentNode = &node;
    if (engine::Button* button = upgradeButton.get()) {
        // A bought talent has no button at all; one whose parent is still locked keeps a visible
        // button that cannot be pressed.
        button->entity().SetActive(!node.typeUnlocked);
        if (!node.typeUnlocked) button->SetInteractable(node.canUpgrade);
    }
    if (!node.typeUnlocked) {
        if (engine::Text* t = costCountText.get()) t->SetText(std::to_string(node.costCount));
        if (engine::Image* i = costTypeImage.get())
            i->SetSprite(SpritePoolController::GetSprite(std::string(EnumName(node.costType))));
    }
    if (engine::Text* t = content.get()) {
        // The key is built from the type, such as "Tal_Armor". Only the first "{0}" is replaced:
        // with count 2, a text "Armor +{0}" would become "Armor +2". A text without the mark is
        // shown as it is.
        std::string format = Localization::Get("Tal_" + std::string(EnumName(node.nodeType)));
        if (const size_t at = format.find("{0}"); at != std::string::npos)
            format.replace(at, 3, std::to_string(node.count));
        t->SetText(format);
    }
}

// The root is made once and kept, so loading another tree refills the nodes on screen. If no root
// can be made, the panel keeps its former tank type.
void TankTalentNodeController::LoadTree(const nlohmann::json& jdataArr, TankType type) {
    engine::World& world = entity().world();
    if (!rootNode.get()) {
        // GetTalentNode needs the registered panel as the parent of a new node, so it is set here
        // too, in case loading comes before Awake.
        SceneInstance<TankTalentNodeController>::Set(*this);
        TankTalentNode* root = GetTalentNode(world);
        if (!root) return;
        // A pooled root may have been a child elsewhere before; the whole tree is laid out from
        // this point.
        if (auto* rect = root->entity().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
        rootNode = root;
    }
    tankType = type;
    rootNode->InitByJson(jdataArr, 0, type);
}

void TankTalentNodeController::InitByJson1() {
    LoadTree(nlohmann::json::parse(R"([[0,-1,"Health",1,"coin",10,{"up_node":1,"right_node":2}],
        [1,0,"Armor",2,"coin",20,{}],[2,0,"Damage",3,"diamond",30,{}]])"),
             TankType::E1);
}

// Loaded after InitByJson1, this keeps the right child and refills it as entry 1, Speed, while the
// up child returns to the pool.
void TankTalentNodeController::InitByJson2() {
    LoadTree(nlohmann::json::parse(R"([[0,-1,"Health",1,"coin",10,{"right_node":1}],[1,0,"Speed",1,"cube",5,{}]])"),
             TankType::E1);
}

// ---------------------------------------------------------------- design tool

bool TankTalentDesignController::WriteToTankTalentText() {
    // One object with a tree per tank type name. Two roots of the same type share a key, so the
    // later one replaces the earlier.
    nlohmann::json all = nlohmann::json::object();
    for (const auto& handle : designRoots) {
        TankTalentDesignRoot* root = handle.get();
        TankTalentNode* node = root ? root->rootNode.get() : nullptr;
        if (!node) continue;
        // Renumbers on every export, so nodes added or moved since the last one get fresh ids
        // before they are written.
        node->InitDesignNode(0, -1);
        nlohmann::json tree = nlohmann::json::array();
        node->WriteToJsonNode(tree);
        DLoger::L(tree.dump(), LogLevel::Detail);
        all[std::string(TankTypeName(root->tankType))] = std::move(tree);
    }
    return STool::WriteTextFile("TankTalent.txt", all.dump());
}

void RegisterTankTalentNodeTypes() {
    using engine::ComponentRegistry;
    // The ids, parent ids and unlock flags are not registered because InitByJson or InitDesignNode
    // works them out. Type, count and price are, since the design tool writes them out as they
    // were set on the node.
    ComponentRegistry::Register<TankTalentNode>("TankTalentNode")
        .Field("bg", &TankTalentNode::bg)
        .Field("image", &TankTalentNode::image)
        .Field("content", &TankTalentNode::content)
        .Field("nodeType", &TankTalentNode::nodeType)
        .Field("count", &TankTalentNode::count)
        .Field("costType", &TankTalentNode::costType)
        .Field("costCount", &TankTalentNode::costCount)
        .Field("tScale", &TankTalentNode::tScale)
        .Field("tankType", &TankTalentNode::tankType)
        .Field("upNode", &TankTalentNode::upNode)
        .Field("downNode", &TankTalentNode::downNode)
        .Field("leftNode", &TankTalentNode::leftNode)
        .Field("rightNode", &TankTalentNode::rightNode)
        .Field("upNodeLine", &TankTalentNode::upNodeLine)
        .Field("downNodeLine", &TankTalentNode::downNodeLine)
        .Field("leftNodeLine", &TankTalentNode::leftNodeLine)
        .Field("rightNodeLine", &TankTalentNode::rightNodeLine);
    ComponentRegistry::Register<TankTalentNodeController>("TankTalentNodeController")
        .Field("rootNode", &TankTalentNodeController::rootNode)
        .Field("costCountText", &TankTalentNodeController::costCountText)
        .Field("costTypeImage", &TankTalentNodeController::costTypeImage)
        .Field("upgradeButton", &TankTalentNodeController::upgradeButton)
        .Field("content", &TankTalentNodeController::content);
    ComponentRegistry::Register<TankTalentDesignRoot>("TankTalentDesignRoot")
        .Field("tankType", &TankTalentDesignRoot::tankType)
        .Field("rootNode", &TankTalentDesignRoot::rootNode);
    ComponentRegistry::Register<TankTalentDesignController>("TankTalentDesignController")
        .Field("designRoots", &TankTalentDesignController::designRoots);
}

}  // namespace game
