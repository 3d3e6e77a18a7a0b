#include "account/local/PlayerDatabase.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include "framework/core/DLoger.h"

namespace game {
namespace {

// Fixed statement texts; values only ever go in through bound parameters.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players (id INTEGER PRIMARY KEY, document TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);";
constexpr const char* kPutPlayer =
    "INSERT INTO players (id, document) VALUES (?1, ?2) ON CONFLICT (id) DO UPDATE SET document = excluded.document";
constexpr const char* kAllPlayers = "SELECT id, document FROM players ORDER BY id";
constexpr const char* kGetSetting = "SELECT value FROM settings WHERE name = ?1";
constexpr const char* kPutSetting =
    "INSERT INTO settings (name, value) VALUES (?1, ?2) ON CONFLICT (name) DO UPDATE SET value = excluded.value";

// Owner-only: the documents hold password hashes.
constexpr mode_t kFileMode = 0600;

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : "";
}

}  // namespace

PlayerDatabase::PlayerDatabase(const std::filesystem::path& file) {
    std::error_code ec;
    const bool fresh = !std::filesystem::exists(file, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        DLoger::LError(std::string("The player database cannot be opened: ") + (db ? sqlite3_errmsg(db) : "no memory"));
        sqlite3_close(db);
        return;
    }
    // A file someone has made read-only keeps its mode; the connection is
    // then read-only and every write fails.
    if (fresh) ::chmod(file.c_str(), kFileMode);
    db_ = db;
    sqlite3_busy_timeout(db_, 5000);
    // Write-ahead logging: a commit appends to the log, readers never block.
    // A killed server loses nothing committed, since the log is written
    // before a commit returns; NORMAL syncs it at checkpoints instead of at
    // every commit, so only a power cut may roll back the latest commits,
    // never leave a half-written one.
    // A file the system lets us only read opens read-only: the settings and
    // the schema are then what it holds, and the statements below tell
    // whether it can be served from.
    sqlite3_exec(db_, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&putPlayer_, kPutPlayer},   {&allPlayers_, kAllPlayers},  {&getSetting_, kGetSetting},
        {&putSetting_, kPutSetting}, {&begin_, "BEGIN IMMEDIATE"}, {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"}};
    for (const auto& [slot, text] : statements) {
        if (sqlite3_prepare_v3(db_, text, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr) != SQLITE_OK) {
            Fail("prepare its statements");
            return;
        }
    }
}

PlayerDatabase::~PlayerDatabase() {
    for (sqlite3_stmt* s : {putPlayer_, allPlayers_, getSetting_, putSetting_, begin_, commit_, rollback_})
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

void PlayerDatabase::Fail(std::string_view what) {
    DLoger::LError("The player database cannot " + std::string(what) + ": " + sqlite3_errmsg(db_));
    for (sqlite3_stmt** s : {&putPlayer_, &allPlayers_, &getSetting_, &putSetting_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

bool PlayerDatabase::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    DLoger::LError(std::string("A player database write failed: ") + sqlite3_errstr(rc));
    if (depth_ > 0) failedInside_ = true;
    return false;
}

bool PlayerDatabase::PutPlayer(int32_t id, std::string_view document) {
    if (!db_) return false;
    sqlite3_bind_int64(putPlayer_, 1, id);
    sqlite3_bind_text(putPlayer_, 2, document.data(), static_cast<int>(document.size()), SQLITE_STATIC);
    return Run(putPlayer_);
}

bool PlayerDatabase::ForEachPlayer(const std::function<bool(int32_t, std::string_view)>& visit) {
    if (!db_) return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(allPlayers_)) == SQLITE_ROW) {
        const sqlite3_int64 id = sqlite3_column_int64(allPlayers_, 0);
        if (id <= 0 || id > INT32_MAX) continue;
        if (!visit(static_cast<int32_t>(id), ColumnText(allPlayers_, 1))) break;
    }
    sqlite3_reset(allPlayers_);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

std::optional<std::string> PlayerDatabase::Setting(std::string_view name) {
    if (!db_) return std::nullopt;
    sqlite3_bind_text(getSetting_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    std::optional<std::string> value;
    if (sqlite3_step(getSetting_) == SQLITE_ROW) value = std::string(ColumnText(getSetting_, 0));
    sqlite3_reset(getSetting_);
    sqlite3_clear_bindings(getSetting_);
    return value;
}

bool PlayerDatabase::PutSetting(std::string_view name, std::string_view value) {
    if (!db_) return false;
    sqlite3_bind_text(putSetting_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_text(putSetting_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    return Run(putSetting_);
}

PlayerDatabase::Transaction::Transaction(PlayerDatabase& db) : db_(db) {
    if (!db_.db_) return;
    if (db_.depth_++ > 0) return;
    db_.failedInside_ = false;
    began_ = db_.Run(db_.begin_);
}

PlayerDatabase::Transaction::~Transaction() {
    if (!db_.db_ || done_) return;
    // Not committed: the whole transaction is undone, the outer one too.
    db_.failedInside_ = true;
    if (--db_.depth_ == 0 && began_) db_.Run(db_.rollback_);
}

bool PlayerDatabase::Transaction::Commit() {
    if (!db_.db_ || done_) return false;
    done_ = true;
    if (--db_.depth_ > 0) return !db_.failedInside_;
    if (!began_) return false;
    if (db_.failedInside_ || !db_.Run(db_.commit_)) {
        db_.Run(db_.rollback_);
        return false;
    }
    return true;
}

}  // namespace game
