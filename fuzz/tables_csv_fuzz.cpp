// The localization CSV reader and the configuration table reader on
// arbitrary bytes: they either read rows or refuse the text, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/tables/TableReader.h"
#include "engine/core/World.h"
#include "framework/ui/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    game::ByteReader csv(bytes);
    while (csv.ReadCSV()) {
    }
    game::ByteReader dictionary(bytes);
    dictionary.ReadDictionary();
    // The localization table is a world's: a fresh one for every input.
    engine::World world;
    game::Localization::LoadCSV(bytes);

    // Every row class, as a reload would read it (the world's tables are
    // left alone: they would reach for the device's store).
    std::string error;
#define GAME_FUZZ_TABLE(Name) (void)game::ParseTableRows<game::Name##TableData>(bytes, error);
    GAME_TABLES(GAME_FUZZ_TABLE)
#undef GAME_FUZZ_TABLE
    return 0;
}
