#pragma once
// The local account server's copies of the configuration tables and the
// table sync (80). The server holds, for every name of the shipped table
// list, the shipped text, unless its data folder has a newer copy under
// "tables/<name>.json"; a client that sends its checksums gets the full
// text of every table it named whose checksum differs from the server's.
// The copies are read once, when the server starts, and become the tables of
// the server's world, which its other services (prices, rewards) read.
//
// A client's checksum map is outside input: a document that is not an
// object of texts, or one with more entries than the list could hold, is
// refused and answered with nothing.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "wire/dispatch/BaseMsgHandler.h"

namespace game {

class LocalAccountServer;

class LocalTableService : public BaseMsgHandler {
public:
    // A server copy larger than this is skipped (logged); a reply carries at
    // most REPLY_BUDGET bytes of table text, the rest waiting for the next
    // connection.
    static constexpr size_t MAX_TABLE_BYTES = size_t{256} << 10;
    static constexpr size_t REPLY_BUDGET = size_t{768} << 10;
    static constexpr size_t MAX_CLIENT_ENTRIES = 256;
    // The argument text of one reply stays below the frame limit.
    static constexpr size_t MAX_REPLY_FRAME_TEXT = 1000000;

    struct Table {
        std::string name;
        std::string text;
        std::string md5;
        JsonValue doc;  // the parsed text, for the server's own services
    };

    void InitComponent() override;
    void Init() override;

    const std::vector<Table>& Tables() const { return tables_; }
    // The server's copy of a table as a document; null when it has none.
    const JsonValue* TableDoc(std::string_view name) const;

private:
    void Load();
    void OnSync(BaseConn& conn, const JsonValue& md5s);

    engine::Handle<LocalAccountServer> server_;
    std::vector<Table> tables_;
};

}  // namespace game
