// A change push of 10 keys (player fields, two record changes and a date)
// into a player document of about 100 KB, with 50 listeners on the pushed
// keys: the mirror merge, the typed update and the notification together.
// Also the login of that document, which every reconnection repeats.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/store/PlayerData.h"
#include "data/tables/TankEnumTool.h"

namespace {

using Json = nlohmann::ordered_json;

// Measures the player store with a made-up document: LoginContent builds it from the field tables
// of the data classes, and the two benchmarks either log in with it repeatedly or log in once and
// then apply small changes. Every section is dumped to text, so the document is an object of
// strings that themselves hold JSON, and the size sums rely on that when they read each value as a
// string. Pushes, in contrast, carry nested objects that name only the changed fields of a record.
Json LoginContent() {
    Json player = Json::object();
    for (const auto& f : game::PlayerDataClass::Fields()) {
        switch (f.kind) {
            case game::RecordFieldKind::Int: player[std::string(f.name)] = 1000; break;
            case game::RecordFieldKind::Bool: player[std::string(f.name)] = false; break;
            case game::RecordFieldKind::Text: player[std::string(f.name)] = "text-of-" + std::string(f.name); break;
            case game::RecordFieldKind::Date: player[std::string(f.name)] = "2024-05-01 12:00:00"; break;
        }
    }
    Json tanks = Json::object();
    for (game::TankType t : game::TankEnumTool::AllTankTypes()) {
        Json tank = Json::object();
        for (const auto& f : game::TankDataClass::Fields()) tank[std::string(f.name)] = 3;
        // Overwrites the filler value from the loop above, so that the record's id agrees with the
        // key it is stored under.
        tank["tank_id"] = static_cast<int>(t);
        tanks[std::to_string(static_cast<int>(t))] = tank;
    }
    Json shells = Json::object();
    for (game::ExplosionObjectType s : game::TankEnumTool::AllExploObjectTypes()) {
        Json shell = Json::object();
        for (const auto& f : game::ShellDataClass::Fields()) shell[std::string(f.name)] = 2;
        shell["shell_id"] = static_cast<int>(s);
        shells[std::to_string(static_cast<int>(s))] = shell;
    }
    Json friends = Json::object();
    for (int id = 1; id <= 30; ++id)
        friends[std::to_string(id)] = {{"friend_id", id}, {"friend_nickname", "朋友" + std::to_string(id)}};
    Json tasks = Json::object();
    for (int id = 1; id <= 20; ++id)
        tasks[std::to_string(id)] = {
            {"task_id", id}, {"task_table_id", id * 10}, {"task_param_limit", 0}, {"bonus_got", false}};
    Json records = {{"0", {{"task_record_id", 0}, {"win_pvp", 1}}}, {"1", {{"task_record_id", 1}, {"win_pvp", 4}}}};

    Json content;
    content["player"] = player.dump();
    content["tank"] = tanks.dump();
    content["shell"] = shells.dump();
    content["friend"] = friends.dump();
    content["task"] = tasks.dump();
    content["task_record"] = records.dump();
    // Feedback threads fill the rest of the document.
    Json feedback = Json::array();
    // Counts the text of the sections so far; the loop then adds threads until the sum reaches
    // 102,400 bytes, and none if the sections already fill it.
    size_t size = 0;
    for (const auto& [key, text] : content.items()) size += text.get_ref<const std::string&>().size();
    for (int i = 0; size < 100 * 1024; ++i) {
        feedback.push_back({{"feed_back_id", i}, {"content", std::string(200, 'x')}, {"replied", i % 2 == 0}});
        // A rounded estimate for one dumped thread: 200 characters of content plus its keys and
        // punctuation.
        size += 250;
    }
    content["feedback"] = feedback.dump();
    return content;
}

void BM_ChangePush10KeysInto100KBWith50Listeners(benchmark::State& state) {
    game::PlayerData store;
    const Json content = LoginContent();
    // The pushes need a document to merge into, so a refused login ends the benchmark before
    // anything is timed.
    if (!store.InitByJsonString(content)) {
        state.SkipWithError("login refused");
        return;
    }
    const std::vector<std::string> keys = {
        "coin", "diamond", "cube", "exp", "honor", "today_pvp_times", "nickname", "tank", "shell", "free_supply_date"};
    std::vector<engine::Subscription> subs;
    int64_t calls = 0;
    // Fifty listeners dealt round ten keys give each key five. If a push calls each of them once,
    // the counter below reads 50.
    for (int i = 0; i < 50; ++i)
        subs.push_back(store.AddListenerInternal(keys[i % keys.size()], [&calls](const Json&) { ++calls; }));

    auto push = [](int n) {
        return Json{{"coin", n},
                    {"diamond", n + 1},
                    {"cube", n + 2},
                    {"exp", n * 10},
                    {"honor", n},
                    {"today_pvp_times", n % 20},
                    {"nickname", "坦克手" + std::to_string(n % 7)},
                    {"tank", {{"1001", {{"health", n % 5}, {"daily_damage", n}}}}},
                    {"shell", {{"1102", {{"shell_frag_count", n}}}}},
                    {"free_supply_date", "2024-05-02 08:00:00"}};
    };
    // Built before the loop, so their construction is not timed. Taking turns between them keeps
    // the values changing, for example coin between 1 and 2; only free_supply_date is the same in
    // both.
    const Json pushes[2] = {push(1), push(2)};
    int n = 0;
    for (auto _ : state) {
        const bool ok = store.ReceiveChangeJdata(pushes[n++ & 1]);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["listener_calls_per_push"] = benchmark::Counter(double(calls) / double(state.iterations()));
    size_t bytes = 0;
    // Adds up the section texts only, without the names of the sections.
    for (const auto& [key, text] : content.items()) bytes += text.get_ref<const std::string&>().size();
    state.counters["document_bytes"] = double(bytes);
}
BENCHMARK(BM_ChangePush10KeysInto100KBWith50Listeners);

void BM_Login100KB(benchmark::State& state) {
    const Json content = LoginContent();
    // One store serves all iterations, so every login after the first one lands on a store that is
    // already filled, as on a reconnection.
    game::PlayerData store;
    for (auto _ : state) {
        const bool ok = store.InitByJsonString(content);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_Login100KB);

}  // namespace
