/*
 * Follows localized text from the bytes of the CSV table to the label on screen: the reader splits
 * rows and fields, Localization turns them into a dictionary and a current language, and a bound
 * text fills itself from both. The table is loaded at first use and kept in static state, so a
 * test has to put its files, paths and stored language in place before the first lookup. The
 * fixture resets that state on both sides of a test. The first-run language choice and the shipped
 * table are checked as well.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "account/channel/MarketChannel.h"
#include "vocab/EnumText.h"
#include "vocab/ExplosionObjectType.h"
#include "vocab/TankType.h"
#include "framework/core/AltKey.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "framework/ui/UILocalize.h"
#include "lobby/start/StartSceneController.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

using Row = std::vector<std::string>;

// The reader keeps its position between calls and answers with an empty optional at the end of the
// text, which ends the loop.
std::vector<Row> ReadAll(const std::string& text) {
    ByteReader reader(text);
    std::vector<Row> rows;
    while (std::optional<Row> row = reader.ReadCSV()) rows.push_back(*row);
    return rows;
}

TEST(ByteReaderCsv, ReadsQuotingLineBreaksAndSeparatorsAsTheTableWritesThem) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Row> rows;
    };
    // Two rows to trace: in k,"say ""hi""" the outer quotes delimit the field and each doubled
    // pair inside becomes one quote, giving say "hi"; in first\nsecond the backslash and the n are
    // two characters in the file and become one line break. A quote left open swallows the rest of
    // the text, and its row is dropped.
    const Case cases[] = {
        {"plain fields", "a,b,c\n", {{"a", "b", "c"}}},
        {"quoted comma", "k,\"x, y\",z\n", {{"k", "x, y", "z"}}},
        {"doubled quotes", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}},
        {"quoted field over lines", "k,\"one\ntwo\",z\nnext,row\n", {{"k", "one\ntwo", "z"}, {"next", "row"}}},
        {"quoted field over three lines", "k,\"a\nb\nc\"\n", {{"k", "a\nb\nc"}}},
        {"literal backslash-n", "k,first\\nsecond\n", {{"k", "first\nsecond"}}},
        {"trailing comma adds no field", "k,text,\n", {{"k", "text"}}},
        {"empty lines skipped", "\n\na,b\n\n\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"CR LF ends lines", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"fields not trimmed", " a , b \n", {{" a ", " b "}}},
        {"unclosed quote runs to the end", "k,\"never closed\nmore", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadAll(c.text), c.rows);
    }
}

TEST(ByteReaderCsv, BrokenUtf8ReadsAsReplacementCharacters) {
    // The byte 0xFF cannot occur in UTF-8. It becomes U+FFFD, which is the three bytes EF BF BD,
    // and the good characters after it are kept.
    EXPECT_EQ(ReadAll("k,\xff"
                      "ok\n"),
              (std::vector<Row>{{"k",
                                 "\xEF\xBF\xBD"
                                 "ok"}}));
}

TEST(ByteReaderDictionary, ReadsKeyValueLinesSkippingCommentsAndBadLines) {
    // A line is split at its first equals sign and both sides are trimmed, so x gets "1 = 2". A
    // line without the sign or with nothing before it is skipped. For a repeated key the later
    // line wins, so name ends as "again"; the localization table does the opposite and keeps the
    // first row.
    ByteReader reader("// a comment\n name = Tank \\n two\nbad line\n=novalue\nx = 1 = 2\nname = again\n");
    EXPECT_EQ(reader.ReadDictionary(), (std::map<std::string, std::string>{{"name", "again"}, {"x", "1 = 2"}}));
}

// Starts with the UTF-8 byte order mark and holds one row of each awkward kind: a quoted comma, a
// trailing comma that leaves one text, an empty text, and a second row for a key already taken.
// The tests below lean on these rows, so editing one changes what they prove.
constexpr const char* kTable =
    "\xEF\xBB\xBF"
    "KEY,English,中文\n"
    "Alt_Failed,Failed,失败\n"
    "Greeting,\"Hello, tanker\",你好，坦克手\n"
    "OnlyEnglish,Just English,\n"
    "Hole,,空\n"
    "Alt_Failed,Second,第二\n";

// A device with its own resource root holding one localization table, and
// the running game (world) whose table it is.
class LocalizationTable : public ::testing::Test {
protected:
    // Reset comes last, so the next lookup loads the table and the stored language from the
    // folders set just above.
    void SetUp() override {
        resources_.Write("TankLocalization.csv", kTable);
        engine::Resources::SetRoot(resources_.path());
        engine::Application::SetPersistentDataPath(data_.path().string());
        engine::PlayerPrefs::Reload();
        Localization::Reset();
    }
    // Without this Reset the table of a deleted folder would stay loaded for whichever test runs
    // next in the process.
    void TearDown() override {
        Localization::Reset();
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }

    testsupport::TempDir resources_;
    testsupport::TempDir data_;
    engine::World world;
};

TEST_F(LocalizationTable, GetGivesTheCurrentLanguagesTextOrTheKey) {
    EXPECT_EQ(Localization::Get("Alt_Failed"), "Failed");  // English by default
    EXPECT_EQ(Localization::Get("Greeting"), "Hello, tanker");
    // The header row is an entry too, so looking up KEY gives the name of the current language.
    EXPECT_EQ(Localization::Get("KEY"), "English");
    EXPECT_EQ(Localization::Get("NoSuchKey"), "NoSuchKey");

    Localization::SetLanguage("中文");
    EXPECT_EQ(Localization::Get("Alt_Failed"), "失败");
    EXPECT_EQ(Localization::Get("KEY"), "中文");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "中文");
}

TEST_F(LocalizationTable, RowsMissingATextAndDuplicateKeysAreDropped) {
    testsupport::LogCapture log;
    // The capture has to exist before this call, because it is the first use of the table and the
    // duplicate row is reported while loading.
    Localization::SetLanguage("中文");
    EXPECT_EQ(Localization::Get("OnlyEnglish"), "OnlyEnglish");  // trailing comma: one text only
    EXPECT_EQ(Localization::Get("Hole"), "Hole");                // empty field: the whole row goes
    EXPECT_FALSE(Localization::Exists("Hole"));
    EXPECT_EQ(Localization::Get("Alt_Failed"), "失败");  // the first of two rows stays
    EXPECT_TRUE(log.Contains("Unable to add 'Alt_Failed' to the Localization dictionary."));
}

TEST_F(LocalizationTable, FirstHeaderCellIsAlwaysTheKeyColumn) {
    // Replacing the table after SetUp still works because nothing has looked up a text yet.
    resources_.Write("TankLocalization.csv", "Schlüssel,English,中文\nAlt_Failed,Failed,失败\n");
    engine::Resources::SetRoot(resources_.path());
    EXPECT_EQ(Localization::knownLanguages(), (std::vector<std::string>{"English", "中文"}));
    EXPECT_TRUE(Localization::Exists("KEY"));
}

TEST_F(LocalizationTable, UnknownLanguageFallsBackToTheDefaultWithAnErrorLine) {
    testsupport::LogCapture log;
    Localization::SetLanguage("Klingon");
    EXPECT_EQ(Localization::language(), "English");
    EXPECT_EQ(Localization::Get("Alt_Failed"), "Failed");
    EXPECT_TRUE(log.Contains("Klingon"));

    Localization::SetLanguage("中文");  // the table is still there
    EXPECT_EQ(Localization::Get("Alt_Failed"), "失败");
}

TEST_F(LocalizationTable, StoredUnknownLanguageFallsBackToo) {
    // Stored directly, past SetLanguage, before the first lookup reads it. The fallback also
    // overwrites the stored name, so the unknown one does not come back at the next start.
    engine::PlayerPrefs::SetString("Language", "Elvish");
    EXPECT_EQ(Localization::Get("Alt_Failed"), "Failed");
    EXPECT_EQ(engine::PlayerPrefs::GetString("Language"), "English");
}

TEST_F(LocalizationTable, KnownLanguagesAloneSelectsNothing) {
    EXPECT_EQ(Localization::knownLanguages(), (std::vector<std::string>{"English", "中文"}));
    // Asking for the list loads the table but leaves the current language unset, and without one a
    // lookup returns its key. Code that asks for the list first has to call SetLanguage before it
    // can show texts.
    EXPECT_EQ(Localization::Get("Alt_Failed"), "Alt_Failed");
    Localization::SetLanguage("English");
    EXPECT_EQ(Localization::Get("Alt_Failed"), "Failed");
}

TEST_F(LocalizationTable, MissingTableLeavesKeys) {
    engine::Resources::SetRoot(data_.path());  // no table there
    EXPECT_EQ(Localization::Get("Alt_Failed"), "Alt_Failed");
    EXPECT_TRUE(Localization::knownLanguages().empty());
}

// Bound texts under the interface root of the device's world.
class BoundTexts : public LocalizationTable {
protected:
    // The key is set after the component is added, which is early enough because the first refresh
    // waits for the next frame. Tests therefore advance one frame before they look at the text.
    UILocalize* Bound(const std::string& key, const std::string& shown = "") {
        engine::Entity* e = world.CreateEntity("Label", &canvas->transform());
        e->AddComponent<engine::Text>()->SetText(shown);
        auto* bound = e->AddComponent<UILocalize>();
        bound->key = key;
        return bound;
    }
    static std::string Shown(const UILocalize* bound) { return bound->entity().GetComponent<engine::Text>()->text(); }

    // The initializer may use world because the base class, which owns it, is constructed first.
    engine::Entity* canvas = world.CreateEntity("UICanvas");
};

TEST_F(BoundTexts, TextsRefreshWhenTheLanguageChanges) {
    UILocalize* active = Bound("Alt_Failed");
    UILocalize* hidden = Bound("Alt_Failed");
    world.AdvanceFrames(1);
    EXPECT_EQ(Shown(active), "Failed");

    hidden->entity().SetActive(false);
    Localization::SetLanguage("中文");
    EXPECT_EQ(Shown(active), "失败");
    EXPECT_EQ(Shown(hidden), "Failed");  // missed the refresh while inactive

    // No frame is run before the check, so becoming active is enough to refresh the text.
    hidden->entity().SetActive(true);
    EXPECT_EQ(Shown(hidden), "失败");  // and catches up when shown again
}

TEST_F(BoundTexts, EmptyKeyTakesTheTextShownAsItsKey) {
    // With no key set, the first refresh takes "Greeting" from the label as the key and then
    // replaces the label with that key's text.
    UILocalize* bound = Bound("", "Greeting");
    world.AdvanceFrames(1);
    EXPECT_EQ(bound->Key(), "Greeting");
    EXPECT_EQ(Shown(bound), "Hello, tanker");
}

TEST_F(BoundTexts, SettingTheSameLanguageAgainRaisesNothing) {
    Localization::SetLanguage("中文");
    UILocalize* bound = Bound("Alt_Failed");
    world.AdvanceFrames(1);
    int changes = 0;
    auto sub = Localization::onLanguageChanged().Subscribe([&](const std::string&) { ++changes; });
    int refreshes = 0;
    // Subscribed after the first frame, so the initial fill of the text is not counted. The later
    // switch to English raises one of each, which shows that the zeros before it are not due to
    // dead subscriptions.
    auto textSub = bound->onTextChange.Subscribe([&](engine::Text*) { ++refreshes; });

    Localization::SetLanguage("中文");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(refreshes, 0);

    Localization::SetLanguage("English");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(BoundTexts, LabelOfAnInputFieldIsWrittenThroughTheField) {
    engine::Entity* fieldEntity = world.CreateEntity("Field", &canvas->transform());
    auto* field = fieldEntity->AddComponent<engine::InputField>();
    engine::Entity* label = world.CreateEntity("Label", &fieldEntity->transform());
    auto* text = label->AddComponent<engine::Text>();
    // Once the label belongs to the field, the field holds the text. Writing to the label alone
    // would leave field->text() behind, so that is what the check reads.
    field->SetTextComponent(text);
    auto* bound = label->AddComponent<UILocalize>();
    bound->key = "Greeting";
    world.AdvanceFrames(1);
    EXPECT_EQ(field->text(), "Hello, tanker");
}

TEST_F(BoundTexts, LanguageCellChoosesItsLanguageAndRecordsTheChoice) {
    auto* cell = world.CreateEntity("Cell", &canvas->transform())->AddComponent<LanguageCell>();
    cell->bg = cell->entity().AddComponent<engine::Image>();
    cell->InitWithLanguage("中文");
    // The current language is still English, so a cell for another language starts in the normal
    // colour.
    EXPECT_EQ(cell->bg->color(), LanguageCell::normal);
    cell->OnClick();
    EXPECT_EQ(Localization::language(), "中文");
    // The choice is recorded under the lower-case "language", while SetLanguage stores its own
    // value under "Language".
    EXPECT_EQ(LocalDBCtrl::GetString("language"), "中文");
    EXPECT_EQ(cell->bg->color(), LanguageCell::selected);
}

TEST(FirstRunLanguage, ComesFromTheSystemLanguageWhenTheTableHasIt) {
    const std::vector<std::string> all = {"English", "中文", "繁體中文", "日本語", "한국어", "Tiếng việt nam"};
    const std::vector<std::string> noKorean = {"English", "中文"};
    struct Case {
        engine::SystemLanguage system;
        MarketChannelType channel;
        const std::vector<std::string>* known;
        const char* chosen;
    };
    // The result has to be one of the known names: Korean falls back to English when the list
    // lacks it, and German has no table column at all. The last row shows that the channel counts
    // too, as an English system on the Apple channel gets 中文.
    const Case cases[] = {
        {engine::SystemLanguage::ChineseSimplified, MarketChannelType::Official, &all, "中文"},
        {engine::SystemLanguage::ChineseTraditional, MarketChannelType::Official, &all, "繁體中文"},
        {engine::SystemLanguage::Japanese, MarketChannelType::Official, &all, "日本語"},
        {engine::SystemLanguage::Vietnamese, MarketChannelType::Official, &all, "Tiếng việt nam"},
        {engine::SystemLanguage::Korean, MarketChannelType::Official, &noKorean, "English"},
        {engine::SystemLanguage::German, MarketChannelType::Official, &all, "English"},
        {engine::SystemLanguage::English, MarketChannelType::Apple, &noKorean, "中文"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(StartSceneController::FirstRunLanguage(c.system, c.channel, *c.known), c.chosen);
    }
}

TEST_F(LocalizationTable, FirstRunChoiceIsStoredOnceAndAppliedAtOnce) {
    engine::Application::SetSystemLanguage(engine::SystemLanguage::ChineseSimplified);
    StartSceneController::ChooseLanguageOnFirstRun(world);
    EXPECT_EQ(LocalDBCtrl::GetString("language"), "中文");
    EXPECT_EQ(Localization::Get("Alt_Failed"), "失败");

    Localization::SetLanguage("English");
    // The system language is still Chinese here, so a second run that ignored the stored choice
    // would switch the game back to 中文.
    StartSceneController::ChooseLanguageOnFirstRun(world);  // a stored choice is left alone
    EXPECT_EQ(Localization::language(), "English");
    engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
}

// The shipped table has a text for every key the code looks up so far.
TEST(ShippedLocalization, HasEveryKeyTheCodeUsesInEveryLanguage) {
    // This test has no fixture, so it sets the paths and resets the state itself. The empty data
    // folder keeps a language stored on the machine from being picked up.
    testsupport::TempDir data;
    engine::World world;
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    engine::Application::SetPersistentDataPath(data.path().string());
    engine::PlayerPrefs::Reload();
    Localization::Reset();

    // The comparison covers the order as well, so these names must stand as the columns do in the
    // table's header.
    const std::vector<std::string> languages = {"English", "中文", "繁體中文", "日本語", "한국어", "Tiếng việt nam"};
    ASSERT_EQ(Localization::knownLanguages(), languages);
    std::vector<std::string> keys = {"Con_Connected",   "Con_Failed", "Con_SignInSuccesfully", "Store_AlreadyOwned",
                                     "GMIT_WillRevive", "Robot",      "common_components",     "rename_card"};
// GAME_ALT_KEYS applies the given macro to each of its names, and #name turns a name into a
// string. A key added to that list is checked here without editing the test.
#define GAME_ALT_KEY_NAME(name) keys.push_back(#name);
    GAME_ALT_KEYS(GAME_ALT_KEY_NAME)
#undef GAME_ALT_KEY_NAME
    for (const auto& m : EnumMembers<TankType>()) keys.emplace_back(m.name);
    // The names of the enum members serve as table keys, so a new member needs a row in the table.
    for (const auto& m : EnumMembers<ExplosionObjectType>()) keys.emplace_back(m.name);
    for (const char* k : {"coin", "cube", "diamond", "normal_gift_box", "battle_gift_box", "royal_gift_box"})
        keys.emplace_back(k);

    const Localization::Dictionary& dict = Localization::dictionary();
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        const auto it = dict.find(key);
        // An assertion and not an expectation, because the next line dereferences the iterator and
        // must not run on end().
        ASSERT_NE(it, dict.end());
        EXPECT_EQ(it->second.size(), languages.size());
    }
    Localization::SetLanguage("中文");
    // This text differs from the fixture table's "失败", which shows that the shipped table is the
    // one loaded.
    EXPECT_EQ(Localization::Get("Alt_Failed"), "失败，请重试");
    Localization::Reset();
    engine::Application::SetPersistentDataPath("");
    engine::PlayerPrefs::Reload();
}

}  // namespace
}  // namespace game
