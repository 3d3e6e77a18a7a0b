/*
 * Finds banned words by walking a trie of code points, one node per character. Words and texts are
 * both decoded from UTF-8 and lower-cased first, because the trie matches exactly. StartCheck
 * masks: it resets the match state in the controller, lets the root's CheckString fill it, and
 * encodes the result. IfLegal only answers yes or no and leaves that state alone.
 */
#include "framework/tools/AvoidWordsController.h"

#include <cstdio>

#include "engine/resources/Resources.h"
#include "framework/tools/ResLoader.h"

namespace game {
namespace {

// Turns UTF-8 into code points, so that one trie step is one character and not one byte.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE5 shifted right by 4 is 14, so 3 bytes. A
        // continuation byte in lead position gives 0.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {  // stray byte: keep it as itself
            out.push_back(c);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each further byte adds 6. For C3 A9, 3 shifted
        // left by 6 plus 0x29 gives U+00E9.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) Encode(c, out);
    return out;
}

// Changes ASCII letters only; other scripts keep their case.
char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; }

}  // namespace

// Words with a common beginning share nodes, and adding a word twice changes nothing in the trie.
void AvoidWordsController::Node::AddWord(const std::u32string& characters, size_t index) {
    Node* node = this;
    for (size_t i = index; i < characters.size(); ++i) {
        if (!node->subNodes) node->subNodes = std::make_unique<std::map<char32_t, std::unique_ptr<Node>>>();
        auto& child = (*node->subNodes)[characters[i]];
        if (!child) child = std::make_unique<Node>(characters[i]);
        node = child.get();
    }
    node->isAEndNode = true;
}

// Tries the trie at each offset in turn. With the word "ab", the text "xab" first emits "x", then
// walks a and b to an end node and emits two asterisks. The text must hold at least one character,
// which StartCheck ensures.
void AvoidWordsController::Node::CheckString(AvoidWordsController& o, const std::u32string& cs) const {
    const Node* node = this;
    for (;;) {
        // Tested before going deeper, so "ab" is masked even where "abc" is stored too. The test
        // on subOffset guarantees that every match moves the offset forward.
        if (node->isAEndNode && o.subOffset > 0) {
            o.returnString.append(o.subOffset, U'*');
            o.islegal = false;
            o.offset += o.subOffset;
        } else {
            const size_t at = o.offset + o.subOffset;
            if (at < cs.size() && node->subNodes) {
                auto it = node->subNodes->find(cs[at]);
                if (it != node->subNodes->end()) {
                    ++o.subOffset;
                    node = it->second.get();
                    continue;
                }
            }
            // No word starts here. Only one character is passed on, however far the walk got, so a
            // word that begins inside the failed stretch is still found: "aab" in "aaab" gives
            // "a***".
            o.returnString.push_back(cs[o.offset]);
            ++o.offset;
        }
        if (o.offset >= cs.size()) return;
        o.subOffset = 0;
        node = this;
    }
}

// Returns false once an end node is reached and true when the text runs out first. The recursive
// call follows a match from the current character; if it finds nothing, the loop drops that
// character and starts again at the root.
bool AvoidWordsController::Node::IfLegal(const Node& root, std::u32string_view s) const {
    const Node* node = this;
    while (!node->isAEndNode) {
        if (s.empty()) return true;
        if (node->subNodes) {
            auto it = node->subNodes->find(s.front());
            if (it != node->subNodes->end() && !it->second->IfLegal(root, s.substr(1))) return false;
        }
        node = &root;
        s.remove_prefix(1);
    }
    return false;
}

// Key 0 marks the root, which adds no text to a word.
std::string AvoidWordsController::Node::endKey() const {
    std::string out;
    if (key != 0) Encode(key, out);
    return out;
}

// A word is written before the longer words that continue it, and siblings follow in code point
// order.
void AvoidWordsController::Node::PrintNode(const std::string& previousWord, std::string& out) const {
    const std::string word = previousWord + endKey();
    if (isAEndNode) out += word + "\n";
    if (subNodes)
        for (const auto& [k, child] : *subNodes) child->PrintNode(word, out);
}

AvoidWordsController& AvoidWordsController::Singleton() {
    // One per process: built from the shipped word list alone.
    static std::unique_ptr<AvoidWordsController> instance = [] {
        // Without the asset the list is empty and the filter holds no words.
        const auto* asset = ResLoader::Load<engine::TextAsset>("1Data/AvoidWords");
        return std::make_unique<AvoidWordsController>(asset ? std::string_view(asset->text()) : std::string_view());
    }();
    return *instance;
}

AvoidWordsController::AvoidWordsController(std::string_view wordList) {
    int pieces = 0;
    if (!wordList.empty()) {
        static constexpr std::string_view sep = "、";
        size_t start = 0;
        for (;;) {
            const size_t at = wordList.find(sep, start);
            // The last piece has no separator after it and takes the rest of the list. Empty
            // pieces are counted in the log line but not stored, so "a、" logs 2 and stores 1.
            AddWord(wordList.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
            ++pieces;
            if (at == std::string_view::npos) break;
            start = at + sep.size();
        }
    }
    if (const auto& log = DLogModule()) log->L("屏蔽词库模块已加载，共计" + std::to_string(pieces) + "个字符");
}

void AvoidWordsController::AddWord(std::string_view word) {
    // An empty word would turn the root into an end node, and IfLegal would then refuse every
    // text.
    if (word.empty() || word == " ") return;
    std::u32string cs = Decode(word);
    for (auto& c : cs) c = Lower(c);
    rootNode.AddWord(cs, 0);
    ++wordCount_;
}

// Returns true, with outStr empty, only if no word was found and the text does not end in a blank.
// Blanks are dropped before matching, so "a b" is caught by the word "ab"; a masked result is
// therefore lower-case and without blanks.
bool AvoidWordsController::StartCheck(std::string_view origionStr, std::string& outStr) {
    std::u32string cs;
    for (char32_t c : Decode(origionStr))
        if (c != U' ' && c != U'\t') cs.push_back(Lower(c));
    if (cs.empty()) {
        DLoger::LError("检测字符串出错，检测内容为空");
        outStr.clear();
        return false;
    }
    // CheckString continues from whatever these members hold, so each check must reset them all.
    returnString.clear();
    offset = 0;
    subOffset = 0;
    islegal = true;
    rootNode.CheckString(*this, cs);
    outStr = islegal ? std::string() : Encode(returnString);
    // The text cannot be empty here, as that case has already returned. "hi " comes back as "hi*".
    const char last = origionStr.back();
    if (last == ' ' || last == '\t') {
        // A trailing blank refuses the text; banned words stay masked all the same.
        outStr = (islegal ? std::string(origionStr.substr(0, origionStr.size() - 1)) : outStr) + "*";
        return false;
    }
    return islegal;
}

// Blanks stay in, so "a b" passes here although StartCheck would mask it for the word "ab".
bool AvoidWordsController::IfLegal(std::string_view s) const {
    std::u32string cs = Decode(s);
    for (auto& c : cs) c = Lower(c);
    return rootNode.IfLegal(rootNode, cs);
}

std::string AvoidWordsController::AllWords() const {
    std::string out;
    rootNode.PrintNode("", out);
    return out;
}

void AvoidWordsController::PrintAllNodes() const { std::fputs(AllWords().c_str(), stdout); }

}  // namespace game
