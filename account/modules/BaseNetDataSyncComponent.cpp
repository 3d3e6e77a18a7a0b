/*
 * Keeps keyed texts in step with the server through the local store. RegisterSyncData serves a key
 * from the store or asks the sync module for it; deliveries arrive in OnReceiveSyncData, which
 * saves the text and runs the key's loader. Each connection asks for all registered keys again,
 * which refreshes those first served from the store.
 */
#include "account/modules/BaseNetDataSyncComponent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "account/modules/NetComponentDataSyncModule.h"
#include "engine/core/Entity.h"
#include "framework/core/LocalDBCtrl.h"

namespace game {

void BaseNetDataSyncComponent::Init() {
    ClientMsgHandler::Init();
    // Without a client at this point there is no subscription, and keys are then requested only by
    // registration or a direct call.
    if (BaseClient* c = client.get()) connectSub_ = c->onConnect.Subscribe([this] { OnConnected(); });
}

void BaseNetDataSyncComponent::OnDestroy() {
    ClientMsgHandler::OnDestroy();
    // The subscribed callback holds a bare this, so it must not outlast the component.
    connectSub_.Reset();
}

void BaseNetDataSyncComponent::RegisterSyncData(std::string_view key, Loader loader) {
    // For a key already present, try_emplace keeps the old loader, and the cached text below goes
    // to that one, not to the argument.
    const auto it = dataSyncDic_.try_emplace(std::string(key), std::move(loader)).first;
    const std::string storeKey = StoreKey(key);
    if (LocalDBCtrl::HasKey(storeKey)) {
        if (it->second) it->second(LocalDBCtrl::GetString(storeKey));
    } else {
        RequestSyncData(key);
    }
}

void BaseNetDataSyncComponent::RequestSyncData(std::string_view key) {
    // Looked up on first use and again whenever the handle is empty, so a module added later is
    // still found.
    if (!syncModule_) syncModule_ = GetComponent<NetComponentDataSyncModule>();
    NetComponentDataSyncModule* module = syncModule_.get();
    if (!module) {
        if (const auto& log = DLogError())
            log->L(SyncDataMainName() + "找不到组件数据同步模块，无法等待数据：" + std::string(key));
        return;
    }
    // Through a handle: the module may outlive this component.
    engine::Handle<BaseNetDataSyncComponent> self(this);
    module->RegisterSyncData(key, [self](const std::string& k, const std::string& content) {
        if (BaseNetDataSyncComponent* c = self.get()) c->OnReceiveSyncData(k, content);
    });
}

void BaseNetDataSyncComponent::OnConnected() {
    // The keys are copied first so that the loop does not walk the map while requests are being
    // made.
    std::vector<std::string> keys;
    for (const auto& [key, loader] : dataSyncDic_) keys.push_back(key);
    for (const auto& key : keys) RequestSyncData(key);
}

void BaseNetDataSyncComponent::OnReceiveSyncData(const std::string& key, const std::string& json) {
    // Saved before the loader runs, and even when the key has no loader, so the next registration
    // finds the text.
    LocalDBCtrl::SetString(StoreKey(key), json);
    const auto it = dataSyncDic_.find(key);
    if (it != dataSyncDic_.end() && it->second) it->second(json);
}

// typeid on *this gives the most derived class: for game::Foo the result is "Foo", and key "Bar"
// is stored as "FooBar". Renaming a class therefore leaves its cached texts behind under the old
// name.
std::string BaseNetDataSyncComponent::SyncDataMainName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // The class's own name, without its namespaces.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace game
