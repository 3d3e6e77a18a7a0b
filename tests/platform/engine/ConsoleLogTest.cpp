// What of the log reaches standard error: the console's level, the markup
// left out for a terminal, and the hook that runs before each printed line.
// The hook of the log sees every line whatever the console prints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using engine::ConsoleLevel;
using engine::Debug;
using engine::LogType;

// Standard error sent to a file for the life of the object; the console
// settings go back to their defaults afterwards.
class ConsoleCapture {
public:
    // The stream is flushed first so that text already waiting goes to the real standard error.
    // Descriptor 2 itself is then pointed at the file, which also catches output that does not
    // pass through the stderr stream; saved_ keeps a copy for the way back.
    ConsoleCapture() : path_(dir_.path() / "stderr.txt") {
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_ = std::fopen(path_.c_str(), "w+");
        ::dup2(::fileno(file_), 2);
    }
    ~ConsoleCapture() {
        Restore();
        Debug::SetConsoleLevel(ConsoleLevel::Debug);
        Debug::SetConsoleStripsMarkup(false);
        Debug::SetBeforeConsoleLine(nullptr);
    }
    // Everything printed so far.
    std::string Text() {
        // Buffered text has to reach the file before it is read. Reading through a second handle
        // leaves the writing position of file_ alone, so capture can go on afterwards; a file that
        // cannot be opened reads as empty.
        std::fflush(stderr);
        std::string text;
        std::FILE* in = std::fopen(path_.c_str(), "r");
        for (int c; in && (c = std::fgetc(in)) != EOF;) text.push_back(static_cast<char>(c));
        if (in) std::fclose(in);
        return text;
    }

private:
    void Restore() {
        // A saved_ of -1 means the descriptor has already been put back, so a second call does
        // nothing.
        if (saved_ < 0) return;
        // Flushed while descriptor 2 still leads to the file; done after the switch, captured text
        // would spill onto the real standard error.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        std::fclose(file_);
    }
    // Declared before path_, because members are built in this order and path_ is made from the
    // directory.
    testsupport::TempDir dir_;
    std::filesystem::path path_;
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

TEST(ConsoleLog, EachLevelPrintsTheLinesAtLeastAsSeriousAsItselfAndTheHookGetsThemAll) {
    struct Case {
        ConsoleLevel level;
        const char* printed;
    };
    const Case cases[] = {
        {ConsoleLevel::Error, "[error] e\n"},
        {ConsoleLevel::Warning, "[error] e\n[warning] w\n"},
        {ConsoleLevel::Info, "[error] e\n[warning] w\ni\n"},
        {ConsoleLevel::Debug, "[error] e\n[warning] w\ni\nd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // A new capture for each case, so the count of four starts from nothing every time.
        testsupport::LogCapture hook;
        std::string printed;
        {
            ConsoleCapture console;
            Debug::SetConsoleLevel(c.level);
            Debug::LogError("e");
            Debug::LogWarning("w");
            Debug::Log("i");
            // The type is Log but the level is given separately, so this line has no prefix like
            // an ordinary one and yet needs the Debug level to be printed, where Log needs just
            // Info.
            Debug::Write(LogType::Log, "d", {}, ConsoleLevel::Debug);
            printed = console.Text();
        }
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(hook.lines.size(), 4u) << "the hook sees the lines the console leaves out";
    }
}

TEST(ConsoleLog, MarkupIsLeftOutOfPrintedLinesOnlyWhenAskedAndTheHookKeepsIt) {
    testsupport::LogCapture hook;
    ConsoleCapture console;
    Debug::SetConsoleStripsMarkup(true);
    Debug::LogError("<color=red>lost</color> <b>now</b>");
    Debug::SetConsoleStripsMarkup(false);
    Debug::LogError("<color=red>kept</color>");
    EXPECT_EQ(console.Text(), "[error] lost now\n[error] <color=red>kept</color>\n");
    ASSERT_EQ(hook.lines.size(), 2u);
    EXPECT_EQ(hook.lines[0].text, "<color=red>lost</color> <b>now</b>");
}

TEST(ConsoleLog, StrippingRemovesTheRichTextTagsAndNothingElse) {
    struct Case {
        const char* text;
        const char* stripped;
    };
    // Tags are judged one at a time, without pairing: a lone closing b tag goes, while an unknown
    // name, a color tag with no value and a tag that never closes stay as plain text.
    const Case cases[] = {
        {"【Error】<color=red>指令解包失败</color>", "【Error】指令解包失败"},
        {"<color=#ff0000>a</color><size=20>b</size><i>c</i><b>d</b>", "abcd"},
        {"a < b and c > d", "a < b and c > d"},
        {"<3 <br> <colour=red> <color=>", "<3 <br> <colour=red> <color=>"},
        {"an open <color=red tag", "an open <color=red tag"},
        {"</b></unknown>", "</unknown>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Debug::StripMarkup(c.text), c.stripped);
    }
}

TEST(ConsoleLog, TheHookBeforeEachPrintedLineRunsFirstAndNotForLinesLeftOut) {
    ConsoleCapture console;
    std::vector<std::string> seenBefore;
    Debug::SetBeforeConsoleLine([&] {
        // Writing to the same stream puts the marker into the captured text, so its place before
        // the warning proves the order.
        std::fputs("<cleared>", stderr);
        seenBefore.push_back("line");
    });
    Debug::SetConsoleLevel(ConsoleLevel::Warning);
    Debug::LogWarning("w");
    Debug::Log("left out");
    EXPECT_EQ(console.Text(), "<cleared>[warning] w\n");
    EXPECT_EQ(seenBefore.size(), 1u);
}

}  // namespace
