#pragma once
// A tank's talent tree: nodes joined up, down, left and right on a 2D
// panel, each granting a bonus of one kind and bought with a currency once
// its parent node is owned. The tank record's `talent` bits say which nodes
// are owned (node n at bit n mod 32). A tree is stored as a node array in
// pre-order, each entry [id, parent id, type name, count, currency name,
// price, {links}], so an entry's position is its node id.
//
// The feature is dormant: the panel loads no tree by itself, its upgrade
// button sends nothing and it draws nothing on data changes. The design
// tool numbers hand-built trees and writes them to "TankTalent.txt".
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/CurrencyType.h"
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "vocab/EnumText.h"
#include "vocab/TankType.h"

namespace game {

class TScale;

#define GAME_TALENT_NODE_TYPES(X) \
    X(Health, 0) \
    X(Armor, 1) \
    X(Damage, 2) \
    X(InnerDefence, 3) \
    X(Skill1CD, 4) \
    X(Skill1Damage, 5) \
    X(Skill2CD, 6) \
    X(Skill2Damage, 7) \
    X(Speed, 8) \
    X(CD, 9) \
    X(TiltArmor, 10) \
    X(Explosion, 11) \
    X(DepletedUraniumArmor, 12) \
    X(CompositeArmor, 13) \
    X(PartsRecycling, 14) \
    X(EnergyAccumulation, 15) \
    X(RepairRobot, 16)
GAME_DECLARE_ENUM(TalentNodeType, int32_t, GAME_TALENT_NODE_TYPES)

enum class Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

class TankTalentNode : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    static constexpr float OFFSET = 160;  // interface units between a node and its child
    static constexpr float LINE_WIDTH = 10;
    static constexpr const char* kTemplate = "3UI/TankTalentNode";
    // An array longer than this is no tree the bits could tell apart.
    static constexpr size_t MAX_NODES = 256;
    static const engine::Color unlockedBGColor;
    static const engine::Color lockedBGColor;

    // Builds the subtree of the entry at index for tank tType; returns
    // index + 1. An entry that does not read as a node is logged and leaves
    // the node's subtree empty; a link may only point further along the
    // array, so no array can make the loader loop.
    int InitByJson(const nlohmann::json& jdataArr, int index, TankType tType);
    // Numbers this hand-built subtree in pre-order from id; the next free id.
    int InitDesignNode(int id, int parent);
    // This node's entry with its links, then its subtrees, in pre-order.
    void WriteToJsonNode(nlohmann::json& out) const;
    // Hides the lines and gives the whole subtree back to the pool.
    void RecycleSubtree();

    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
    void OnDestroy() override;

    engine::Handle<engine::Image> bg;
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Text> content;
    TalentNodeType nodeType = TalentNodeType::Health;
    int count = 1;
    CurrencyType costType = CurrencyType::coin;
    int costCount = 10;
    engine::Handle<TScale> tScale;
    TankType tankType = TankType::E1;
    int id = 0;
    int parentID = -1;
    bool typeUnlocked = false;
    bool canUpgrade = false;
    engine::Handle<TankTalentNode> upNode, downNode, leftNode, rightNode;
    engine::Handle<engine::RectTransform> upNodeLine, downNodeLine, leftNodeLine, rightNodeLine;

    engine::Handle<TankTalentNode>& Child(Direction d);
    engine::Handle<engine::RectTransform>& Line(Direction d);
    const engine::Handle<TankTalentNode>& Child(Direction d) const;
    // Places the child one OFFSET away in that direction and shows the line.
    void PrepareNodePosAndLine(Direction d, TankTalentNode& child);
    void HideLines();
};

class TankTalentNodeController : public BasePlayerInfoListener {
public:
    static TankTalentNodeController* instance(engine::World& world);
    static std::vector<engine::Handle<TankTalentNode>>& pool(engine::World& world);

    // False for a tank not owned; true for id < 0; else the talent bit.
    static bool IfTalentNodeUnlocked(engine::World& world, TankType tankType, int id);
    static TankTalentNode* GetTalentNode(engine::World& world);
    static void RecycleToPool(TankTalentNode& node);
    static void RemoveFromPool(TankTalentNode& node);

    std::string PropertyName() const override { return "tank"; }
    // Dormant: the panel draws nothing on a change.
    void OnPropertyChanged(const JsonValue&) override {}
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowNodeContent(TankTalentNode& node);
    // Dormant: no request buys a node yet.
    void RequestUpGradeTankTalent() {}
    // Developer entry points: a sample tree for E1 in the root.
    void InitByJson1();
    void InitByJson2();
    // Loads a node array into the root (made when missing).
    void LoadTree(const nlohmann::json& jdataArr, TankType type);

    engine::Handle<TankTalentNode> rootNode;
    engine::Handle<engine::Text> costCountText;
    engine::Handle<engine::Image> costTypeImage;
    engine::Handle<engine::Button> upgradeButton;
    engine::Handle<engine::Text> content;
    TankType tankType = TankType::E1;
    engine::Handle<TankTalentNode> currentNode;

private:
    engine::Subscription changed_;
};

class TankTalentDesignRoot : public TEngineBehaviour {
public:
    TankType tankType = TankType::E1;
    engine::Handle<TankTalentNode> rootNode;
};

class TankTalentDesignController : public TEngineBehaviour {
public:
    // Numbers every design tree and writes them, keyed by tank name, to
    // "TankTalent.txt" in the data folder; false when the file failed.
    bool WriteToTankTalentText();

    std::vector<engine::Handle<TankTalentDesignRoot>> designRoots;
};

}  // namespace game
