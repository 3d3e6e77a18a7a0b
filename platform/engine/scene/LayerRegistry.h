#pragma once
// The layers of this program that have registered their types, so that a
// layer refuses to register before the layers it uses and a program that
// forgot one fails at start with a message that names it, instead of
// running with components, messages or hooks silently missing.
//
// Each layer's register function opens with
//
//   if (!engine::LayerRegistry::Enter("combat", {"engine", "netcode", "framework", "data"})) return;
//
// and the programs call the register functions bottom first. Process-wide:
// what a layer registers (types by name, codecs, remote calls) is per
// process, like the registries it fills.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Thrown when a layer registers before a layer it uses, or a program
// requires a layer it never registered.
class LayerOrderError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class LayerRegistry {
public:
    // Marks `layer` registered once every layer of `uses` is; false when it
    // already was (the caller then registers nothing twice). Throws
    // LayerOrderError naming the first missing layer.
    static bool Enter(std::string_view layer, std::initializer_list<std::string_view> uses);
    static bool Registered(std::string_view layer);
    // Throws LayerOrderError unless `layer` is registered; `who` names the
    // program or the code that needs it.
    static void Require(std::string_view layer, std::string_view who);
    // The registered layers, in the order they registered, comma-separated.
    static std::string Describe();
};

}  // namespace engine
