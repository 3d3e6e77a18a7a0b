/*
 * Checks a banned-word filter built from one string of words joined by 、. StartCheck masks a text
 * into an output string and returns whether it was clean, while IfLegal only answers whether a
 * banned word occurs. Some tests start the output as "stale" to prove that it is overwritten, and
 * log lines are read through a captured engine log.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/DLoger.h"
#include "framework/tools/AvoidWordsController.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace game {
namespace {

class WordFilterTest : public ::testing::Test {
protected:
    void TearDown() override { DLoger::SetCurrentLevel(LogLevel::Test); }
    testsupport::TempDir dir;
    engine::World world;
    testsupport::LogCapture engineLog;
};

TEST_F(WordFilterTest, MasksTheShortestBannedWordAtEachPosition) {
    // The word ab wins over the longer abc, so xabcd becomes x**cd and the c survives. Inner
    // blanks are dropped: a, tab, bab is five characters and gives four stars. A clean text leaves
    // the output empty instead of copied.
    AvoidWordsController filter("ab、abc、坏话");
    struct Case {
        const char* text;
        const char* out;
        bool clean;
    };
    const Case cases[] = {
        {"xabcd", "x**cd", false}, {"hello", "", true},           {"AB", "**", false}, {"a b", "**", false},
        {"a\tbab", "****", false}, {"说坏话了", "说**了", false}, {"a", "", true},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(filter.StartCheck(c.text, out), c.clean) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST_F(WordFilterTest, ATrailingBlankRefusesTheTextAndStillMasksBannedWords) {
    AvoidWordsController filter("ab");
    std::string out;
    EXPECT_FALSE(filter.StartCheck("hello ", out));
    EXPECT_EQ(out, "hello*");
    EXPECT_FALSE(filter.StartCheck("xab\t", out));
    EXPECT_EQ(out, "x***") << "the banned word must not come back unmasked";
}

TEST_F(WordFilterTest, AnEmptyTextIsRefusedWithAnErrorLine) {
    AvoidWordsController filter("ab");
    for (const char* text : {"", "   ", " \t "}) {
        std::string out = "stale";
        EXPECT_FALSE(filter.StartCheck(text, out));
        EXPECT_EQ(out, "");
    }
    EXPECT_TRUE(engineLog.Contains("检测字符串出错，检测内容为空"));
}

TEST_F(WordFilterTest, BuildingCountsPiecesAndSkipsEmptyWords) {
    // The five pieces are ab, an empty one, a blank, abc and a second ab. The log counts pieces,
    // while the kept list holds just the two distinct words.
    AvoidWordsController filter("ab、、 、abc、ab");
    EXPECT_TRUE(engineLog.Contains("屏蔽词库模块已加载，共计5个字符"));
    EXPECT_EQ(filter.AllWords(), "ab\nabc\n");
    AvoidWordsController empty("");
    std::string out;
    EXPECT_TRUE(empty.StartCheck("anything", out));
    EXPECT_EQ(out, "");
}

TEST_F(WordFilterTest, LegalityTestFindsAWordAnywhere) {
    // In abbc the first b leads nowhere, so the search has to begin again at the second.
    AvoidWordsController filter("bc、坏话");
    const std::pair<const char*, bool> cases[] = {
        {"bc", false}, {"abcd", false}, {"abbc", false}, {"BC", false}, {"说坏话", false},
        {"abd", true}, {"b", true},     {"", true},      {"坏", true},
    };
    for (const auto& [text, legal] : cases) EXPECT_EQ(filter.IfLegal(text), legal) << text;
}

TEST_F(WordFilterTest, TheShippedListLoadsFromTheResources) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    auto& filter = AvoidWordsController::Singleton();
    EXPECT_GT(filter.wordCount(), 0);
    std::string out;
    EXPECT_FALSE(filter.StartCheck("you noob", out));
    // Eight characters come back as seven: the blank goes and noob gives four stars.
    EXPECT_EQ(out, "you****");
}

}  // namespace
}  // namespace game
