/*
 * Keeps the logged-in player's data in two forms: a JSON mirror read by key, and typed records,
 * one for the player and a map per group. A login replaces both; change, add and remove pushes
 * then edit both. Each of these checks its input before the first write, so a refused document
 * leaves the old data standing. A push ends by telling the listeners of the top-level keys it
 * names, and while they run the feeding calls and SetValueByKey are refused. Direct writes go to
 * one form only: SetValueByKey to the mirror, Set to the player record.
 */
#include "data/store/PlayerData.h"

#include <charconv>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/tables/TableReader.h"
#include "engine/app/OutsideJson.h"
#include "engine/core/WorldLocal.h"

namespace game {

namespace {

using JsonValue = PlayerData::JsonValue;

bool IsGroupName(std::string_view name) {
    for (std::string_view g : PlayerData::kGroupNames)
        if (g == name) return true;
    return false;
}

// A record id as the documents write it: the plain decimal text of a 32-bit
// integer. Other spellings ("01001", " 1001") would let the mirror and the
// typed maps key the same record differently, so they are refused.
std::optional<int> ParseId(std::string_view text) {
    int32_t id = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, id);
    // The round trip through to_string is what refuses other spellings: "-0" parses as 0, but 0
    // prints as "0".
    if (text.empty() || r.ec != std::errc() || r.ptr != end || std::to_string(id) != text) return std::nullopt;
    return id;
}

// A JSON integer that fits 32 bits; a fraction, even 1.0, and a number in quotes give none. The
// unsigned case is tested first because is_number_integer holds for it as well.
std::optional<int> IntElement(const JsonValue& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u <= uint64_t(INT32_MAX)) return static_cast<int>(u);
        return std::nullopt;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int>(i);
    }
    return std::nullopt;
}

// The position only: the text around a parse error may be a credential.
bool ParseText(const std::string& text, JsonValue& out, std::string& error) {
    engine::JsonFault fault;
    auto parsed = engine::ParseOutsideJson<JsonValue>(text, &fault);
    if (!parsed) {
        error = "不是合法的JSON文本（" + fault.Describe() + "）";
        return false;
    }
    out = std::move(*parsed);
    return true;
}

std::string Quote(std::string_view s) { return "“" + std::string(s) + "”"; }

// Removes direct members only, not those of nested objects. The names repeat those in
// IsCredentialKey and have to change together with them.
void StripCredentials(JsonValue& object) {
    if (!object.is_object()) return;
    object.erase("account_pw");
    object.erase("social_pw");
    object.erase("ppw");
}

void LogError(const std::string& text) {
    if (const auto& log = DLogAccessors::DLogError()) log->L(text);
}

// The five maps in push order, handed to f(name, map).
template <typename F, typename Tank, typename Shell, typename Friend, typename Task, typename Record>
void EachGroup(F&& f, Tank& tank, Shell& shell, Friend& friends, Task& task, Record& record) {
    // The maps have different value types, so f has to be generic; callers compare the name to
    // pick the one map they mean.
    f(std::string_view("tank"), tank);
    f(std::string_view("shell"), shell);
    f(std::string_view("friend"), friends);
    f(std::string_view("task"), task);
    f(std::string_view("task_record"), record);
}

// Reads a group object (id text -> record object) into a new map.
template <typename R>
bool MapGroup(std::string_view group, const JsonValue& doc, std::map<int, R>& out, std::string& error) {
    if (!doc.is_object()) {
        error = Quote(group) + "不是JSON对象";
        return false;
    }
    for (const auto& [idText, value] : doc.items()) {
        const auto id = ParseId(idText);
        if (!id) {
            error = Quote(group) + "下的编号" + Quote(idText) + "不是整数";
            return false;
        }
        R record;
        std::string why;
        if (!record.FillFrom(value, why)) {
            error = Quote(group) + "下的记录" + Quote(idText) + "：" + why;
            return false;
        }
        out.emplace(*id, std::move(record));
    }
    return true;
}

// Every object of the delta must meet an object of the same name in the
// target, or the merge could not put it anywhere.
bool CheckMerge(const JsonValue& delta, const JsonValue& target, const std::string& path, std::string& error) {
    for (const auto& [name, value] : delta.items()) {
        if (!value.is_object()) continue;
        const std::string here = path.empty() ? name : path + "/" + name;
        const auto t = target.find(name);
        if (t == target.end() || !t->is_object()) {
            error = "玩家数据中没有对象" + Quote(here);
            return false;
        }
        if (!CheckMerge(value, *t, here, error)) return false;
    }
    return true;
}

// Writes delta over target in depth, leaving members it does not name. With
// {"coin":5,"tank":{"1001":{"health":3}}} the mirror's coin becomes 5 and tank 1001 changes its
// health alone. A null is stored as null and removes nothing. Credential names are skipped at the
// top level only. CheckMerge must have passed, so that target[name] is an object wherever the
// recursion enters.
void Merge(const JsonValue& delta, JsonValue& target, bool top) {
    for (const auto& [name, value] : delta.items()) {
        if (top && PlayerData::IsCredentialKey(name)) continue;
        if (value.is_object()) Merge(value, target[name], false);
        else target[name] = value;
    }
}

}  // namespace

// The records an add push brings, parsed and checked before anything changes.
struct PlayerData::Groups {
    std::map<int, TankDataClass> tank;
    std::map<int, ShellDataClass> shell;
    std::map<int, FriendDataClass> friends;
    std::map<int, TaskDataClass> task;
    std::map<int, Task_recordDataClass> record;

    template <typename F>
    void Each(F&& f) {
        EachGroup(f, tank, shell, friends, task, record);
    }
};

PlayerData::PlayerData() : mainJData_(JsonValue::object()) {}

PlayerData& PlayerData::In(engine::World& world) { return engine::WorldLocal<PlayerData>::In(world); }

// Outside any game there is no logged-in player; a store shared by the
// process would let one game see another's player. Not asserted: the
// refusal is what a caller outside a world sees in every build.
PlayerData& PlayerData::Singleton() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) throw std::logic_error("the player data read outside any world");
    return In(*world);
}

// Compares exact names. Login, change push, add push and SetValueByKey all keep these keys out of
// the mirror's top level.
bool PlayerData::IsCredentialKey(std::string_view key) {
    return key == "account_pw" || key == "social_pw" || key == "ppw";
}

// the mirror by key

JsonValue PlayerData::GetValueByKey(std::string_view key) { return Singleton().GetValueByKeyInternal(key); }
// Throws std::logic_error outside a world, as do the other static calls here, since each goes
// through Singleton().
void PlayerData::SetValueByKey(std::string_view key, JsonValue value) {
    Singleton().SetValueByKeyInternal(key, std::move(value));
}
engine::Subscription PlayerData::AddListener(std::string_view key, Listener callback) {
    return Singleton().AddListenerInternal(key, std::move(callback));
}
void PlayerData::RemoveListener(std::string_view key, engine::Subscription& listener) {
    Singleton().RemoveListenerInternal(key, listener);
}

JsonValue PlayerData::GetValueByKeyInternal(std::string_view key) const {
    const auto it = mainJData_.find(key);
    return it == mainJData_.end() ? JsonValue() : *it;
}

// Replaces one top-level member. The typed records do not follow and no listener is called.
void PlayerData::SetValueByKeyInternal(std::string_view key, JsonValue value) {
    if (!CanChange("SetValueByKey")) return;
    if (IsCredentialKey(key)) {
        LogError("凭据" + Quote(key) + "不进入玩家数据镜像");
        return;
    }
    mainJData_[std::string(key)] = std::move(value);
}

engine::Subscription PlayerData::AddListenerInternal(std::string_view key, Listener callback) {
    auto it = dicEvent_.find(key);
    if (it == dicEvent_.end()) it = dicEvent_.try_emplace(std::string(key)).first;
    // A failing widget must not keep the others from seeing the change.
    engine::Subscription token =
        it->second.Subscribe([k = it->first, cb = std::move(callback)](const JsonValue& value) {
            if (!cb) return;
            try {
                cb(value);
            } catch (const std::exception& e) {
                LogError("玩家数据监听回调出错，键" + Quote(k) + "：" + e.what());
            } catch (...) {
                LogError("玩家数据监听回调出错，键" + Quote(k));
            }
        });
    // The token knows its key's event, so a removal under another key can be told apart.
    token.SetOwner(&it->second);
    return token;
}

void PlayerData::RemoveListenerInternal(std::string_view key, engine::Subscription& listener) {
    const auto it = dicEvent_.find(key);
    // A token made under another key, or a key nobody listened to, is left alone. The comparison
    // is by the event's address, so dicEvent_ must not move its values when keys are added.
    if (it == dicEvent_.end() || listener.owner() != &it->second) return;
    listener.Reset();
}

bool PlayerData::CanChange(std::string_view what) const {
    // notifying_ is above 0 while SendEvent is on the stack. A change then could destroy the
    // mirror value a listener was handed by reference, or the member SendEvent is about to read.
    if (notifying_ == 0) return true;
    LogError("玩家数据正在通知监听者，回调中不能修改（" + std::string(what) + "）");
    return false;
}

// Uses the document for its keys only; the values handed out come from the mirror, which must be
// updated before the call. A change of one tank's health therefore gives the "tank" listeners the
// whole tank group.
void PlayerData::SendEvent(const JsonValue& document) {
    struct Notifying {
        int& depth;
        // The guard lowers the depth on an exception too; otherwise one throw would block later
        // changes for good.
        explicit Notifying(int& d) : depth(d) { ++depth; }
        ~Notifying() { --depth; }
    } notifying(notifying_);
    for (const auto& [key, unused] : document.items()) {
        const auto listeners = dicEvent_.find(key);
        if (listeners == dicEvent_.end() || listeners->second.listenerCount() == 0) continue;
        const auto value = mainJData_.find(key);
        // Credential keys and groups the mirror lacks end up here, since their names can stand in
        // a push without entering the mirror.
        if (value == mainJData_.end()) continue;
        listeners->second.Invoke(*value);
    }
}

// feeding

bool PlayerData::InitByJsonString(const JsonValue& content) {
    // Works in three stages: parse every text, map the required documents into new records, then
    // swap all of it in. Failures return before the swap, with the old data untouched.
    if (!CanChange("登录数据")) return false;
    auto fail = [](const std::string& why) {
        LogError("登录数据加载失败，保留原数据：" + why);
        return false;
    };
    if (!content.is_object()) return fail("内容不是JSON对象");
    for (std::string_view required : {"player", "tank", "shell", "friend", "task", "task_record"})
        if (!content.contains(required)) return fail("缺少" + Quote(required));

    // Every text is parsed once, in document order.
    std::vector<std::pair<std::string, JsonValue>> parsed;
    for (const auto& [key, value] : content.items()) {
        JsonValue doc;
        std::string why;
        if (!value.is_string()) why = "不是文本";
        else ParseText(value.get_ref<const std::string&>(), doc, why);
        if (!why.empty()) {
            if (key == "player" || IsGroupName(key)) return fail(Quote(key) + why);
            // The further keys only feed the mirror; a bad one is dropped alone.
            LogError("登录数据的" + Quote(key) + why + "，已跳过");
            continue;
        }
        parsed.emplace_back(key, std::move(doc));
    }
    std::string error;
    // Hands out references into parsed, so mapping has to be finished before the documents are
    // moved into the mirror.
    auto parsedOf = [&](std::string_view key) -> const JsonValue& {
        for (const auto& [k, v] : parsed)
            if (k == key) return v;
        throw std::logic_error("required key missing");  // checked above
    };

    auto player = std::make_unique<PlayerDataClass>();
    if (!player->FillFrom(parsedOf("player"), error)) return fail(Quote("player") + "：" + error);
    Groups groups;
    bool mapped = true;
    groups.Each([&](std::string_view name, auto& map) {
        // Each cannot stop early; the flag skips the groups after a failure and keeps the first
        // error text.
        if (mapped) mapped = MapGroup(name, parsedOf(name), map, error);
    });
    if (!mapped) return fail(error);
    if (parsed.empty() || !parsed.front().second.is_object()) return fail("第一个键的内容不是JSON对象");

    // The first document is the new mirror (the player's fields at the top),
    // every later one goes in under its key.
    JsonValue mirror = std::move(parsed.front().second);
    // With player first and holding {"coin":5}, followed by tank holding {}, the mirror becomes
    // {"coin":5,"tank":{}}. A later key that equals a field of the first document overwrites that
    // field.
    for (size_t i = 1; i < parsed.size(); ++i) {
        if (IsCredentialKey(parsed[i].first)) continue;
        mirror[parsed[i].first] = std::move(parsed[i].second);
    }
    StripCredentials(mirror);
    if (const auto player = mirror.find("player"); player != mirror.end()) StripCredentials(*player);

    // Nothing below returns false. Replacing the maps ends the records earlier getters gave out,
    // and no listener is told, so a reader has to fetch its values again after a login.
    playerData_ = std::move(player);
    dicTankData_ = std::move(groups.tank);
    dicShellData_ = std::move(groups.shell);
    dicFriendData_ = std::move(groups.friends);
    dicTaskData_ = std::move(groups.task);
    dicTask_recordData_ = std::move(groups.record);
    mainJData_ = std::move(mirror);
    return true;
}

bool PlayerData::ReceiveChangeJdata(const JsonValue& delta) {
    if (!CanChange("50")) return false;
    auto fail = [](const std::string& why) {
        LogError("属性变更推送(50)已丢弃：" + why);
        return false;
    };
    if (!delta.is_object()) return fail("不是JSON对象");
    for (const auto& [name, value] : delta.items()) {
        if (!IsGroupName(name)) continue;
        if (!value.is_object()) return fail(Quote(name) + "不是JSON对象");
        for (const auto& [idText, fields] : value.items()) {
            if (!ParseId(idText)) return fail(Quote(name) + "下的编号" + Quote(idText) + "不是整数");
            if (!fields.is_object()) return fail(Quote(name + "/" + idText) + "不是JSON对象");
        }
    }
    std::string error;
    // Adding records is the add push's work: a change to a tank the mirror lacks refuses the whole
    // push.
    if (!CheckMerge(delta, mainJData_, "", error)) return fail(error);

    Merge(delta, mainJData_, true);
    if (playerData_) {
        for (const auto& entry : delta.items()) {
            // plain references: lambdas below capture them
            const std::string& name = entry.key();
            const JsonValue& value = entry.value();
            // A plain top-level value belongs to the player record; Set ignores names the record
            // lacks and values of another type, though the mirror may hold them.
            if (!value.is_object()) {
                playerData_->Set(name, value);
                continue;
            }
            auto change = [&](std::string_view group, auto& map) {
                if (group != name) return;
                for (const auto& [idText, fields] : value.items()) {
                    // ParseId was checked for these names above, so the dereference holds. A
                    // record may be in the mirror and not in the maps, for example after
                    // SetValueByKey, and is then passed over.
                    const auto record = map.find(*ParseId(idText));
                    if (record == map.end()) continue;
                    for (const auto& [field, v] : fields.items()) record->second.Set(field, v);
                }
            };
            EachGroup(change, dicTankData_, dicShellData_, dicFriendData_, dicTaskData_, dicTask_recordData_);
        }
    }
    // Last, so that a listener reading the typed records sees the new values as well.
    SendEvent(delta);
    return true;
}

// Every record arrives as JSON in a text under its group and id, such as
// {"tank":{"1001":"{...}"}}. Parsed documents wait in staged and typed records in added until the
// whole push has passed.
bool PlayerData::ReceiveAddJdata(const JsonValue& adata) {
    if (!CanChange("51")) return false;
    auto fail = [](const std::string& why) {
        LogError("子数据添加推送(51)已丢弃：" + why);
        return false;
    };
    if (!adata.is_object()) return fail("不是JSON对象");

    struct Staged {
        std::string name;
        std::vector<std::pair<std::string, JsonValue>> records;
    };
    std::vector<Staged> staged;
    Groups added;
    std::string error;
    for (const auto& entry : adata.items()) {
        // plain references: lambdas below capture them
        const std::string& name = entry.key();
        const JsonValue& group = entry.value();
        if (!group.is_object()) return fail(Quote(name) + "不是JSON对象");
        if (IsCredentialKey(name)) continue;
        if (const auto m = mainJData_.find(name); m != mainJData_.end() && !m->is_object())
            return fail("玩家数据中的" + Quote(name) + "不是对象");
        Staged& s = staged.emplace_back(Staged{name, {}});
        for (const auto& [idText, text] : group.items()) {
            const std::string where = Quote(name + "/" + idText);
            JsonValue doc;
            if (!text.is_string()) return fail(where + "不是文本");
            if (!ParseText(text.get_ref<const std::string&>(), doc, error)) return fail(where + error);
            if (IsGroupName(name)) {
                const auto id = ParseId(idText);
                if (!id) return fail(Quote(name) + "下的编号" + Quote(idText) + "不是整数");
                bool ok = true;
                auto add = [&](std::string_view group, auto& held, auto& map) {
                    if (group != name) return;
                    using Record = typename std::decay_t<decltype(map)>::mapped_type;
                    // An add does not replace a record: an id already held refuses the whole push,
                    // even when its content is the same.
                    if (held.contains(*id) || map.contains(*id)) {
                        error = Quote(name) + "中已有编号" + std::to_string(*id);
                        ok = false;
                        return;
                    }
                    Record record;
                    std::string why;
                    if (!record.FillFrom(doc, why)) {
                        error = where + "：" + why;
                        ok = false;
                        return;
                    }
                    map.emplace(*id, std::move(record));
                };
                // The one call whose name matches does the work and the others return at once. A
                // new group needs a line here as well as in EachGroup and Groups.
                add("tank", dicTankData_, added.tank);
                add("shell", dicShellData_, added.shell);
                add("friend", dicFriendData_, added.friends);
                add("task", dicTaskData_, added.task);
                add("task_record", dicTask_recordData_, added.record);
                if (!ok) return fail(error);
            }
            s.records.emplace_back(idText, std::move(doc));
        }
    }

    for (auto& s : staged) {
        JsonValue& group = mainJData_[s.name];
        // operator[] made a null for a new name. Without this an empty group would stay null, and
        // a later add or remove under that name would be refused as no object.
        if (!group.is_object()) group = JsonValue::object();
        for (auto& [idText, doc] : s.records) group[idText] = std::move(doc);
    }
    // merge moves the map nodes over, so records already held stay where they are and references
    // to them remain good. It would leave duplicate ids behind in added, but the check above let
    // none through.
    dicTankData_.merge(added.tank);
    dicShellData_.merge(added.shell);
    dicFriendData_.merge(added.friends);
    dicTaskData_.merge(added.task);
    dicTask_recordData_.merge(added.record);
    SendEvent(adata);
    return true;
}

// The push lists ids per group, and the two forms key them differently: {"tank":[1001]} erases
// "1001" from the mirror's tank object and 1001 from dicTankData_. An id not held is no error.
bool PlayerData::ReceiveRemoveJdata(const JsonValue& rdata) {
    if (!CanChange("53")) return false;
    auto fail = [](const std::string& why) {
        LogError("子数据移除推送(53)已丢弃：" + why);
        return false;
    };
    if (!rdata.is_object()) return fail("不是JSON对象");
    auto inMirror = [&](const std::string& name) { return !IsCredentialKey(name) && mainJData_.contains(name); };
    for (const auto& [name, ids] : rdata.items()) {
        if (!inMirror(name) && !IsGroupName(name)) continue;
        if (!ids.is_array()) return fail(Quote(name) + "不是数组");
        for (const auto& element : ids)
            if (!IntElement(element)) return fail(Quote(name) + "中有不是整数的元素");
        if (inMirror(name) && !mainJData_.at(name).is_object()) return fail("玩家数据中的" + Quote(name) + "不是对象");
    }

    for (const auto& entry : rdata.items()) {
        // plain references: lambdas below capture them
        const std::string& name = entry.key();
        const JsonValue& ids = entry.value();
        if (inMirror(name)) {
            JsonValue& group = mainJData_.at(name);
            for (const auto& element : ids) group.erase(std::to_string(*IntElement(element)));
        }
        auto remove = [&](std::string_view group, auto& map) {
            if (group != name) return;
            for (const auto& element : ids) map.erase(*IntElement(element));
        };
        EachGroup(remove, dicTankData_, dicShellData_, dicFriendData_, dicTaskData_, dicTask_recordData_);
    }
    SendEvent(rdata);
    return true;
}

void PlayerData::Send(uint16_t msg, const JsonValue& jdata) {
    if (conn) conn->Send(msg, jdata);
}

// reading

int PlayerData::GetCurrencyCount(CurrencyType c) const {
    // A value outside the cases reaches the log below and counts as 0.
    switch (c) {
        case CurrencyType::coin: return GetInt("coin");
        case CurrencyType::cube: return GetInt("cube");
        case CurrencyType::diamond: return GetInt("diamond");
    }
    if (const auto& log = DLogError()) log->L("获得货币数量，但未处理货币类型" + std::to_string(static_cast<int>(c)));
    return 0;
}

std::string PlayerData::GetTankLevels(TankType t) const {
    const int stage = static_cast<int>(t);
    // The key is built from the number: stage 3 reads "e3_levels". Values outside E1 to E8 give an
    // empty text without a lookup.
    if (stage < static_cast<int>(TankType::E1) || stage > static_cast<int>(TankType::E8)) return {};
    return GetString("e" + std::to_string(stage) + "_levels");
}

// at() throws std::out_of_range for an id that is not held, as in the four getters below; test
// with the matching contains call first.
const TankDataClass& PlayerData::GetOneTankData(int id) const { return dicTankData_.at(id); }
const ShellDataClass& PlayerData::GetOneShellData(int id) const { return dicShellData_.at(id); }
const FriendDataClass& PlayerData::GetOneFriendData(int id) const { return dicFriendData_.at(id); }
const TaskDataClass& PlayerData::GetOneTaskData(int id) const { return dicTaskData_.at(id); }
const Task_recordDataClass& PlayerData::GetOneTask_recordData(int id) const { return dicTask_recordData_.at(id); }

// The upgrade level as stored, not the value it leads to, which GetTankPropertyValue works out. 0
// means a tank not held as well as a level of 0.
int PlayerData::GetTankPropertyLevel(TankType t, TankProperty p) const {
    const auto it = dicTankData_.find(static_cast<int>(t));
    if (it == dicTankData_.end()) return 0;
    const TankDataClass& tank = it->second;
    switch (p) {
        case TankProperty::TankLevel: return tank.tank_level();
        case TankProperty::Health: return tank.health();
        case TankProperty::Armor: return tank.armor();
        case TankProperty::Damage: return tank.damage();
        case TankProperty::InnerDefence: return tank.inner_defence();
        case TankProperty::Skill1: return tank.skill1();
        case TankProperty::Skill2: return tank.skill2();
    }
    return 0;
}

int PlayerData::GetTankComponents(TankType t) const {
    const auto it = dicTankData_.find(static_cast<int>(t));
    return it == dicTankData_.end() ? 0 : it->second.components();
}

// Base value plus the growth per level, from the table row and the player's record: base 100,
// growth 20 and level 3 give 160. TankLevel and the skills have no such formula and return the
// level itself.
int PlayerData::GetTankPropertyValue(TankType t, TankProperty p) const {
    const auto* row = TableReader::TankPropertiesRow(static_cast<int>(t));
    const auto tank = dicTankData_.find(static_cast<int>(t));
    if (!row || tank == dicTankData_.end()) {
        LogError("取坦克属性值，但没有坦克" + std::to_string(static_cast<int>(t)) +
                 (row ? "的数据" : "的TankProperties行"));
        return 0;
    }
    const TankDataClass& d = tank->second;
    auto grown = [](int32_t base, int32_t perLevel, int32_t level) {
        // Unsigned arithmetic wraps where signed overflow would be undefined; negative growth
        // still comes out right, 100 with -5 at level 3 giving 85.
        return static_cast<int32_t>(uint32_t(base) + uint32_t(perLevel) * uint32_t(level));
    };
    switch (p) {
        case TankProperty::TankLevel: return d.tank_level();
        case TankProperty::Health: return grown(row->base_hp, row->base_hp_d, d.health());
        case TankProperty::Armor: return grown(row->base_armor, row->base_armor_d, d.armor());
        case TankProperty::Damage: return grown(row->base_damage, row->base_damage_d, d.damage());
        case TankProperty::InnerDefence:
            return grown(row->base_inner_defence, row->base_inner_defence_d, d.inner_defence());
        case TankProperty::Skill1: return d.skill1();
        case TankProperty::Skill2: return d.skill2();
    }
    return 0;
}

float PlayerData::GetTankFixedPropertyValue(TankType t, TankFixedProperty p) const {
    // Reads the table alone, so it also answers for tanks the player does not hold.
    const auto* row = TableReader::TankPropertiesRow(static_cast<int>(t));
    if (!row) {
        LogError("取坦克固定属性值，但没有坦克" + std::to_string(static_cast<int>(t)) + "的TankProperties行");
        return 0;
    }
    switch (p) {
        case TankFixedProperty::Speed: return static_cast<float>(row->speed);
        case TankFixedProperty::CD: return static_cast<float>(row->cd);
        case TankFixedProperty::BouncingRate: return static_cast<float>(row->bouncing_rate);
    }
    return 0;
}

// key-based access

int PlayerData::GetInt(std::string_view key) const { return playerData_ ? playerData_->GetInt(key) : 0; }
std::string PlayerData::GetString(std::string_view key) const {
    return playerData_ ? playerData_->GetString(key) : std::string();
}
DateTime PlayerData::GetDate(std::string_view key) const {
    // Before the first login this is the current time, the same answer as for an unknown name, so
    // it cannot serve as a sign that a date is set.
    return playerData_ ? playerData_->GetDate(key) : LocalNow();
}
bool PlayerData::GetBool(std::string_view key) const { return playerData_ && playerData_->GetBool(key); }
void PlayerData::Set(std::string_view key, int32_t v) {
    // Before the first login the value is dropped. The mirror keeps its old value and no listener
    // is called, in the Set overloads below too.
    if (playerData_) playerData_->Set(key, v);
}
void PlayerData::Set(std::string_view key, std::string_view v) {
    if (playerData_) playerData_->Set(key, v);
}
void PlayerData::Set(std::string_view key, DateTime v) {
    if (playerData_) playerData_->Set(key, v);
}
void PlayerData::Set(std::string_view key, bool v) {
    if (playerData_) playerData_->Set(key, v);
}

}  // namespace game
