#pragma once
// Banned-word filter for typed texts: a character trie built once from the
// "1Data/AvoidWords" word list; a check masks the shortest banned word at
// each position with asterisks. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/TObject.h"

namespace game {

class AvoidWordsController : public TObject {
public:
    class Node {
    public:
        explicit Node(char32_t k = 0) : key(k) {}
        void AddWord(const std::u32string& characters, size_t index);
        // Fills the controller's match state from cs (already lower-cased).
        void CheckString(AvoidWordsController& owner, const std::u32string& cs) const;
        bool IfLegal(const Node& root, std::u32string_view s) const;
        std::string endKey() const;
        void PrintNode(const std::string& previousWord, std::string& out) const;

        char32_t key;
        std::unique_ptr<std::map<char32_t, std::unique_ptr<Node>>> subNodes;
        bool isAEndNode = false;
    };

    // Loads the shipped list on first use.
    static AvoidWordsController& Singleton();
    // A filter over a given list ("、"-separated), for checks of other lists.
    explicit AvoidWordsController(std::string_view wordList);

    bool StartCheck(std::string_view origionStr, std::string& outStr);
    void AddWord(std::string_view word);
    // A check without masking; the text is taken as it stands.
    bool IfLegal(std::string_view s) const;
    // Every stored word, one per line, to standard output.
    void PrintAllNodes() const;
    std::string AllWords() const;
    int wordCount() const { return wordCount_; }

private:
    friend class Node;
    Node rootNode;
    std::u32string returnString;
    size_t offset = 0;
    size_t subOffset = 0;
    bool islegal = true;
    int wordCount_ = 0;
};

}  // namespace game
