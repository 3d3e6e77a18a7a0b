#pragma once
// Keeps the account server's gate addresses: fetches the list from the
// gate-list service, remembers it and the index in use in the device's
// store, hands the client the remembered gate before its first connect,
// moves it to the next gate after every disconnect and fetches the list
// again after every eighth. A list is taken only from a successful answer
// whose every line is host:port; anything else counts as a failed fetch.
// It sits beside the client on the client network object.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/net/TcpClient.h"
#include "engine/core/Event.h"
#include "framework/core/ObjectInActor.h"
#include "host/WebRequest.h"

namespace game {

class TNetGateAddressSetter : public ObjectInActor {
public:
    static constexpr std::string_view kGateAddress = "GateAddress";
    static constexpr std::string_view kGateAddressIndex = "GateAddressIndex";
    static constexpr std::string_view urlFormat = "{0}:{1}{2}";
    // After this many disconnects the next one fetches the list again.
    static constexpr int REQUEST_ON_EVERY_DISCONNECT = 7;

    // settings
    std::string address = "127.0.0.1";  // host of the gate-list service; "https://host" for TLS
    int port = 2999;
    std::string rawUrl = "/GateAddresses/";
    bool verifyCertificates = true;  // HTTPS only

    std::string url = "http://127.0.0.1:2999/GateAddresses/";
    engine::Handle<TcpClient> client;  // unset: the client on the same entity
    std::vector<std::string> addresses;
    int aIndex = 0;
    int disCount = 0;

    void InitComponent() override;
    void Init() override;
    void OnDestroy() override;

    void OnDisconnet();
    // Starts one fetch of the list.
    void RequestGateAddresses();

    // The non-empty pieces of a CR LF separated text.
    static std::vector<std::string> SplitLines(std::string_view text);
    // host and port of "host:port"; nothing when the line is no such pair.
    struct Gate {
        std::string host;
        int port = 0;
    };
    static std::optional<Gate> ParseGate(std::string_view line);

private:
    void ApplyStoredList();
    void ApplyAnswer(const host::WebResult& result);
    void UseAddress(const std::string& line);
    engine::Routine Fetch();

    engine::Subscription disconnectSub_;
};

}  // namespace game
