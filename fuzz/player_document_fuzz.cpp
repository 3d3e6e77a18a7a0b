// The player-data store fed arbitrary documents: the login content and the
// three pushes either apply whole or are refused, and never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/store/PlayerData.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    // Read as every document from outside is: the depth limit applies.
    auto parsed = engine::ParseOutsideJson<game::PlayerData::JsonValue>(text);
    if (!parsed) return 0;
    const auto& doc = *parsed;
    game::PlayerData store;
    switch (data[0] % 4) {
        case 0: store.InitByJsonString(doc); break;
        case 1: store.ReceiveChangeJdata(doc); break;
        case 2: store.ReceiveAddJdata(doc); break;
        default: store.ReceiveRemoveJdata(doc); break;
    }
    return 0;
}
