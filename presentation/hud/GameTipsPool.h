#pragma once
// The battle's short tip lines (buff tips and the like) and its kill feed.
// Tip and kill-feed cells are pooled for the life of the scene: a free cell
// (inactive entity) is reused, and a new one is cloned from the template
// only when every cell is busy. On an online client the pool listens to the
// world's damage notices and lists each destroyed object once, with its
// killer. One per battle scene; instance() reads the current world's.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;
class GameTipsCell;
class GameTips_DestroyInfoCell;
struct FinalDamageInfo;

class GameTipsPool : public TEngineBehaviour {
public:
    static GameTipsPool* instance();

    // Nothing without a pool; `positive` does not change the tip's look.
    static void ShowGameTip(const std::string& content, bool positive);
    // A kill-feed line; nothing without a pool.
    static void ShowDestroyTip(const FinalDamageInfo& info, BaseLifeObject* attacker, BaseLifeObject* dead);

    // Kill-feed cells after the first are laid out downwards from here.
    static constexpr float kDestroyCellTop = -92;
    static constexpr float kDestroyCellStep = -86;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The editor's test commands.
    void TestShowGameTip();
    void TestShowDestroyTip();

    // template data
    engine::Handle<GameTipsCell> cellTemplate;
    std::vector<engine::Handle<GameTipsCell>> pool;
    engine::Handle<GameTips_DestroyInfoCell> destroyInfoCellTemplate;
    std::vector<engine::Handle<GameTips_DestroyInfoCell>> destroyInfoCellPool;

    // victims already in the feed
    std::vector<engine::Handle<BaseLifeObject>> fatalDamageCalledTank;

private:
    void ShowTip(const std::string& content);
    void ShowDestroy(BaseLifeObject* attacker, BaseLifeObject* dead);
    void OnGotDamageInfoGlobal(const FinalDamageInfo& info, BaseLifeObject& victim, BaseLifeObject* source);
    GameTipsCell* FreeTipCell();
    GameTips_DestroyInfoCell* FreeDestroyCell();

    engine::Subscription damageSub_;
};

}  // namespace game
