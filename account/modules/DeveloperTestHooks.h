#pragma once
// Gives the developer's request tester its requests: registers the login and
// free-supply modules' requests with Tester.
namespace game {

void RegisterDeveloperTestHooks();

}  // namespace game
