#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "wire/dispatch/BaseMH.h"

namespace game {

// The handler of a message with zero to five arguments, read in order from
// one forward pass over the text. An empty text calls the action with every
// argument's default; values beyond the last argument are never read.
template <typename TConn, typename... T>
class MH final : public BaseMH<TConn> {
    static_assert(sizeof...(T) <= 5, "a handler reads at most five arguments");

public:
    using Action = std::function<void(TConn&, T...)>;

    explicit MH(Action a) : action(std::move(a)) {}

    void HandlerMsg(TConn& conn, std::string_view json) override {
        if constexpr (sizeof...(T) == 0) {
            action(conn);
        } else if (json.empty()) {
            action(conn, T{}...);
        } else {
            auto values = Read(json, std::index_sequence_for<T...>{});
            std::apply([&](auto&... v) { action(conn, std::move(v)...); }, values);
        }
    }

    Action action;

private:
    template <size_t... I>
    static std::tuple<T...> Read(std::string_view json, std::index_sequence<I...>) {
        JsonTokenReader reader(json);
        JsonToken token;
        Guarded(0, [&] { reader.Read(token); });  // the opening; its kind is not examined
        // Braces: the arguments are read left to right.
        std::tuple<T...> values{ReadAt<T>(reader, I)...};
        Guarded(sizeof...(T), [&] { reader.Read(token); });
        return values;
    }

    template <typename A>
    static A ReadAt(JsonTokenReader& reader, size_t index) {
        A value{};
        Guarded(index, [&] { value = BaseMH<TConn>::template GetFromJsonReader<A>(reader); });
        return value;
    }

    // Every reading failure becomes one MsgArgumentError naming the argument.
    template <typename F>
    static void Guarded(size_t index, F&& f) {
        try {
            f();
        } catch (const MsgArgumentError& e) {
            throw MsgArgumentError(Where(index) + e.what());
        } catch (const JsonReadError& e) {
            throw MsgArgumentError(Where(index) + e.what());
        } catch (const nlohmann::json::exception& e) {
            throw MsgArgumentError(Where(index) + "对象映射失败：" + e.what());
        }
    }

    static std::string Where(size_t index) {
        if (index >= sizeof...(T)) return "参数之后：";
        return "参数\"" + std::to_string(index) + "\"（共" + std::to_string(sizeof...(T)) + "个）：";
    }
};

}  // namespace game
