/*
 * Pins down which log calls get through, what their lines look like and what listeners receive. A
 * level has a helper object only while the current level admits it, so callers test the pointer
 * before building a text; the direct static calls go through the same filter. The fixture records
 * both outputs, the engine's log and the logger's own event, and the tests compare the two. Level
 * and tag are static, so what one test sets would reach the next unless it is put back.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/core/DLoger.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/core/TObject.h"
#include "support/LogCapture.h"

namespace game {
namespace {

// The logger is process-wide: every test leaves it as it found it.
class DLogerTest : public ::testing::Test {
protected:
    void TearDown() override {
        DLoger::SetCurrentLevel(LogLevel::Test);
        DLoger::SetTag("");
    }
    testsupport::LogCapture engineLog;
    std::vector<std::pair<LogLevel, std::string>> events;
    // Declared after events, which its callback fills: the subscription is made once the list
    // exists and is destroyed before it.
    engine::Subscription sub =
        DLoger::onLog().Subscribe([this](LogLevel l, const std::string& text) { events.emplace_back(l, text); });
};

TEST_F(DLogerTest, OnlyLevelsUpToTheCurrentOneHaveLevelObjects) {
    struct Case {
        LogLevel level;
        bool error, warning, module, detail, test;
    };
    // The levels form a ladder in which each adds one more kind to those before it. At Module, for
    // instance, errors, warnings and module lines have objects while detail and test lines have
    // none.
    const Case cases[] = {
        {LogLevel::None, false, false, false, false, false},  {LogLevel::Error, true, false, false, false, false},
        {LogLevel::warning, true, true, false, false, false}, {LogLevel::Module, true, true, true, false, false},
        {LogLevel::Detail, true, true, true, true, false},    {LogLevel::Test, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(LogLevelName(c.level)));
        DLoger::SetCurrentLevel(c.level);
        // The accessors are taken from two base classes on purpose, since both must follow the
        // same current level.
        EXPECT_EQ(TEngineBehaviour::DLogError() != nullptr, c.error);
        EXPECT_EQ(TEngineBehaviour::DLogWarning() != nullptr, c.warning);
        EXPECT_EQ(TObject::DLogModule() != nullptr, c.module);
        EXPECT_EQ(TObject::DLogDetail() != nullptr, c.detail);
        EXPECT_EQ(TObject::DLog() != nullptr, c.test);
    }
}

// The five calls differ in level only. The line gets the level's name in brackets, except at Test,
// while the event passes the level as a value and leaves the name out. The red colour of an error
// is part of the text itself, so it appears in both.
TEST_F(DLogerTest, LinesCarryTheLevelNameExceptTestAndEventsCarryTheBareText) {
    TObject::DLogWarning()->L("w");
    TObject::DLogModule()->L("m");
    TObject::DLogDetail()->L("d");
    TObject::DLog()->L("t");
    DLoger::LError("e");

    std::vector<std::string> lines;
    for (const auto& l : engineLog.lines) {
        EXPECT_EQ(l.type, engine::LogType::Log) << "every level uses the ordinary log: " << l.text;
        lines.push_back(l.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"【warning】w", "【Module】m", "【Detail】d", "t",
                                               "【Error】<color=red>e</color>"}));
    EXPECT_EQ(events, (std::vector<std::pair<LogLevel, std::string>>{{LogLevel::warning, "w"},
                                                                     {LogLevel::Module, "m"},
                                                                     {LogLevel::Detail, "d"},
                                                                     {LogLevel::Test, "t"},
                                                                     {LogLevel::Error, "<color=red>e</color>"}}));
}

// These calls bypass the helper objects, so a null helper can't stop them; the logger has to check
// the level inside the call as well.
TEST_F(DLogerTest, NoneSilencesEvenDirectErrors) {
    DLoger::SetCurrentLevel(LogLevel::None);
    DLoger::LError("lost");
    DLoger::L("lost", LogLevel::Module);
    EXPECT_TRUE(engineLog.lines.empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(DLogerTest, ChangingTheLevelMakesNewLevelObjects) {
    const LogHelperRef oldDetail = DLoger::Detail();
    const LogHelperRef oldTest = DLoger::S();
    // Module lies below Detail and Test, so this step takes both objects away, and the step back
    // up has to create them anew instead of bringing the old ones back.
    DLoger::SetCurrentLevel(LogLevel::Module);
    DLoger::SetCurrentLevel(LogLevel::Test);
    ASSERT_TRUE(DLoger::Detail() && DLoger::S());
    EXPECT_NE(DLoger::Detail(), oldDetail);
    EXPECT_NE(DLoger::S(), oldTest);
    EXPECT_EQ(DLoger::S()->level, LogLevel::Test);
}

TEST_F(DLogerTest, ATargetTagLetsOnlyErrorsThrough) {
    // The lines below carry no tag, so with a target tag set they don't match. The level is still
    // Test and would let the first two pass, which leaves the tag as the only reason they are
    // dropped.
    DLoger::SetTag("x");
    DLoger::L("module", LogLevel::Module);
    DLoger::L("test", LogLevel::Test);
    DLoger::LError("bad");
    ASSERT_EQ(engineLog.lines.size(), 1u);
    EXPECT_EQ(engineLog.lines[0].text, "【Error】<color=red>bad</color>");
}

TEST_F(DLogerTest, ANullTextLogsAsEmpty) {
    // The cast selects the overload for C strings. Building a std::string from a null pointer is
    // undefined, so null has to be caught before that; the line then holds only the level's name,
    // and the event is still raised with an empty text.
    DLoger::L(static_cast<const char*>(nullptr), LogLevel::Module);
    ASSERT_EQ(engineLog.lines.size(), 1u);
    EXPECT_EQ(engineLog.lines[0].text, "【Module】");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, "");
}

}  // namespace
}  // namespace game
