#pragma once
// A component that keeps data texts by key: what the server last delivered
// for a key is cached in the local key-value store (under the component's
// class name followed by the key) and handed to the key's loader at once on
// the next registration, so the component works before any connection.
// Without a cached text the key waits for the server's message 31, through
// the data-sync module on the same object; after every connection all keys
// wait again. Meant for derivation; main thread only.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "wire/dispatch/ClientMsgHandler.h"
#include "engine/core/Event.h"

namespace game {

class NetComponentDataSyncModule;

class BaseNetDataSyncComponent : public ClientMsgHandler {
public:
    using Loader = std::function<void(const std::string& json)>;

    void Init() override;
    void OnDestroy() override;

    // The first loader of a key stays.
    void RegisterSyncData(std::string_view key, Loader loader);
    void RequestSyncData(std::string_view key);
    void OnConnected();
    void OnReceiveSyncData(const std::string& key, const std::string& json);

    // The concrete class's name: the prefix of the component's store keys.
    virtual std::string SyncDataMainName() const;
    std::string StoreKey(std::string_view key) const { return SyncDataMainName() + std::string(key); }

    const std::map<std::string, Loader, std::less<>>& dataSyncDic() const { return dataSyncDic_; }

private:
    std::map<std::string, Loader, std::less<>> dataSyncDic_;
    engine::Handle<NetComponentDataSyncModule> syncModule_;
    engine::Subscription connectSub_;
};

}  // namespace game
