// A message's argument text as the dispatcher reads it: the token reader
// walks it and each position is read as one of the argument types handlers
// take, JSON text in strings included. Every failure is a refusal
// (MsgArgumentError or JsonReadError); nothing may crash or recurse without
// bound.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "wire/dispatch/ArgReading.h"
#include "wire/dispatch/JsonTokenReader.h"
#include "wire/net/CredentialMask.h"
#include "framework/core/DLoger.h"

namespace {
template <typename T>
void ReadAs(std::string_view text) {
    game::JsonTokenReader reader(text);
    game::JsonToken token;
    try {
        reader.Read(token);
        for (int i = 0; i < 6; ++i) (void)game::argreading::ReadArgument<T>(reader);
    } catch (const game::MsgArgumentError&) {
    } catch (const game::JsonReadError&) {
    } catch (const nlohmann::json::exception&) {
        // an object mapping that does not fit its type: refused by the dispatcher too
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        game::DLoger::SetCurrentLevel(game::LogLevel::None);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 8) {
        case 0: ReadAs<std::string>(text); break;
        case 1: ReadAs<int32_t>(text); break;
        case 2: ReadAs<double>(text); break;
        case 3: ReadAs<std::vector<int>>(text); break;
        case 4: ReadAs<std::map<std::string, std::string>>(text); break;
        case 5: ReadAs<game::JsonValue>(text); break;
        case 6: ReadAs<char16_t>(text); break;
        default: (void)game::BodyForLog(text); break;
    }
    return 0;
}
