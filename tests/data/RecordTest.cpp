/*
 * Checks the typed records that hold server data: their field lists, change tracking, access by
 * name and filling from JSON, plus two small helper types. After StartSync(), a field that is set
 * also goes into a change document, which GetChangeJdata() hands out and empties. GetAddJsonData()
 * works without tracking and builds its text from the current values. JSON enters in two ways:
 * Set() leaves the field alone when the value has another type, while FillFrom() converts some
 * values and reports failure for others.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/store/BaseConnData.h"
#include "data/store/FriendDataClass.h"
#include "data/store/KVPair.h"
#include "data/store/PlayerDataClass.h"
#include "data/store/ShellDataClass.h"
#include "data/store/TankDataClass.h"
#include "data/store/TaskDataClass.h"
#include "data/store/Task_recordDataClass.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono;

// Builds the time from calendar parts with no time zone shift and no range check, so callers must
// pass a real date.
DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return DateTime(sys_days(year{y} / month{mo} / day{d})) + hours(h) + minutes(mi) + seconds(s);
}

// Names come out in the order of Fields(), so an index is the field's position less one: names[21]
// is field 22.
template <typename R>
std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    for (const auto& f : R::Fields()) names.emplace_back(f.name);
    return names;
}

TEST(PlayerDataClass, DeclaresTheEightyTwoFieldsByType) {
    // The comparisons add 0 or 1, and the four expected counts, 39 + 26 + 12 + 5, make up all 82
    // fields, so no field is of a further kind.
    int ints = 0, texts = 0, dates = 0, bools = 0;
    for (const auto& f : PlayerDataClass::Fields()) {
        ints += f.kind == RecordFieldKind::Int;
        texts += f.kind == RecordFieldKind::Text;
        dates += f.kind == RecordFieldKind::Date;
        bools += f.kind == RecordFieldKind::Bool;
    }
    EXPECT_EQ(PlayerDataClass::kFieldCount, 82u);
    EXPECT_EQ(ints, 39);
    EXPECT_EQ(texts, 26);
    EXPECT_EQ(dates, 12);
    EXPECT_EQ(bools, 5);
    const auto names = FieldNames<PlayerDataClass>();
    EXPECT_EQ(names.front(), "id");
    EXPECT_EQ(names[21], "coin") << "field 22";
    EXPECT_EQ(names[62], "account_pw") << "field 63";
    EXPECT_EQ(names.back(), "report_times");
}

TEST(RecordTracking, RecordsNothingWhileOff) {
    PlayerDataClass p;
    p.coin(5);
    EXPECT_EQ(p.coin(), 5);
    // An untouched record has an empty object here, not null. A copy differs, as the copy test
    // below shows.
    EXPECT_EQ(p.changeJdata, Json::object());
    EXPECT_EQ(p.GetChangeJdata(), Json::object());
}

TEST(RecordTracking, KeepsTheLastValueOfEachFieldUntilTaken) {
    PlayerDataClass p;
    p.StartSync();
    p.coin(5);
    // The second write replaces the 5 under the same key. Setters and Set() by name are both
    // tracked, and a date is recorded in its text form.
    p.coin(7);
    p.Set("nickname", "小明");
    p.daily_refresh_date(At(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(p.GetChangeJdata().dump(), R"({"coin":7,"nickname":"小明","daily_refresh_date":"2024-03-05 14:07:09"})");
    EXPECT_EQ(p.GetChangeJdata(), Json::object()) << "the next call starts afresh";
}

TEST(RecordTracking, AClientOnlyFieldGoesToItsOwnDocumentAndNotToTheAddDocument) {
    FriendDataClass f;
    f.StartSync();
    f.friend_id(9);
    f.friend_clientstate(2);
    EXPECT_EQ(f.GetChangeJdata().dump(), R"({"friend_id":9})");
    EXPECT_EQ(f.GetChangeJdataToClientOnly().dump(), R"({"friend_clientstate":2})");
    f.friend_nickname("阿花");
    // friend_id is present although GetChangeJdata() already took it, because this text comes from
    // the record's current values and not from the pending changes.
    EXPECT_EQ(f.GetAddJsonData(), R"({"friend_id":9,"friend_nickname":"阿花"})");
}

TEST(RecordTracking, TheAddDocumentHoldsEveryFieldInOrderAndIsBuiltAfreshEachTime) {
    TaskDataClass t;
    t.task_id(4);
    t.bonus_got(true);
    EXPECT_EQ(t.GetAddJsonData(), R"({"task_id":4,"task_table_id":0,"task_param_limit":0,"bonus_got":true})");
    // The text is returned without being kept in the member, so the change of task_table_id below
    // shows up in the next call.
    EXPECT_TRUE(t.addJsonData.is_null());
    t.task_table_id(30);
    EXPECT_EQ(t.GetAddJsonData(), R"({"task_id":4,"task_table_id":30,"task_param_limit":0,"bonus_got":true})");

    PlayerDataClass p;
    const Json all = Json::parse(*p.GetAddJsonData());
    ASSERT_EQ(all.size(), 82u);
    EXPECT_EQ(all["daily_refresh_date"], "0001-01-01 00:00:00") << "an unset date is the earliest date";
    // ordered_json keeps the order of the text, so this walk compares each key with the declared
    // field at the same position.
    size_t i = 0;
    for (const auto& [key, value] : all.items()) EXPECT_EQ(key, FieldNames<PlayerDataClass>()[i++]);

    EXPECT_EQ(Json::parse(*TankDataClass().GetAddJsonData()).size(), 16u);
    EXPECT_EQ(Json::parse(*ShellDataClass().GetAddJsonData()).size(), 9u);
    EXPECT_EQ(Json::parse(*Task_recordDataClass().GetAddJsonData()).size(), 8u);
}

TEST(RecordTracking, ACopyHasTrackingOffAndNoDocuments) {
    TankDataClass t;
    t.StartSync();
    t.health(3);
    const auto copy = t.Copy();
    EXPECT_EQ(copy->health(), 3);
    EXPECT_FALSE(copy->Sync());
    // A copy starts with null as its change document. The first take hands out that null and
    // leaves an empty object behind, so the second take differs from the first.
    EXPECT_TRUE(copy->changeJdata.is_null());
    EXPECT_TRUE(copy->GetChangeJdata().is_null()) << "the first take of a copy finds nothing";
    EXPECT_EQ(copy->GetChangeJdata(), Json::object());
    EXPECT_EQ(t.GetChangeJdata().dump(), R"({"health":3})") << "the original keeps its changes";
}

TEST(RecordKeys, ReadByNameAndTypeWithTheTypesDefaultOtherwise) {
    PlayerDataClass p;
    p.coin(42);
    p.nickname("阿强");
    p.remove_ad(true);
    EXPECT_EQ(p.GetInt("coin"), 42);
    // Asking an int field for text gives the text default, not "42": there is no conversion
    // between types.
    EXPECT_EQ(p.GetString("coin"), "");
    EXPECT_EQ(p.GetString("nickname"), "阿强");
    EXPECT_EQ(p.GetInt("nickname"), 0);
    EXPECT_EQ(p.GetString("no_such_key"), "");
    EXPECT_EQ(p.GetInt("Coin"), 0) << "names are case-sensitive";
    EXPECT_TRUE(p.GetBool("remove_ad"));
    EXPECT_EQ(p.GetFloat("coin"), 0.0f);
    // The fallback is the moving current time, so it is checked to lie between two readings of the
    // clock and not against a fixed value.
    const auto before = LocalNow();
    const auto notADate = p.GetDate("coin");
    EXPECT_GE(notADate, before) << "a name that is no date field reads the local now";
    EXPECT_LE(notADate, LocalNow());

    TankDataClass tank;
    tank.talent(0b1011);
    EXPECT_EQ(tank.GetInt("talent"), 0b1011);
    EXPECT_EQ(tank.GetInt("friend_id"), 0);
    FriendDataClass f;
    f.friend_nickname("甲");
    EXPECT_EQ(f.GetString("friend_nickname"), "甲");
    TaskDataClass task;
    task.bonus_got(true);
    EXPECT_TRUE(task.GetBool("bonus_got"));
}

TEST(RecordKeys, AJsonValueGoesOnlyToAFieldOfItsOwnType) {
    struct Case {
        const char* key;
        Json value;
        const char* expect;  // the field's JSON form afterwards
    };
    // A refused value leaves the starting one: coin 100, remove_ad false, the nickname and the
    // 2023 date. 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits, while
    // -2147483648 is the lowest 32-bit int and is accepted.
    const std::vector<Case> cases = {
        {"coin", 3, "3"},
        {"coin", 3.5, "100"},
        {"coin", 4294967296LL, "100"},  // wider than 32 bits
        {"coin", -2147483648LL, "-2147483648"},
        {"coin", "7", "100"},
        {"coin", true, "100"},
        {"coin", Json::array({1}), "100"},
        {"remove_ad", 1, "false"},
        {"remove_ad", true, "true"},
        {"remove_ad", "true", "false"},
        {"nickname", 12, "\"阿强\""},
        {"nickname", "新名字", "\"新名字\""},
        {"free_supply_date", "2024-05-01 12:00:00", "\"2024-05-01 12:00:00\""},
        {"free_supply_date", 20240501, "\"2023-01-02 03:04:05\""},
    };
    for (const auto& c : cases) {
        // A new record for each case, so an accepted value cannot pass for the starting value of
        // the next one.
        PlayerDataClass p;
        p.coin(100);
        p.nickname("阿强");
        p.free_supply_date(At(2023, 1, 2, 3, 4, 5));
        p.Set(c.key, c.value);
        const Json all = Json::parse(*p.GetAddJsonData());
        EXPECT_EQ(all[c.key].dump(), c.expect) << c.key << " <- " << c.value.dump();
    }
    // Plain C++ values follow the same rule as JSON ones: the int 1 is not taken as true.
    PlayerDataClass direct;
    direct.Set("remove_ad", 1);
    EXPECT_FALSE(direct.remove_ad()) << "an int into a bool field";
    direct.Set("remove_ad", true);
    EXPECT_TRUE(direct.remove_ad());
    TaskDataClass task;
    task.Set("bonus_got", Json(true));
    EXPECT_TRUE(task.bonus_got());
    TaskDataClass other;
    other.Set("bonus_got", Json("true"));
    EXPECT_FALSE(other.bonus_got());
    FriendDataClass f;
    f.Set("friend_nickname", Json(5));
    EXPECT_EQ(f.friend_nickname(), "");
    TankDataClass tank;
    tank.health(2);
    // 5.0 is a whole number but a JSON float, so the int field refuses it and stays 2.
    tank.Set("health", Json(5.0));
    EXPECT_EQ(tank.health(), 2);
}

TEST(RecordKeys, ADateTextThatDoesNotParseIsTheEarliestDateAndOneErrorLine) {
    testsupport::LogCapture log;
    PlayerDataClass p;
    // A real date is set first. Finding the earliest date afterwards then means the failed text
    // overwrote it; it was not merely left unset.
    p.daily_refresh_date(At(2024, 1, 1, 0, 0, 0));
    p.Set("daily_refresh_date", "next tuesday");
    EXPECT_EQ(p.daily_refresh_date(), MinDate());
    EXPECT_EQ(STool::ToMysqlTimeStr(p.daily_refresh_date()), "0001-01-01 00:00:00");
    int errors = 0;
    for (const auto& l : log.lines) errors += l.text.find("next tuesday") != std::string::npos;
    EXPECT_EQ(errors, 1);
    // The earliest date counts as a new month, so a date that failed to parse looks like a
    // long-past one to code that asks this question.
    EXPECT_EQ(STool::IsNewDate(p.daily_refresh_date(), 8), DateDifState::NewMonth) << "why the line is worth logging";
}

TEST(RecordKeys, TheObjectMappingSkipsUndeclaredMembersAndRefusesWrongTypes) {
    PlayerDataClass p;
    std::string error;
    // FillFrom() is looser than Set(): "15" becomes 15, the number 1 becomes true, and null gives
    // the type's default, an empty text or the earliest date.
    ASSERT_TRUE(p.FillFrom(Json::parse(R"({"coin":"15","remove_ad":1,"nickname":null,"unknown":[1,2],
                                            "sign_month_date":"2024-02-29 23:59:59","month_card_date":null})"),
                           error))
        << error;
    EXPECT_EQ(p.coin(), 15);
    EXPECT_TRUE(p.remove_ad());
    EXPECT_EQ(p.nickname(), "");
    EXPECT_EQ(p.sign_month_date(), At(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(p.month_card_date(), MinDate());

    // Conversion has limits: 1.5 is not whole, 3000000000 exceeds the largest 32-bit int of
    // 2147483647, and [1] is not an object at all.
    for (const char* bad : {R"({"coin":"lots"})", R"({"coin":1.5})", R"({"nickname":3})", R"({"remove_ad":"yes"})",
                            R"({"sign_month_date":5})", R"({"coin":3000000000})", R"([1])"}) {
        PlayerDataClass q;
        EXPECT_FALSE(q.FillFrom(Json::parse(bad), error)) << bad;
    }
}

TEST(BaseConnData, DisposingTwiceClosesOnce) {
    // The override counts its calls and then runs the base version, so the base class's own
    // closing still takes place.
    struct Counting : BaseConnData {
        int closed = 0;
        void CloseData() override {
            ++closed;
            BaseConnData::CloseData();
        }
    } data;
    data.Dispose();
    data.Dispose();
    EXPECT_EQ(data.closed, 1);
    EXPECT_TRUE(data.IsDisposed());
}

// The extra parentheses keep the macro from splitting its argument at the comma in KVPair<int,
// int>.
TEST(KVPair, TextForm) { EXPECT_EQ((KVPair<int, int>(3, 4).ToString()), "[3,4]"); }

}  // namespace
}  // namespace game
