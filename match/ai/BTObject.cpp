/*
 * Keeps two marks per leaf, this tick's and the last one's; a behaviour ends when the last is set
 * and this one is not.
 */
#include "match/ai/BTObject.h"

namespace game {

void BTBehaviour::BeforeUpdateAction() {
    lastFrameActioned = thisFrameActioned;
    thisFrameActioned = false;
}

void BTBehaviour::AfterUpdateAction() {
    if (lastFrameActioned && !thisFrameActioned) OnEndBehaviour();
}

void BTBehaviour::ContinueNodeTreeReset() {
    thisFrameActioned = false;
    lastFrameActioned = false;
}

void BTCondition::BeforeUpdateAction() {
    lastFrameState = thisFrameState;
    thisFrameState = false;
}

}  // namespace game
