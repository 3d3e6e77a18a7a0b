#pragma once
// The local account server's durable store: one embedded database file in
// the data folder, a row per player holding the player's document, and a
// few named settings (the next player id). Write-ahead logging, and every
// request's changes in one transaction: a change is acknowledged only once
// its transaction has committed, and a server killed at any point reopens
// with every committed change and none of a half-done one.
//
// Every statement is prepared once with bound parameters; no value is ever
// spliced into statement text.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace game {

class PlayerDatabase {
public:
    // Opens (or creates) the file; ok() tells whether it can be used.
    explicit PlayerDatabase(const std::filesystem::path& file);
    ~PlayerDatabase();
    PlayerDatabase(const PlayerDatabase&) = delete;
    PlayerDatabase& operator=(const PlayerDatabase&) = delete;

    bool ok() const { return db_ != nullptr; }

    // players
    bool PutPlayer(int32_t id, std::string_view document);
    // Every stored player in id order; a false return from visit stops.
    bool ForEachPlayer(const std::function<bool(int32_t id, std::string_view document)>& visit);

    // settings
    std::optional<std::string> Setting(std::string_view name);
    bool PutSetting(std::string_view name, std::string_view value);

    // Groups the writes until Commit into one transaction; nested scopes
    // join the outer one. Without Commit the writes are rolled back.
    class Transaction {
    public:
        explicit Transaction(PlayerDatabase& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        bool Commit();

    private:
        PlayerDatabase& db_;
        bool began_ = false;
        bool done_ = false;
    };

private:
    bool Run(sqlite3_stmt* statement);
    void Fail(std::string_view what);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* putPlayer_ = nullptr;
    sqlite3_stmt* allPlayers_ = nullptr;
    sqlite3_stmt* getSetting_ = nullptr;
    sqlite3_stmt* putSetting_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    int depth_ = 0;              // open transaction scopes
    bool failedInside_ = false;  // a write failed in the open transaction
};

}  // namespace game
