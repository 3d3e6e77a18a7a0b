#pragma once
// The shape every record of the player document shares, generated from one
// field list per record:
//
//   #define GAME_SHELL_DATA_FIELDS(X) X(Int, shell_id) X(Int, shell_level) ...
//   class ShellDataClass : public DataRecord<ShellDataClass> {
//       GAME_RECORD_FIELDS(ShellDataClass, GAME_SHELL_DATA_FIELDS)
//   };
//
// Each entry is a kind (Int, Bool, Text, Date; ClientInt for an int that the
// server keeps out of its own documents) and the field's JSON key. The key
// names a private `_<key>` and a public property `<key>()` / `<key>(v)`; the
// key-based reads and writes, the add document and the object mapping from
// JSON are driven by the same list, so they always agree with it.
//
// Key-based access selects a field by exact name and type: a name of another
// field type, or of no field, reads the type's default (0, "", false, the
// local now for dates) and writes nothing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "data/store/DataFlager.h"

namespace game {

enum class RecordFieldKind { Int, Bool, Text, Date };

template <typename R>
struct RecordField {
    std::string_view name;
    RecordFieldKind kind;
    bool clientOnly;
    // exactly one is set, after kind
    int32_t R::*intField = nullptr;
    bool R::*boolField = nullptr;
    std::string R::*textField = nullptr;
    DateTime R::*dateField = nullptr;
};

template <typename R>
RecordField<R> MakeRecordField(std::string_view name, int32_t R::*p, bool clientOnly) {
    return {name, RecordFieldKind::Int, clientOnly, p, nullptr, nullptr, nullptr};
}
template <typename R>
RecordField<R> MakeRecordField(std::string_view name, bool R::*p, bool clientOnly) {
    return {name, RecordFieldKind::Bool, clientOnly, nullptr, p, nullptr, nullptr};
}
template <typename R>
RecordField<R> MakeRecordField(std::string_view name, std::string R::*p, bool clientOnly) {
    return {name, RecordFieldKind::Text, clientOnly, nullptr, nullptr, p, nullptr};
}
template <typename R>
RecordField<R> MakeRecordField(std::string_view name, DateTime R::*p, bool clientOnly) {
    return {name, RecordFieldKind::Date, clientOnly, nullptr, nullptr, nullptr, p};
}

namespace record_detail {
inline nlohmann::ordered_json JsonForm(int32_t v) { return v; }
inline nlohmann::ordered_json JsonForm(bool v) { return v; }
inline nlohmann::ordered_json JsonForm(const std::string& v) { return v; }
inline nlohmann::ordered_json JsonForm(DateTime v) { return STool::ToMysqlTimeStr(v); }

// A date text as a record stores it; a text that is no date is logged and
// stored as the earliest date.
DateTime ParseRecordDate(std::string_view field, std::string_view text);

// The object mapping's reading of one member value for a field of a kind;
// false when the value cannot be that kind.
bool MapInt(const nlohmann::ordered_json& v, int32_t& out);
bool MapBool(const nlohmann::ordered_json& v, bool& out);
bool MapText(const nlohmann::ordered_json& v, std::string& out);
bool MapDate(std::string_view field, const nlohmann::ordered_json& v, DateTime& out);
}  // namespace record_detail

template <typename R>
class DataRecord : public DataFlager {
public:
    static const RecordField<R>* FindField(std::string_view key) {
        static const auto index = [] {
            std::unordered_map<std::string_view, const RecordField<R>*> byName;
            for (const auto& f : R::Fields()) byName.emplace(f.name, &f);
            return byName;
        }();
        const auto it = index.find(key);
        return it == index.end() ? nullptr : it->second;
    }

    // key-based reads
    int32_t GetInt(std::string_view key) const {
        const auto* f = FindField(key);
        return f && f->intField ? self().*(f->intField) : 0;
    }
    std::string GetString(std::string_view key) const {
        const auto* f = FindField(key);
        return f && f->textField ? self().*(f->textField) : std::string();
    }
    DateTime GetDate(std::string_view key) const {
        const auto* f = FindField(key);
        return f && f->dateField ? self().*(f->dateField) : LocalNow();
    }
    bool GetBool(std::string_view key) const {
        const auto* f = FindField(key);
        return f && f->boolField ? self().*(f->boolField) : false;
    }
    float GetFloat(std::string_view) const { return 0; }

    // key-based writes, through the same path as the property setters
    void Set(std::string_view key, int32_t v) {
        if (const auto* f = FindField(key); f && f->intField) Assign(self().*(f->intField), v, f->name, f->clientOnly);
    }
    void Set(std::string_view key, bool v) {
        if (const auto* f = FindField(key); f && f->boolField)
            Assign(self().*(f->boolField), v, f->name, f->clientOnly);
    }
    // A date field's name takes the text of a date.
    void Set(std::string_view key, std::string_view v) {
        const auto* f = FindField(key);
        if (!f) return;
        if (f->textField) Assign(self().*(f->textField), std::string(v), f->name, f->clientOnly);
        else if (f->dateField)
            Assign(self().*(f->dateField), record_detail::ParseRecordDate(f->name, v), f->name, f->clientOnly);
    }
    void Set(std::string_view key, const char* v) { Set(key, std::string_view(v ? v : "")); }
    void Set(std::string_view key, const std::string& v) { Set(key, std::string_view(v)); }
    void Set(std::string_view key, DateTime v) {
        if (const auto* f = FindField(key); f && f->dateField)
            Assign(self().*(f->dateField), v, f->name, f->clientOnly);
    }
    void Set(std::string_view, float) {}  // no record has a float field
    // By the value's JSON type: a 32-bit integer, a boolean or a text goes to
    // the setter of that type; anything else (a fraction, a wider integer, an
    // array, an object, null) changes nothing.
    void Set(std::string_view key, const nlohmann::ordered_json& v) {
        if (v.is_number_integer()) {
            if (v.is_number_unsigned()) {
                const auto u = v.get<uint64_t>();
                if (u <= uint64_t(INT32_MAX)) Set(key, static_cast<int32_t>(u));
            } else {
                const auto i = v.get<int64_t>();
                if (i >= INT32_MIN && i <= INT32_MAX) Set(key, static_cast<int32_t>(i));
            }
        } else if (v.is_boolean()) {
            Set(key, v.get<bool>());
        } else if (v.is_string()) {
            Set(key, std::string_view(v.get_ref<const std::string&>()));
        }
    }

    // Every field but the client-only ones, under its key, in list order.
    void GetAddJsonDataInternal() override {
        addJsonData = nlohmann::ordered_json::object();
        for (const auto& f : R::Fields()) {
            if (f.clientOnly) continue;
            addJsonData[std::string(f.name)] = JsonOf(f);
        }
    }

    // A copy with tracking off and no documents.
    std::unique_ptr<R> Copy() const {
        auto copy = std::make_unique<R>(self());
        copy->ResetForCopy();
        return copy;
    }

    // The object mapping: each member of a JSON object sets the field of its
    // name, members the record does not declare are skipped. Writes bypass
    // tracking. False, with the field named in `error`, when a value cannot
    // be its field's type; the record is then partly filled and should be
    // dropped.
    bool FillFrom(const nlohmann::ordered_json& object, std::string& error) {
        if (!object.is_object()) {
            error = "不是JSON对象";
            return false;
        }
        for (const auto& [name, v] : object.items()) {
            const auto* f = FindField(name);
            if (!f) continue;
            bool ok = false;
            switch (f->kind) {
                case RecordFieldKind::Int: ok = record_detail::MapInt(v, self().*(f->intField)); break;
                case RecordFieldKind::Bool: ok = record_detail::MapBool(v, self().*(f->boolField)); break;
                case RecordFieldKind::Text: ok = record_detail::MapText(v, self().*(f->textField)); break;
                case RecordFieldKind::Date: ok = record_detail::MapDate(f->name, v, self().*(f->dateField)); break;
            }
            if (!ok) {
                error = "字段“" + std::string(f->name) + "”的值类型不符";
                return false;
            }
        }
        return true;
    }

protected:
    template <typename T>
    void Assign(T& field, T value, std::string_view name, bool clientOnly) {
        field = std::move(value);
        if (!Sync()) return;
        nlohmann::ordered_json& doc = clientOnly ? changJdataToClientOnly : changeJdata;
        if (!doc.is_object()) doc = nlohmann::ordered_json::object();
        doc[std::string(name)] = record_detail::JsonForm(field);
    }

private:
    R& self() { return static_cast<R&>(*this); }
    const R& self() const { return static_cast<const R&>(*this); }
    nlohmann::ordered_json JsonOf(const RecordField<R>& f) const {
        switch (f.kind) {
            case RecordFieldKind::Int: return record_detail::JsonForm(self().*(f.intField));
            case RecordFieldKind::Bool: return record_detail::JsonForm(self().*(f.boolField));
            case RecordFieldKind::Text: return record_detail::JsonForm(self().*(f.textField));
            case RecordFieldKind::Date: return record_detail::JsonForm(self().*(f.dateField));
        }
        return nullptr;
    }
};

// The generator's pieces, by kind.
#define GAME_RECORD_TYPE_Int int32_t
#define GAME_RECORD_TYPE_ClientInt int32_t
#define GAME_RECORD_TYPE_Bool bool
#define GAME_RECORD_TYPE_Text std::string
#define GAME_RECORD_TYPE_Date ::game::DateTime
#define GAME_RECORD_GET_Int int32_t
#define GAME_RECORD_GET_ClientInt int32_t
#define GAME_RECORD_GET_Bool bool
#define GAME_RECORD_GET_Text const std::string&
#define GAME_RECORD_GET_Date ::game::DateTime
#define GAME_RECORD_CLIENT_ONLY_Int false
#define GAME_RECORD_CLIENT_ONLY_ClientInt true
#define GAME_RECORD_CLIENT_ONLY_Bool false
#define GAME_RECORD_CLIENT_ONLY_Text false
#define GAME_RECORD_CLIENT_ONLY_Date false

#define GAME_RECORD_PROPERTY(kind, key) \
    GAME_RECORD_GET_##kind key() const { return _##key; } \
    void key(GAME_RECORD_TYPE_##kind v) { this->Assign(_##key, std::move(v), #key, GAME_RECORD_CLIENT_ONLY_##kind); }
#define GAME_RECORD_INIT_Int \
    {}
#define GAME_RECORD_INIT_ClientInt \
    {}
#define GAME_RECORD_INIT_Bool \
    {}
#define GAME_RECORD_INIT_Text \
    {}
#define GAME_RECORD_INIT_Date \
    { ::game::MinDate() }
#define GAME_RECORD_STORAGE(kind, key) GAME_RECORD_TYPE_##kind _##key GAME_RECORD_INIT_##kind;
#define GAME_RECORD_ENTRY(kind, key) \
    ::game::MakeRecordField<RecordClass>(#key, &RecordClass::_##key, GAME_RECORD_CLIENT_ONLY_##kind),
#define GAME_RECORD_COUNT(kind, key) +1

// The properties, the field table and the backing fields of a record.
#define GAME_RECORD_FIELDS(Class, LIST) \
public: \
    LIST(GAME_RECORD_PROPERTY) \
    static constexpr size_t kFieldCount = 0 LIST(GAME_RECORD_COUNT); \
    static std::span<const ::game::RecordField<Class>> Fields() { \
        using RecordClass = Class; \
        static const ::game::RecordField<Class> fields[] = {LIST(GAME_RECORD_ENTRY)}; \
        return fields; \
    } \
\
private: \
    LIST(GAME_RECORD_STORAGE) \
\
public:

}  // namespace game
