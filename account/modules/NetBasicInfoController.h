#pragma once
// Asks the makers' web service, when it first runs, for the server address
// that belongs to this app version and store channel, stores the answer's
// "ip" and "port" in the device's store and announces it. Nothing reads the
// two keys: the connection takes its address from the gate list.
#include <string>
#include <string_view>

#include "wire/dispatch/ClientMsgHandler.h"
#include "engine/core/Event.h"

namespace game {

class NetBasicInfoController : public ClientMsgHandler {
public:
    static constexpr std::string_view kPath = "/Func/Armorfront2/BasicInfo.php";

    // The page's address up to and including the "?" of its query (a
    // setting of the run; plain HTTP to the service's host).
    static std::string& URLBase(engine::World& world);
    // After the answer was stored.
    static engine::Event<>& onGetBasicInfo(engine::World& world);

    void Start() override;
    void GetBasicInfo(const std::string& version, const std::string& channel);

    // The world's URLBase + "version=" + version + "&channel=" + channel, the
    // values escaped.
    static std::string RequestUrl(engine::World& world, const std::string& version, const std::string& channel);

private:
    engine::Routine Lookup(std::string url);
};

}  // namespace game
