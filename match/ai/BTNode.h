#pragma once
// The nodes of an AI behaviour tree, one per entity of the tree's template;
// the child entities are the child nodes, in child order.
//  - BTNode is a selector: it runs its children until one returns true.
//  - BTBehaviourNode runs every behaviour on its entity and returns true
//    while any of them is still running, which stops the selector above.
//  - BTConditionNode runs its children only when every condition on its
//    entity passes, and then returns true whatever they did. A continue node
//    pins itself on the controller when it passes: the ticks after start
//    there, skipping its conditions, until a behaviour releases the pin.
#include <vector>

#include "framework/core/TEngineBehaviour.h"

namespace game {

class BTBehaviour;
class BTCondition;
class BTTankController;

class BTNode : public TEngineBehaviour {
public:
    virtual void Init(BTTankController* controller, BTNode* parent);
    virtual bool UpdateAction();

    BTTankController* btTankController = nullptr;
    std::vector<BTNode*> subNodes;
    BTNode* parentNode = nullptr;
};

class BTBehaviourNode : public BTNode {
public:
    void Init(BTTankController* controller, BTNode* parent) override;
    bool UpdateAction() override;

    std::vector<BTBehaviour*> btBehaviours;
};

class BTConditionNode : public BTNode {
public:
    void Init(BTTankController* controller, BTNode* parent) override;
    bool UpdateAction() override;
    bool ConditionCheck();

    bool isContinueNode = false;  // template data
    std::vector<BTCondition*> btConditions;
};

}  // namespace game
