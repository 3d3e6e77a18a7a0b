/*
 * Holds the process-wide table from call id to handler, filled by Register and read through Find
 * when a call arrives.
 */
#include "netcode/objects/RemoteCalls.h"

#include <unordered_map>

#include "engine/core/Debug.h"

namespace netcode {

namespace {
// Being a function-local static, the table is built on first use, so registering during static
// initialisation works.
std::unordered_map<RemoteCallId, RemoteCallEntry>& Table() {
    static std::unordered_map<RemoteCallId, RemoteCallEntry> table;
    return table;
}
}  // namespace

RemoteCallId RemoteCalls::Register(RemoteCallKind kind, std::string typeName, std::string name, bool requiresAuthority,
                                   Invoker invoke) {
    const RemoteCallId id = IdOf(typeName, name);
    auto& table = Table();
    auto it = table.find(id);
    // Compared before the strings are moved into the entry below. Registering the same class and
    // name again is not a clash and replaces the entry without a log line.
    if (it != table.end() && (it->second.typeName != typeName || it->second.name != name))
        engine::Debug::LogError("[netcode] remote calls " + it->second.typeName + "." + it->second.name + " and " +
                                typeName + "." + name + " hash alike; the later one replaces the other");
    table[id] = RemoteCallEntry{kind, std::move(typeName), std::move(name), requiresAuthority, std::move(invoke)};
    return id;
}

const RemoteCallEntry* RemoteCalls::Find(RemoteCallId id) {
    auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

std::string RemoteCalls::NameOf(RemoteCallId id) {
    const RemoteCallEntry* entry = Find(id);
    return entry ? entry->name : "#" + std::to_string(id);
}

}  // namespace netcode
