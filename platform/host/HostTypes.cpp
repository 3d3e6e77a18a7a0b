/*
 * Registers both tester components when the layer registry lets "host" enter on top of "engine",
 * and otherwise leaves without registering.
 */
#include "host/HostTypes.h"

#include "engine/scene/LayerRegistry.h"
#include "host/HostHttpsTest.h"
#include "host/HostWebRequestTester.h"

namespace host {

void RegisterHostTypes() {
    if (!engine::LayerRegistry::Enter("host", {"engine"})) return;
    HostHttpsTest::RegisterType();
    HostWebRequestTester::RegisterType();
}

}  // namespace host
