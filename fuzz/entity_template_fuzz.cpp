// A template or scene entity tree on arbitrary text: it is parsed and checked
// or refused with an error line, never crashing or recursing without bound.
// Outside JSON in general goes through the same reader, fed here as well.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/OutsideJson.h"
#include "engine/core/Debug.h"
#include "engine/scene/EntityTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)engine::ParseEntityTemplate("fuzz", text, "fuzz");
    if (auto doc = engine::ParseOutsideJson<nlohmann::ordered_json>(text))
        (void)doc->dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return 0;
}
