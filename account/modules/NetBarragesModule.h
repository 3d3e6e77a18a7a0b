#pragma once
// The barrage module: the short player comments that scroll across the
// lobby. It fetches the current comments after every login, posts the
// player's own and passes on each comment that the server broadcasts (a
// broadcast comment is not added to the held list).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wire/dispatch/ClientMsgHandler.h"
#include "wire/dispatch/IInitAfterLogin.h"
#include "data/tables/BarrageType.h"
#include "data/tables/ErrorCode.h"
#include "engine/core/Event.h"

namespace game {

// One comment, carried as JSON text with these keys.
struct BarrageInfo {
    int32_t barrageType = 0;  // a BarrageType
    std::string content;
    int32_t id = 0;  // the author's player id

    // Nothing when a key is missing or has the wrong type.
    static std::optional<BarrageInfo> FromJson(const JsonValue& doc);
    JsonValue ToJson() const;
};

class NetBarragesModule : public ClientMsgHandler, public IInitAfterLogin {
public:
    static NetBarragesModule* Singleton(engine::World& world);
    static std::vector<BarrageInfo>& barrages(engine::World& world);
    static engine::Event<const std::vector<BarrageInfo>&>& onGetBarrages(engine::World& world);
    static engine::Event<const BarrageInfo&>& onGetABarrage(engine::World& world);

    void Init() override;
    void InitAfterLogin() override;

    void GetBarrages();
    // An empty content sends nothing.
    void SendABarrage(BarrageType t, const std::string& content);

private:
    void OnGetBarrages(const JsonValue& list);
    void OnSendReply(uint16_t code, const std::string& detail);
    void OnBroadcast(const JsonValue& doc);
};

}  // namespace game
