/*
 * Stores handlers by message name and offers a message to them in registration order until one
 * accepts the component.
 */
#include "engine/core/Messages.h"

#include "engine/core/Debug.h"

namespace engine {

std::unordered_map<std::string, std::vector<MessageRegistry::Handler>>& MessageRegistry::Table() {
    // Built on first use, so registrations made during static initialisation in other source files
    // find a ready table.
    static std::unordered_map<std::string, std::vector<Handler>> table;
    return table;
}

void MessageRegistry::Add(std::string message, Handler handler) {
    Table()[std::move(message)].push_back(std::move(handler));
}

void MessageRegistry::ReportBadArgument(const std::string& message) {
    Debug::LogError("message '" + message + "' sent with an argument of the wrong type");
}

bool MessageRegistry::Deliver(Component& component, std::string_view message, const std::any& argument) {
    auto& table = Table();
    auto it = table.find(std::string(message));
    if (it == table.end()) return false;
    for (auto& handler : it->second)
        if (handler(component, argument)) return true;
    return false;
}

}  // namespace engine
