#pragma once
// The leaves of an AI behaviour tree. A leaf sits on a node's entity: a
// condition is tested by its condition node, a behaviour is run by its
// behaviour node. The controller moves every leaf's marks of the last tick
// before the tick (BeforeUpdateAction) and raises the end edges after it
// (AfterUpdateAction), so a behaviour gets one start call for every run of
// consecutive ticks it is run in and one end call after it.
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BTNode;
class BTTankController;

class BTObject : public TEngineBehaviour {
public:
    void Init(BTTankController* controller, BTNode* node) {
        btTankController = controller;
        myNode = node;
    }
    virtual void BeforeUpdateAction() = 0;
    virtual void AfterUpdateAction() = 0;
    // Called when a continue node above it is pinned.
    virtual void ContinueNodeTreeReset() = 0;

    BTNode* myNode = nullptr;
    BTTankController* btTankController = nullptr;
};

class BTBehaviour : public BTObject {
public:
    void BeforeUpdateAction() override;
    void AfterUpdateAction() override;
    void ContinueNodeTreeReset() override;
    virtual void OnStartBehaviour() {}
    virtual void OnEndBehaviour() {}
    // false: still running (holds the selector); true: done.
    virtual bool UpdateBehaviour() = 0;

    bool thisFrameActioned = false;
    bool lastFrameActioned = false;
};

class BTCondition : public BTObject {
public:
    void BeforeUpdateAction() override;
    void AfterUpdateAction() override {}
    void ContinueNodeTreeReset() override {}
    virtual bool ConditionCheck() = 0;
    virtual void OnStateChange(bool) {}

    bool thisFrameState = false;
    bool lastFrameState = false;
};

}  // namespace game
