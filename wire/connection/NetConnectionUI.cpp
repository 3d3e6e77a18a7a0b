/*
 * Polls the device's reachability each frame and, when it differs from the cached one, switches
 * the three icons to match. The icon fields are registered by name along with the component.
 */
#include "wire/connection/NetConnectionUI.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

void Show(const engine::Handle<engine::Image>& icon, bool shown) {
    // An icon whose handle gives no image is skipped.
    if (engine::Image* i = icon.get()) i->SetEnabled(shown);
}
}  // namespace

void NetConnectionUI::Update() {
    using engine::NetworkReachability;
    const NetworkReachability now = engine::Application::internetReachability();
    if (now == cachedState) return;
    // Stored before the check below, so an unlisted value leaves the icons alone, and the next
    // listed one counts as a change.
    cachedState = now;
    if (now != NetworkReachability::NotReachable && now != NetworkReachability::ReachableViaCarrierDataNetwork &&
        now != NetworkReachability::ReachableViaLocalAreaNetwork)
        return;
    Show(wifi, now == NetworkReachability::ReachableViaLocalAreaNetwork);
    Show(celluar, now == NetworkReachability::ReachableViaCarrierDataNetwork);
    Show(disconnect, now == NetworkReachability::NotReachable);
}

void RegisterNetConnectionUITypes() {
    engine::ComponentRegistry::Register<NetConnectionUI>("NetConnectionUI")
        .Field("disconnect", &NetConnectionUI::disconnect)
        .Field("celluar", &NetConnectionUI::celluar)
        .Field("wifi", &NetConnectionUI::wifi);
}

}  // namespace game
