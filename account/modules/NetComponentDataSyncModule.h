#pragma once
// Delivers the server's component data (message 31, "key" and "content"
// texts) to whoever registered the key. The client registers keys only
// through the data-sync components and sends no message 31 itself.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "wire/dispatch/ClientMsgHandler.h"

namespace game {

class NetComponentDataSyncModule : public ClientMsgHandler {
public:
    using SyncCallback = std::function<void(const std::string& key, const std::string& content)>;

    void Init() override;

    // The first callback of a key stays.
    void RegisterSyncData(std::string_view key, SyncCallback callback);
    void OnResponseClientRequestSyncComponentData(const JsonValue& rq);

    const std::map<std::string, SyncCallback, std::less<>>& dic() const { return dic_; }

private:
    std::map<std::string, SyncCallback, std::less<>> dic_;
};

}  // namespace game
