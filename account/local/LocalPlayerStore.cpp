/*
 * Keeps player accounts as JSON documents in a database, with a full copy in memory that answers
 * the lookups. The constructor imports old files once, loads the stored players and moves nextId_
 * past the ids it has seen. Each Player has a record, groups of items and secrets; lookups hand
 * out copies, and a change is made on a copy and takes effect through Save, which writes the
 * database before memory and the two indexes, by account name and by social key. Passwords are
 * stored only as salted hashes.
 */
#include "account/local/LocalPlayerStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <system_error>
#include <vector>

#include "engine/app/AtomicFile.h"
#include "engine/app/Hex.h"
#include "engine/app/OutsideJson.h"
#include "framework/core/DLoger.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

// The groups a new player starts with and the ones LoginContent sends. A group stored under
// another name is kept but does not reach the client.
constexpr std::string_view kGroups[] = {"tank", "shell", "friend", "task", "task_record"};
// The count is not stored beside the hashes, so changing it makes the existing account passwords
// stop matching.
constexpr int kAccountHashRounds = 20000;

// The next player id, as decimal text: beside the old documents, and as a
// database setting.
constexpr const char* kNextIdFile = "next_id";
constexpr const char* kNextIdSetting = "next_player_id";
// Set once the old documents are in the database; they are never read again.
constexpr const char* kImportedSetting = "imported_player_files";

// Gives two characters per byte, so 8 bytes make 16. It throws when the generator fails, so no
// password or salt is made from the zeroed buffer.
std::string RandomHex(size_t bytes) {
    std::vector<uint8_t> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) throw std::runtime_error("no random bytes");
    return engine::HexEncode(raw, false);
}

std::string Sha256Hex(std::string_view text) {
    // The buffer fits the largest digest OpenSSL knows; size then says how much was written, 32
    // bytes for SHA-256, and only that part is encoded.
    std::array<uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
    return engine::HexEncode(std::span<const uint8_t>(digest.data(), size), false);
}

// Derives 32 bytes with PBKDF2 over HMAC-SHA-256, for passwords that people choose. The salt goes
// in as its hex text, not decoded to bytes, and has to be passed in that same form when checking.
std::string SlowHashHex(std::string_view password, std::string_view salt) {
    std::array<uint8_t, 32> out{};
    PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                      reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                      kAccountHashRounds, EVP_sha256(), static_cast<int>(out.size()), out.data());
    return engine::HexEncode(out, false);
}

bool SameText(std::string_view a, std::string_view b) {
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // show how much of a hash matched. The sizes are compared first because it reads a.size()
    // bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A secret that is missing or not a string comes back empty, and the password checks treat an
// empty hash as no match.
std::string SecretOf(const JsonValue& secrets, const char* key) {
    const auto it = secrets.find(key);
    return it != secrets.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The whole stem must be a positive number: "12.json" gives 12, while "12a.json", "0.json" and
// "next_id" give nothing.
std::optional<int32_t> IdFromFileName(const std::filesystem::path& p) {
    if (p.extension() != ".json") return std::nullopt;
    const std::string stem = p.stem().string();
    int32_t id = 0;
    const auto r = std::from_chars(stem.data(), stem.data() + stem.size(), id);
    if (r.ec != std::errc() || r.ptr != stem.data() + stem.size() || id <= 0) return std::nullopt;
    return id;
}

}  // namespace

// The parameter is the data folder, which holds the database; folder_ is its "players" subfolder,
// where the old documents are.
LocalPlayerStore::LocalPlayerStore(std::filesystem::path folder) : folder_(folder / "players") {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    db_ = std::make_unique<PlayerDatabase>(folder / DATABASE_FILE);
    if (!db_->ok()) {
        // Served from memory: every save fails and says so, nothing is lost
        // on disk.
        DLoger::LError("The player database is unavailable: changes cannot be saved");
        return;
    }
    // The import has to come before the counter is read, because it writes that setting, and
    // before the loop below, which is what loads the imported players into memory.
    if (!db_->Setting(kImportedSetting)) ImportFiles();
    if (const auto next = db_->Setting(kNextIdSetting)) {
        int32_t value = 0;
        const auto r = std::from_chars(next->data(), next->data() + next->size(), value);
        // The stored counter can only raise nextId_. The loop below raises it further if a player
        // has a higher id than the counter expects.
        if (r.ec == std::errc() && value > nextId_) nextId_ = value;
    }
    db_->ForEachPlayer([this](int32_t id, std::string_view document) {
        if (!Load(id, document)) DLoger::LError("A stored player cannot be read and is skipped: " + std::to_string(id));
        // Even an unreadable player's id is never given again.
        if (id < INT32_MAX) nextId_ = std::max(nextId_, id + 1);
        return true;
    });
}

LocalPlayerStore::~LocalPlayerStore() = default;

// Accepts a document only if its record carries the same id it is stored under. Missing or
// malformed groups and secrets do not reject the player; they stay as a new Player has them.
bool LocalPlayerStore::Load(int32_t id, std::string_view document) {
    engine::JsonFault fault;
    auto doc = engine::ParseOutsideJson<JsonValue>(document, &fault);
    if (!doc || !doc->is_object() || !doc->contains("record") || !(*doc)["record"].is_object() ||
        (*doc)["record"].value("id", 0) != id)
        return false;
    Player p;
    p.record = std::move((*doc)["record"]);
    if (doc->contains("groups") && (*doc)["groups"].is_object()) p.groups = std::move((*doc)["groups"]);
    if (doc->contains("secrets") && (*doc)["secrets"].is_object()) p.secrets = std::move((*doc)["secrets"]);
    // Indexed before the move, which leaves p without its contents.
    Index(p);
    players_[id] = std::move(p);
    return true;
}

// Copies the old documents into the database in one transaction together with the id counter and
// the marker. If the commit fails the marker is not stored either, so the next start repeats the
// whole import.
void LocalPlayerStore::ImportFiles() {
    int32_t next = nextId_;
    if (const auto counter = engine::AtomicFile::Read(folder_ / kNextIdFile);
        counter.status == engine::AtomicFile::ReadStatus::Ok) {
        const std::string text(counter.bytes.begin(), counter.bytes.end());
        int32_t value = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
        if (r.ec == std::errc() && value > next) next = value;
    }
    PlayerDatabase::Transaction import(*db_);
    size_t imported = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        // A document moved aside still holds its id: it is never given again.
        if (const std::string name = entry.path().filename().string(); name.find(".json.broken") != std::string::npos) {
            int32_t asideId = 0;
            const auto r = std::from_chars(name.data(), name.data() + name.size(), asideId);
            // The number is read from the front of the name, so "12.json.broken" gives 12 and the
            // next id becomes at least 13.
            if (r.ec == std::errc() && asideId > 0 && asideId < INT32_MAX) next = std::max(next, asideId + 1);
            continue;
        }
        const auto id = IdFromFileName(entry.path());
        if (!id) continue;
        // Counted before the file is read, so a document that turns out to be unreadable still
        // reserves its id.
        if (*id < INT32_MAX) next = std::max(next, *id + 1);
        const auto read = engine::AtomicFile::Read(entry.path());
        engine::JsonFault fault;
        auto doc = read.status == engine::AtomicFile::ReadStatus::Ok
                       ? engine::ParseOutsideJson<JsonValue>(read.bytes, &fault)
                       : std::nullopt;
        if (!doc || !doc->is_object() || !doc->contains("record") || !(*doc)["record"].is_object() ||
            (*doc)["record"].value("id", 0) != *id) {
            DLoger::LError("玩家文档无法读取，已移到一旁：" + entry.path().filename().string() +
                           (doc ? std::string() : " " + fault.Describe()));
            engine::AtomicFile::MoveAside(entry.path());
            continue;
        }
        // Builds the document anew from the three parts that Load and Save use; other top-level
        // keys of the old file are not carried over.
        JsonValue stored = JsonValue::object();
        stored["record"] = std::move((*doc)["record"]);
        stored["groups"] =
            doc->contains("groups") && (*doc)["groups"].is_object() ? std::move((*doc)["groups"]) : JsonValue::object();
        stored["secrets"] = doc->contains("secrets") && (*doc)["secrets"].is_object() ? std::move((*doc)["secrets"])
                                                                                      : JsonValue::object();
        if (!db_->PutPlayer(*id, stored.dump())) break;
        ++imported;
    }
    db_->PutSetting(kNextIdSetting, std::to_string(next));
    // The constructor tests only whether this setting exists, so an import that found no files,
    // stored as "0", also counts as done.
    db_->PutSetting(kImportedSetting, std::to_string(imported));
    if (!import.Commit()) {
        DLoger::LError("The player documents could not be imported; the next start tries again");
        return;
    }
    if (imported > 0)
        if (const auto& log = DLoger::Warning())
            log->L("Imported " + std::to_string(imported) + " player documents into the database; the files are kept");
}

// The colon keeps type and id apart: type 1 with id "23" hashes "1:23", type 12 with id "3" hashes
// "12:3". Only the hash is stored, not the social id itself.
std::string LocalPlayerStore::SocialKey(int32_t socialType, std::string_view socialId) {
    return Sha256Hex(std::to_string(socialType) + ":" + std::string(socialId));
}

// Adds or overwrites entries but removes none. An account name that is given up has to be erased
// by the caller, as SetAccount does.
void LocalPlayerStore::Index(const Player& player) {
    const std::string account = player.record.value("account_id", std::string());
    if (!account.empty()) byAccount_[account] = player.id();
    if (const auto it = player.secrets.find("social"); it != player.secrets.end() && it->is_array())
        for (const JsonValue& key : *it)
            if (key.is_string()) bySocial_[key.get<std::string>()] = player.id();
}

bool LocalPlayerStore::Save(const Player& player) {
    JsonValue doc = JsonValue::object();
    doc["record"] = player.record;
    doc["groups"] = player.groups;
    doc["secrets"] = player.secrets;
    // The database comes first: if the write fails, memory and indexes still show the old player
    // and the caller sees false.
    if (!db_->PutPlayer(player.id(), doc.dump())) return false;
    players_[player.id()] = player;
    Index(player);
    return true;
}

// The caller owns the transaction and ends it with Commit. Saves made while it is open change the
// copy in memory at once, before the commit.
std::unique_ptr<PlayerDatabase::Transaction> LocalPlayerStore::Request() {
    return std::make_unique<PlayerDatabase::Transaction>(*db_);
}

// Registers a player with starting values and a first device password. nextId_ moves only after
// the commit, so a refused registration leaves the id for the next attempt.
std::optional<LocalPlayerStore::Player> LocalPlayerStore::Create(const JsonValue& deviceInfo,
                                                                 std::string* issuedPassword) {
    if (players_.size() >= MAX_PLAYERS) {
        DLoger::LError("玩家数已达上限，拒绝注册");
        return std::nullopt;
    }
    Player p;
    const int32_t id = nextId_;
    // The counter and the player in one transaction: an id is handed out
    // once, with its player, or not at all.
    PlayerDatabase::Transaction registration(*db_);
    if (!db_->PutSetting(kNextIdSetting, std::to_string(id + 1))) {
        DLoger::LError("The player id counter cannot be written: registration refused");
        return std::nullopt;
    }
    const std::string now = STool::ToMysqlTimeStr(STool::UtcNow());
    p.record["id"] = id;
    p.record["nickname"] = "Tanker" + std::to_string(id);
    p.record["account_id"] = "";
    p.record["social_type"] = 0;
    p.record["register_date"] = now;
    p.record["last_login_date"] = now;
    // Long ago, so the first day of play gets its daily reset.
    p.record["daily_refresh_date"] = "2000-01-01 00:00:00";
    p.record["time_zone"] = 0;
    p.record["coin"] = 1000;
    p.record["diamond"] = 50;
    // Every player starts with the first chapter's first level open, as the
    // shipped offline document does, so the level selection shows it open.
    p.record["e1_levels"] = "10000";
    if (deviceInfo.is_object()) {
        // Accepts whole hours from -12 to 14. Another number, a fraction or text leaves the 0 set
        // above.
        if (const auto tz = deviceInfo.find("time_zone");
            tz != deviceInfo.end() && tz->is_number_integer() && tz->get<int64_t>() >= -12 && tz->get<int64_t>() <= 14)
            p.record["time_zone"] = tz->get<int64_t>();
        // Only these keys are taken from what the client sends, so it cannot set fields such as
        // coin. A key that is missing or not text leaves no field.
        for (const char* key : {"market_channel", "platform", "install_mode", "device_model", "device_name",
                                "operating_system", "system_memory_size"})
            if (const auto it = deviceInfo.find(key); it != deviceInfo.end() && it->is_string())
                p.record[key] = it->get<std::string>().substr(0, 64);
    }
    // Each group starts as an object, so the entries below can be added and later lookups find a
    // container. Item keys are ids as decimal text.
    for (std::string_view g : kGroups) p.groups[std::string(g)] = JsonValue::object();
    // The first tank and its shell, as the shipped offline document starts:
    // a player can play the first chapter and join a match from the start.
    p.groups["tank"]["1"] =
        JsonValue{{"tank_id", 1},       {"tank_level", 1}, {"health", 1}, {"armor", 1},      {"damage", 1},
                  {"inner_defence", 1}, {"skill1", 0},     {"skill2", 0}, {"components", 0}, {"talent", 0}};
    p.groups["shell"]["1000"] = JsonValue{{"shell_id", 1000}, {"shell_level", 1}, {"shell_frag_count", 0}};
    // This also does the player's first Save, inside the open transaction, so the new player is
    // already in players_ before the commit.
    if (!IssuePassword(p, issuedPassword)) return std::nullopt;
    if (!registration.Commit()) {
        // Takes back the copy that Save put into memory, as the database did not keep the player.
        players_.erase(id);
        DLoger::LError("A new player could not be stored: registration refused");
        return std::nullopt;
    }
    ++nextId_;
    return p;
}

// Makes a new random device password of 24 hex characters and stores only its salt and hash. The
// plain text leaves through issuedPassword alone, which may be null, and cannot be read back
// later.
bool LocalPlayerStore::IssuePassword(Player& player, std::string* issuedPassword) {
    const std::string ppw = RandomHex(12);
    const std::string salt = RandomHex(8);
    Player changed = player;
    // One password per device that logged in, the oldest forgotten first.
    JsonValue& issued = changed.secrets["ppw"];
    if (!issued.is_array()) issued = JsonValue::array();
    // The hash covers the salt text followed by the password, and CheckPassword must join them in
    // the same order. New entries go to the end, so the front one is the oldest.
    issued.push_back(JsonValue{{"salt", salt}, {"hash", Sha256Hex(salt + ppw)}});
    while (issued.size() > MAX_DEVICES) issued.erase(issued.begin());
    // The caller's player is replaced only after a successful save; on failure it keeps its old
    // passwords.
    if (!Save(changed)) return false;
    player = std::move(changed);
    if (issuedPassword) *issuedPassword = ppw;
    return true;
}

// Returns a copy, so editing it changes nothing in the store until it is passed to Save.
std::optional<LocalPlayerStore::Player> LocalPlayerStore::Find(int32_t id) const {
    const auto it = players_.find(id);
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

// Tries the password against each device's entry, since each has its own salt, and returns a copy
// of the player on the first match. Entries without a hash are passed over.
std::optional<LocalPlayerStore::Player> LocalPlayerStore::CheckPassword(int32_t id, std::string_view ppw) const {
    const auto it = players_.find(id);
    if (it == players_.end() || ppw.empty()) return std::nullopt;
    const auto issued = it->second.secrets.find("ppw");
    if (issued == it->second.secrets.end() || !issued->is_array()) return std::nullopt;
    for (const JsonValue& entry : *issued) {
        if (!entry.is_object()) continue;
        const std::string hash = SecretOf(entry, "hash");
        if (!hash.empty() && SameText(Sha256Hex(SecretOf(entry, "salt") + std::string(ppw)), hash)) return it->second;
    }
    return std::nullopt;
}

std::optional<LocalPlayerStore::Player> LocalPlayerStore::FindAccount(std::string_view accountName) const {
    const auto it = byAccount_.find(accountName);
    return it == byAccount_.end() ? std::nullopt : Find(it->second);
}

// This, AccountSecret and SameHash are the steps of CheckAccountPassword on their own. The slow
// hash here uses no store state, so it can be computed apart from the lookup.
std::string LocalPlayerStore::AccountPasswordHash(const std::string& password, const std::string& salt) {
    return SlowHashHex(password, salt);
}

// The salt comes first and the hash second. Both are strings, so swapping them would compile and
// then match no password.
std::pair<std::string, std::string> LocalPlayerStore::AccountSecret(const Player& player) {
    return {SecretOf(player.secrets, "account_salt"), SecretOf(player.secrets, "account_hash")};
}

bool LocalPlayerStore::SameHash(std::string_view a, std::string_view b) { return SameText(a, b); }

bool LocalPlayerStore::CheckAccountPassword(const Player& player, std::string_view password) const {
    const std::string salt = SecretOf(player.secrets, "account_salt");
    const std::string hash = SecretOf(player.secrets, "account_hash");
    // A player without an account hash matches no password, not even a blank one.
    return !hash.empty() && SameText(SlowHashHex(password, salt), hash);
}

std::optional<LocalPlayerStore::Player> LocalPlayerStore::FindSocial(int32_t socialType,
                                                                     std::string_view socialId) const {
    const auto it = bySocial_.find(SocialKey(socialType, socialId));
    return it == bySocial_.end() ? std::nullopt : Find(it->second);
}

// Sets the name and password together, with a new salt each time. The name is not compared with
// other players here: Save points it at this player, so it should be known to be free beforehand.
bool LocalPlayerStore::SetAccount(Player& player, const std::string& accountName, std::string_view password) {
    Player changed = player;
    const std::string salt = RandomHex(8);
    changed.record["account_id"] = accountName;
    changed.secrets["account_salt"] = salt;
    changed.secrets["account_hash"] = SlowHashHex(password, salt);
    const std::string previous = player.record.value("account_id", std::string());
    if (!Save(changed)) return false;
    // The old name is dropped only after the save, so a failure leaves it working. If the name is
    // unchanged, erasing it would remove the entry Save has just written.
    if (!previous.empty() && previous != accountName) byAccount_.erase(previous);
    player = std::move(changed);
    return true;
}

// Adds one more social key and keeps the earlier ones, so each bound login still finds the player.
// The social_type field shows only the latest binding.
bool LocalPlayerStore::BindSocial(Player& player, int32_t socialType, std::string_view socialId) {
    Player changed = player;
    changed.record["social_type"] = socialType;
    JsonValue& keys = changed.secrets["social"];
    if (!keys.is_array()) keys = JsonValue::array();
    keys.push_back(SocialKey(socialType, socialId));
    if (!Save(changed)) return false;
    player = std::move(changed);
    return true;
}

// Builds the login reply, in which each value is JSON text inside a string rather than a nested
// object. The plain password goes only into this copy of the record, and the secrets are left out.
// A group the player lacks is sent as "{}".
JsonValue LocalPlayerStore::LoginContent(const Player& player, std::string_view ppw) {
    JsonValue record = player.record;
    record["ppw"] = std::string(ppw);
    JsonValue content = JsonValue::object();
    content["player"] = record.dump();
    for (std::string_view g : kGroups) {
        const auto it = player.groups.find(std::string(g));
        content[std::string(g)] = (it != player.groups.end() ? *it : JsonValue::object()).dump();
    }
    return content;
}

}  // namespace game
