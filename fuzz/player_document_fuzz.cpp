// The player-data store fed arbitrary documents: the login content and the
// three pushes either apply whole or are refused, and never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/store/PlayerData.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto doc = game::PlayerData::JsonValue::parse(text, nullptr, false);
    if (doc.is_discarded()) return 0;
    game::PlayerData store;
    switch (data[0] % 4) {
        case 0: store.InitByJsonString(doc); break;
        case 1: store.ReceiveChangeJdata(doc); break;
        case 2: store.ReceiveAddJdata(doc); break;
        default: store.ReceiveRemoveJdata(doc); break;
    }
    return 0;
}
