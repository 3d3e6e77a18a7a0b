/*
 * Keeps one process-wide list of layer names in the order they registered. A layer is appended
 * after every name in its uses has been found there, so what a layer depends on stands earlier in
 * the list.
 */
#include "engine/scene/LayerRegistry.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {
// A function-local static is built on first use, so a call made during another file's static
// initialisation still finds a working list.
std::vector<std::string>& Entered() {
    static std::vector<std::string> layers;
    return layers;
}
}  // namespace

bool LayerRegistry::Registered(std::string_view layer) {
    const auto& layers = Entered();
    return std::find(layers.begin(), layers.end(), layer) != layers.end();
}

bool LayerRegistry::Enter(std::string_view layer, std::initializer_list<std::string_view> uses) {
    // Comes before the check of uses, so a repeated call returns false and the list holds no
    // duplicates.
    if (Registered(layer)) return false;
    for (std::string_view used : uses)
        if (!Registered(used))
            throw LayerOrderError("the " + std::string(layer) + " layer registers before the " + std::string(used) +
                                  " layer it uses: call Register" + std::string(used) +
                                  "Types() first (registered: " + Describe() + ")");
    // Reached when nothing was missing; a throw above leaves the list unchanged.
    Entered().emplace_back(layer);
    return true;
}

void LayerRegistry::Require(std::string_view layer, std::string_view who) {
    if (!Registered(layer))
        throw LayerOrderError(std::string(who) + " needs the " + std::string(layer) +
                              " layer, which this program never registered (registered: " + Describe() + ")");
}

std::string LayerRegistry::Describe() {
    std::string out;
    for (const auto& layer : Entered()) out += (out.empty() ? "" : ", ") + layer;
    return out.empty() ? "none" : out;
}

}  // namespace engine
