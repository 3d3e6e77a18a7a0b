// The preferences file reader on arbitrary text: it decodes or reports the
// file broken, and never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/app/PrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::PrefsFile::Decode(text);
    (void)engine::PrefsFile::DecodeValue(text);
    return 0;
}
