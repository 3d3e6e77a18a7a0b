#pragma once
// The cells of the battle's tip pool: a floating tip line, and a kill-feed
// line with the attacker and the destroyed tank. Each is a tween group that
// the pool plays forward to show it; a cell whose entity is inactive is free.
#include "engine/core/Object.h"
#include "framework/ui/TController.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// A clone of a cell comes without its references (clones copy plain
// fields only); BindParts finds the parts again below the cell.
class GameTipsCell : public TController {
public:
    void BindParts();

    engine::Handle<engine::Text> text;
};

class GameTips_DestroyInfoCell : public TController {
public:
    // Parts missing a reference are found by their entity names: the cell's
    // own image and "AttackerImg", "AttackerName", "DeadImg", "DeadName",
    // "TeamColor" below it.
    void BindParts();

    engine::Handle<engine::Image> bg;
    engine::Handle<engine::Image> attackerImg;
    engine::Handle<engine::Text> attackerNameTxt;
    engine::Handle<engine::Image> deadImg;
    engine::Handle<engine::Text> deadNameTxt;
    engine::Handle<engine::Image> teamColorImg;
};

// The root of the battle's world-space canvas: the battle view plays it
// forward when presented and backward when closed, and the editor's bulletin
// boards place their pop-ups under it. Instance reads the current world's.
class GameCanvas3DController : public TController {
public:
    static GameCanvas3DController* Instance();
    void Awake() override;
};

}  // namespace game
