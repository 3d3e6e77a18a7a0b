/*
 * Keeps a tree of nodes in which each look-up walks real objects: a node tests its own components
 * by dynamic_cast, then asks its children in turn. A component holds no search logic for its own
 * node or below; it passes those calls to the node in myNode. The search towards the root climbs
 * the parentNode links instead. Ownership runs downwards through unique_ptr, while myNode and
 * parentNode are plain back links, so pointers handed out by look-ups last only as long as the
 * tree part holding them.
 */
#pragma once
// A light object tree without the engine: nodes own their children and
// components and offer the engine's component look-ups.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/core/TObject.h"

namespace game {

class TNode;

class TNodeComponent : public TObject {
public:
    virtual ~TNodeComponent() = default;

    const std::string& name() const;
    void setName(const std::string& n);

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren() const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren() const;
    // Holding node first, then each ancestor; null with an error line when none.
    template <typename T>
    T* GetComponentInParent() const;

    // Does not own the node. While it is null the look-ups give null or an empty list.
    TNode* myNode = nullptr;

private:
    static void LogParentFailure(const std::type_info& type);
    static const std::string& NoName();
};

class TNode : public TObject {
public:
    explicit TNode(std::string n = {}) : name(std::move(n)) {}

    // Null is refused with an error line; the result is then null.
    TNode* AddChild(std::unique_ptr<TNode> t);
    TNodeComponent* AddComponent(std::unique_ptr<TNodeComponent> t);
    template <typename T>
    T& AddComponent() {
        // The cast is unchecked: it relies on the other overload handing back the very object it
        // was given, which was made as a T.
        return static_cast<T&>(*AddComponent(std::make_unique<T>()));
    }

    template <typename T>
    T* GetComponent() const {
        // A derived type also matches, so asking for a base class gives the first fitting
        // component in list order.
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren() const {
        // Goes depth first: with children A and B of R, and A1 under A, the results come from R,
        // A, A1, B. Each recursive call returns its own list, which is appended whole.
        std::vector<T*> out = GetComponents<T>();
        for (const auto& child : childrenNodes) {
            auto sub = child->GetComponentsInChildren<T>();
            out.insert(out.end(), sub.begin(), sub.end());
        }
        return out;
    }
    template <typename T>
    T* GetComponentInChildren() const {
        // Follows the same depth-first order, so a match deep under the first child wins over one
        // directly on the second.
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : childrenNodes)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }

    // The node, then level by level below each node: R, A, B, A1, A2, B1.
    std::vector<TNode*> GetAllSubNodesIncludeSelf();

    std::string name;
    TNode* parentNode = nullptr;
    std::vector<std::unique_ptr<TNode>> childrenNodes;
    std::vector<std::unique_ptr<TNodeComponent>> components;

private:
    void AppendSubNodes(std::vector<TNode*>& out);
};

template <typename T>
T* TNodeComponent::GetComponent() const {
    return myNode ? myNode->GetComponent<T>() : nullptr;
}
template <typename T>
std::vector<T*> TNodeComponent::GetComponents() const {
    return myNode ? myNode->GetComponents<T>() : std::vector<T*>{};
}
template <typename T>
T* TNodeComponent::GetComponentInChildren() const {
    return myNode ? myNode->GetComponentInChildren<T>() : nullptr;
}
template <typename T>
std::vector<T*> TNodeComponent::GetComponentsInChildren() const {
    return myNode ? myNode->GetComponentsInChildren<T>() : std::vector<T*>{};
}
template <typename T>
T* TNodeComponent::GetComponentInParent() const {
    // With no node set the loop body never runs and the call goes straight to the error line.
    for (const TNode* n = myNode; n; n = n->parentNode)
        if (auto* t = n->GetComponent<T>()) return t;
    LogParentFailure(typeid(T));
    return nullptr;
}

}  // namespace game
