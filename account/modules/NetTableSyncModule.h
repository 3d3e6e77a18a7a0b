#pragma once
// Keeps the device's configuration tables in step with the account server by
// checksum. At initialisation it builds one MD5 per table of the shipped list
// "Tables/TableList": the stored one for a table the server has sent before,
// else that of the shipped text (which it then stores). After every
// connection it sends that map (message 80); the server answers with the full
// text of every table whose checksum differs, and each is stored and reloaded
// at once, and its new checksum replaces the old one in the map, so a later
// connection of the same run does not fetch it again.
//
// A received text that the table loader cannot read is not stored: the
// device keeps its previous copy and checksum, so the next start does not
// read it again and the server offers the table again.
#include <map>
#include <string>
#include <string_view>

#include "wire/dispatch/ClientMsgHandler.h"
#include "wire/dispatch/IInitAfterConnected.h"

namespace game {

class NetTableSyncModule : public ClientMsgHandler, public IInitAfterConnected {
public:
    // local-store prefixes
    static constexpr std::string_view TABLE = "TABLE_";
    static constexpr std::string_view TABLE_MD5 = "TABLE_MD5_";

    void Init() override;
    void InitAfterConnected() override;

    void RequestSyncTables(const std::map<std::string, std::string>& md5Dic);
    // The reply: table name -> the table's JSON text.
    void OnSyncTablesCallBack(const JsonValue& dic);

    // The table name -> checksum map of the shipped list, storing the
    // checksum of every shipped text not received before.
    static std::map<std::string, std::string> BuildMD5Map();
    // Stores one received table and reloads it in this module's world;
    // false when it was refused.
    bool ReceiveTable(const std::string& name, const std::string& text);

    const std::map<std::string, std::string>& dicMD5() const { return dicMD5_; }

private:
    std::map<std::string, std::string> dicMD5_;
};

}  // namespace game
