#pragma once
namespace host {

// Registers the host bridge's component types (the web request testers).
// Needs the engine layer; a second call does nothing.
void RegisterHostTypes();

}  // namespace host
