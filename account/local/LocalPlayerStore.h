#pragma once
// The local account server's players: one document per player in the data
// folder's database ("players.db", see PlayerDatabase), each change written
// through before it is acknowledged. A data folder from before the database
// has its documents ("players/<id>.json") imported on the first start; the
// files stay where they are, untouched after that. The store keeps the player
// record the client receives and, apart from it, what only the server may
// see: salted hashes of the server-issued password and of the account
// password, and hashes of the bound social ids. No secret is kept in the
// clear or written to a log.
//
// Look-ups by account name and by social account go through an index built
// when the store opens and kept with every write.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "account/local/PlayerDatabase.h"
#include "wire/dispatch/JsonValue.h"

namespace game {

class LocalPlayerStore {
public:
    // More players than this and a registration is refused.
    static constexpr size_t MAX_PLAYERS = 100000;
    static constexpr int32_t FIRST_ID = 10001;
    // Server-issued passwords kept per player, one per device logged in.
    static constexpr size_t MAX_DEVICES = 8;

    // One player as the server holds it.
    struct Player {
        JsonValue record = JsonValue::object();   // what the client receives, without "ppw"
        JsonValue groups = JsonValue::object();   // "tank", "shell", "friend", "task", "task_record"
        JsonValue secrets = JsonValue::object();  // hashes and salts; never sent
        int32_t id() const { return record.value("id", 0); }
    };

    // The database's file in the data folder.
    static constexpr const char* DATABASE_FILE = "players.db";

    // Opens the data folder's database, importing the documents under
    // folder/players first when it has never done so; a document that
    // cannot be read is moved aside and logged, never deleted.
    explicit LocalPlayerStore(std::filesystem::path folder);
    ~LocalPlayerStore();

    size_t size() const { return players_.size(); }

    // A new visitor with a fresh server-issued password, stored before it
    // returns; the password is handed back once, for the login reply.
    // Nothing when the store is full or the write failed.
    std::optional<Player> Create(const JsonValue& deviceInfo, std::string* issuedPassword);
    std::optional<Player> Find(int32_t id) const;
    // The player whose server-issued password this is; nothing otherwise.
    std::optional<Player> CheckPassword(int32_t id, std::string_view ppw) const;
    std::optional<Player> FindAccount(std::string_view accountName) const;
    bool CheckAccountPassword(const Player& player, std::string_view password) const;
    // The slow hash of an account password, for a worker thread: it reads
    // nothing of the store.
    static std::string AccountPasswordHash(const std::string& password, const std::string& salt);
    // The stored salt and hash of the player's account password.
    static std::pair<std::string, std::string> AccountSecret(const Player& player);
    static bool SameHash(std::string_view a, std::string_view b);
    std::optional<Player> FindSocial(int32_t socialType, std::string_view socialId) const;

    // Changes written through at once; false (and nothing changed) when the
    // write failed.
    bool SetAccount(Player& player, const std::string& accountName, std::string_view password);
    bool BindSocial(Player& player, int32_t socialType, std::string_view socialId);
    // A fresh server-issued password for the player, replacing the old one.
    bool IssuePassword(Player& player, std::string* issuedPassword);
    bool Save(const Player& player);
    // Groups the saves of one request that changes several players, so they
    // land together or not at all.
    std::unique_ptr<PlayerDatabase::Transaction> Request();

    // The login reply's "content": the record (with the password just
    // checked or issued) first, then the groups, each as its JSON text.
    static JsonValue LoginContent(const Player& player, std::string_view ppw);

private:
    void ImportFiles();
    bool Load(int32_t id, std::string_view document);
    void Index(const Player& player);
    static std::string SocialKey(int32_t socialType, std::string_view socialId);

    std::filesystem::path folder_;  // the documents of old, imported once
    std::unique_ptr<PlayerDatabase> db_;
    std::map<int32_t, Player> players_;
    std::map<std::string, int32_t, std::less<>> byAccount_;
    std::map<std::string, int32_t, std::less<>> bySocial_;
    int32_t nextId_ = FIRST_ID;
};

}  // namespace game
