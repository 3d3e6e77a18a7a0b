/*
 * Links nodes and components into a tree in which each node owns its children and components,
 * while the links back to parent and node are plain pointers.
 */
#include "framework/tools/TNode.h"

#include <cxxabi.h>

#include <cstdlib>

namespace game {

// Gives name() a string that outlives the call when no node is attached.
const std::string& TNodeComponent::NoName() {
    static const std::string empty;
    return empty;
}

const std::string& TNodeComponent::name() const { return myNode ? myNode->name : NoName(); }

void TNodeComponent::setName(const std::string& n) {
    if (myNode) myNode->name = n;
}

void TNodeComponent::LogParentFailure(const std::type_info& type) {
    int status = 0;
    // The demangled text is allocated with malloc, hence free as the deleter. If demangling fails,
    // the raw type name is logged.
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                         &std::free);
    DLoger::LError(std::string("GetComponentInParent失败:") + (status == 0 && readable ? readable.get() : type.name()));
}

TNode* TNode::AddChild(std::unique_ptr<TNode> t) {
    if (!t) {
        DLoger::LError("TNode.AddChild: 空节点");
        return nullptr;
    }
    // Set before the move, which leaves t empty.
    t->parentNode = this;
    childrenNodes.push_back(std::move(t));
    return childrenNodes.back().get();
}

TNodeComponent* TNode::AddComponent(std::unique_ptr<TNodeComponent> t) {
    if (!t) {
        DLoger::LError("TNode.AddComponent: 空组件");
        return nullptr;
    }
    t->myNode = this;
    components.push_back(std::move(t));
    return components.back().get();
}

std::vector<TNode*> TNode::GetAllSubNodesIncludeSelf() {
    std::vector<TNode*> out{this};
    AppendSubNodes(out);
    return out;
}

void TNode::AppendSubNodes(std::vector<TNode*>& out) {
    for (const auto& c : childrenNodes) out.push_back(c.get());
    // Direct children come first, then each child's subtree in turn. If A holds B and C, B holds
    // D, D holds F and C holds E, the list is A, B, C, D, F, E.
    for (const auto& c : childrenNodes) c->AppendSubNodes(out);
}

}  // namespace game
