/*
 * Feeds the client one gate at a time from a list held in memory and in the local store. On start
 * the entry at the stored index is parsed into the client's ip and port; a disconnect advances the
 * index and does the same with the next entry. A fetched list replaces the old one without
 * touching the client, so it takes effect at the following disconnect. The index is wrapped
 * wherever it is used, because the list can change length underneath it.
 */
#include "wire/connection/TNetGateAddressSetter.h"

#include <charconv>
#include <string>
#include <utility>

#include "wire/connection/ActorWebRequest.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"

namespace game {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The colon is allowed for IPv6 hosts; a slash, space or bracket is not, so a full URL fails.
bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_' || c == ':';
}

std::optional<int> ParsePort(std::string_view text) {
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first foreign character, so the end is compared too: "80a"
    // parses 80 but is refused, and empty text fails with an error code.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string> TNetGateAddressSetter::SplitLines(std::string_view text) {
    std::vector<std::string> out;
    for (;;) {
        const size_t end = text.find("\r\n");
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) out.emplace_back(piece);
        // Tested after the piece is stored, so a last line without CR LF is kept: "a:1\r\n\r\nb:2"
        // gives a:1 and b:2.
        if (end == std::string_view::npos) return out;
        text.remove_prefix(end + 2);
    }
}

std::optional<TNetGateAddressSetter::Gate> TNetGateAddressSetter::ParseGate(std::string_view line) {
    // The last colon: a numeric IPv6 host holds colons of its own.
    const size_t colon = line.rfind(':');
    // "::1:7000" splits into host "::1" and port 7000, while ":7000" has no host and is refused.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const std::string_view host = line.substr(0, colon);
    for (const char c : host)
        if (!IsHostChar(c)) return std::nullopt;
    const auto port = ParsePort(line.substr(colon + 1));
    if (!port || *port < 1 || *port > 65535) return std::nullopt;
    return Gate{std::string(host), *port};
}

void TNetGateAddressSetter::InitComponent() {
    ObjectInActor::InitComponent();
    url = address + ":" + std::to_string(port) + rawUrl;
    if (!client) client = entity().GetComponent<TcpClient>();
    if (TcpClient* c = client.get()) disconnectSub_ = c->onDisconnect.Subscribe([this] { OnDisconnet(); });
    ApplyStoredList();
}

void TNetGateAddressSetter::Init() {
    ObjectInActor::Init();
    RequestGateAddresses();
}

void TNetGateAddressSetter::OnDestroy() {
    disconnectSub_ = {};
    ObjectInActor::OnDestroy();
}

void TNetGateAddressSetter::ApplyStoredList() {
    std::string text = LocalDBCtrl::GetString(kGateAddress);
    if (text.empty()) return;
    // The mark's bytes are no host characters, so leaving them would make the first line fail
    // ParseGate.
    if (text.size() > 2 && std::string_view(text).substr(0, 3) == kBom) {
        text.erase(0, 3);
        LocalDBCtrl::SetString(kGateAddress, text);
    }
    aIndex = LocalDBCtrl::GetInt(kGateAddressIndex);
    addresses = SplitLines(text);
    if (addresses.empty()) return;
    const int count = static_cast<int>(addresses.size());
    // Wraps any stored index, even a negative one, into the list: with 3 entries, 7 gives 1 and -1
    // gives (-1 + 3) % 3 = 2.
    UseAddress(addresses[static_cast<size_t>(((aIndex % count) + count) % count)]);
}

void TNetGateAddressSetter::UseAddress(const std::string& line) {
    TcpClient* c = client.get();
    if (!c) return;
    // A stored line that is no pair leaves an address that cannot connect;
    // the rotation moves on at the next disconnect.
    const auto gate = ParseGate(line);
    c->ip = gate ? gate->host : std::string();
    c->port = gate ? gate->port : 0;
}

void TNetGateAddressSetter::OnDisconnet() {
    if (!addresses.empty()) {
        const int count = static_cast<int>(addresses.size());
        aIndex = ((aIndex + 1) % count + count) % count;
        LocalDBCtrl::SetInt(kGateAddressIndex, aIndex);
        const std::string& next = addresses[static_cast<size_t>(aIndex)];
        if (const auto& log = DLog()) log->L("断开后，重新分配地址：" + next);
        UseAddress(next);
    }
    // Counted even while the list is empty, so a device without any gates still asks again.
    if (++disCount > REQUEST_ON_EVERY_DISCONNECT) {
        disCount = 0;
        RequestGateAddresses();
    }
}

void TNetGateAddressSetter::RequestGateAddresses() { StartCoroutine(Fetch()); }

engine::Routine TNetGateAddressSetter::Fetch() {
    host::WebRequest request = host::WebRequest::Post(url, "", "application/x-www-form-urlencoded");
    request.verifyCertificates = verifyCertificates;
    ActorWebRequest call(*this, std::move(request));
    co_await call.Finished();
    ApplyAnswer(call.Result());
}

void TNetGateAddressSetter::ApplyAnswer(const host::WebResult& result) {
    std::string text;
    if (!result.succeeded()) {
        // The body of an error answer is never taken for the list.
        if (const auto& log = DLogWarning()) log->L("Gate list request failed: " + result.error);
    } else {
        text = host::StripByteOrderMark(result.body);
        const std::vector<std::string> lines = SplitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            // One bad line discards the whole answer; the number logged counts non-empty lines
            // only, as SplitLines has dropped the rest.
            if (ParseGate(lines[i])) continue;
            if (const auto& log = DLogWarning())
                log->L("Gate list refused: line " + std::to_string(i + 1) + " is not host:port");
            text.clear();
            break;
        }
    }
    if (const auto& log = DLogDetail()) log->L("获得网关地址：" + text);
    // Reached by a failed request, a refused list and an empty body alike; with the store left
    // empty, a later start leaves the client's address as it is.
    if (text.empty()) {
        // The list in memory keeps rotating.
        LocalDBCtrl::SetString(kGateAddress, "");
        return;
    }
    LocalDBCtrl::SetString(kGateAddress, text);
    addresses = SplitLines(text);
}

void RegisterTNetGateAddressSetterTypes() {
    engine::ComponentRegistry::Register<TNetGateAddressSetter>("TNetGateAddressSetter")
        .Field("address", &TNetGateAddressSetter::address)
        .Field("port", &TNetGateAddressSetter::port)
        .Field("rawUrl", &TNetGateAddressSetter::rawUrl)
        .Field("verifyCertificates", &TNetGateAddressSetter::verifyCertificates)
        .Field("client", &TNetGateAddressSetter::client);
}

}  // namespace game
