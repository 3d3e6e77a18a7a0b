/*
 * Ticks the tree depth first. Init walks the child entities, gives each node its controller and
 * parent and collects the leaves, so it must run before the first tick. UpdateAction then passes
 * down from node to node, and its result tells the selector above whether to stop or to try its
 * next child. Start calls and state changes depend on the leaves' marks of the last tick, which
 * the controller must have moved beforehand.
 */
#include "match/ai/BTNode.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "match/ai/BTObject.h"
#include "match/ai/BTTankController.h"

namespace game {
void BTNode::Init(BTTankController* controller, BTNode* parent) {
    btTankController = controller;
    parentNode = parent;
    subNodes.clear();
    for (engine::Entity* child : entity().children())
        if (BTNode* node = child->GetComponent<BTNode>()) subNodes.push_back(node);
    for (BTNode* node : subNodes) node->Init(controller, this);
}

bool BTNode::UpdateAction() {
    for (BTNode* node : subNodes)
        if (node->UpdateAction()) return true;
    // A node without children counts as a success and so stops the selector above it.
    return subNodes.empty();
}

void BTBehaviourNode::Init(BTTankController* controller, BTNode* parent) {
    BTNode::Init(controller, parent);
    btBehaviours = entity().GetComponents<BTBehaviour>();
    for (BTBehaviour* b : btBehaviours) b->Init(controller, this);
}

bool BTBehaviourNode::UpdateAction() {
    bool running = false;
    for (BTBehaviour* b : btBehaviours) {
        const bool ranLastTick = b->lastFrameActioned;
        b->thisFrameActioned = true;
        if (!ranLastTick) b->OnStartBehaviour();
        if (!b->UpdateBehaviour()) running = true;
    }
    return running;
}

void BTConditionNode::Init(BTTankController* controller, BTNode* parent) {
    BTNode::Init(controller, parent);
    btConditions = entity().GetComponents<BTCondition>();
    for (BTCondition* c : btConditions) c->Init(controller, this);
}

bool BTConditionNode::ConditionCheck() {
    // The first failure ends the test, so a later condition that consumes a blackboard flag leaves
    // it set.
    for (BTCondition* c : btConditions) {
        if (!c->ConditionCheck()) {
            if (c->lastFrameState) c->OnStateChange(false);
            return false;
        }
        c->thisFrameState = true;
        if (!c->lastFrameState) c->OnStateChange(true);
    }
    return true;
}

bool BTConditionNode::UpdateAction() {
    if (isContinueNode && btTankController && btTankController->continueNode == this) return BTNode::UpdateAction();
    if (!ConditionCheck()) return false;
    if (isContinueNode && btTankController) {
        btTankController->continueNode = this;
        // The marks are cleared before the children run, so a behaviour that also ran last tick
        // gets a new start call, without an end call for its old run.
        for (BTBehaviour* b : entity().GetComponentsInChildren<BTBehaviour>(true)) b->ContinueNodeTreeReset();
    }
    BTNode::UpdateAction();
    return true;
}

void RegisterBTNodeTypes() {
    engine::ComponentRegistry::Register<BTNode>("BTNode");
    engine::ComponentRegistry::Register<BTBehaviourNode>("BTBehaviourNode");
    engine::ComponentRegistry::Register<BTConditionNode>("BTConditionNode")
        .Field("isContinueNode", &BTConditionNode::isContinueNode);
}

}  // namespace game
