#pragma once
// The base of every record of the player document. The record schema is
// shared with the account server, whose copy turns tracking on: then every
// property write also lands in a change document (field name to last value)
// and the record can write all its fields into an add document. The client
// never turns tracking on, so its properties only store.
//
// Documents are null until made; the constructor makes the three change
// documents empty objects.
#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/core/TObject.h"
#include "framework/tools/STool.h"

namespace game {

class DataFlager : public TObject {
public:
    DataFlager();
    virtual ~DataFlager() = default;
    DataFlager(const DataFlager&) = default;
    DataFlager& operator=(const DataFlager&) = default;

    // tracking
    virtual bool Sync() const { return sync_; }
    virtual void Sync(bool on) { sync_ = on; }
    void StartSync() { Sync(true); }

    // Each returns the changes since the previous call and starts a new,
    // empty document (null when the record had none, as a copy has not).
    nlohmann::ordered_json GetChangeJdata();
    nlohmann::ordered_json GetChangeJdataToClientOnly();
    nlohmann::ordered_json GetChangeJdataToDBOnly();

    // Builds addJsonData; the base builds nothing.
    virtual void GetAddJsonDataInternal() {}
    // The add document as JSON text, or none when nothing built one; the
    // document is dropped again, so every call builds it afresh.
    std::optional<std::string> GetAddJsonData();

    nlohmann::ordered_json changeJdata;
    nlohmann::ordered_json changJdataToClientOnly;  // fields the record marks client-only
    nlohmann::ordered_json changJdataToDBOnly;      // no client record writes here
    nlohmann::ordered_json addJsonData;

protected:
    // For Copy: tracking off through the virtual setter, every document null.
    void ResetForCopy();

private:
    static nlohmann::ordered_json Take(nlohmann::ordered_json& doc);

    bool sync_ = false;
};

// The earliest representable date (year 1, January 1, 00:00:00): what a date
// field holds before it is set, and what a date text that does not parse
// writes.
constexpr DateTime MinDate() {
    using namespace std::chrono;
    return DateTime(sys_days(year{1} / January / 1));
}
// Now on the device's wall clock, in the DateTime form: what the date getter
// gives for a name that is no date field.
DateTime LocalNow();

}  // namespace game
