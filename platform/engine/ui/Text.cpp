/*
 * Turns a string into coloured, sized glyphs, breaks them into lines and emits one quad per drawn
 * glyph. Parse strips the tags, Layout returns lines as index ranges into the Parse result, and
 * Height sums them, so a line list is valid only with the glyph list it came from. Measuring, best
 * fit and mesh building each run this chain afresh, with nothing cached. The setters mark the
 * vertices dirty, while the public best-fit fields are plain members that do not.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/MathJson.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/core/Utf8.h"

namespace engine {

// An unknown string reads as the first pair. The numeric order of TextAnchor matters too:
// OnPopulateMesh splits it into rows of three.
NLOHMANN_JSON_SERIALIZE_ENUM(TextAnchor, {{TextAnchor::UpperLeft, "UpperLeft"},
                                          {TextAnchor::UpperCenter, "UpperCenter"},
                                          {TextAnchor::UpperRight, "UpperRight"},
                                          {TextAnchor::MiddleLeft, "MiddleLeft"},
                                          {TextAnchor::MiddleCenter, "MiddleCenter"},
                                          {TextAnchor::MiddleRight, "MiddleRight"},
                                          {TextAnchor::LowerLeft, "LowerLeft"},
                                          {TextAnchor::LowerCenter, "LowerCenter"},
                                          {TextAnchor::LowerRight, "LowerRight"}})
NLOHMANN_JSON_SERIALIZE_ENUM(FontStyle, {{FontStyle::Normal, "Normal"},
                                         {FontStyle::Bold, "Bold"},
                                         {FontStyle::Italic, "Italic"},
                                         {FontStyle::BoldAndItalic, "BoldAndItalic"}})
NLOHMANN_JSON_SERIALIZE_ENUM(HorizontalWrapMode,
                             {{HorizontalWrapMode::Wrap, "Wrap"}, {HorizontalWrapMode::Overflow, "Overflow"}})
NLOHMANN_JSON_SERIALIZE_ENUM(VerticalWrapMode,
                             {{VerticalWrapMode::Truncate, "Truncate"}, {VerticalWrapMode::Overflow, "Overflow"}})

namespace {

constexpr float kLineHeight = 1.15f;  // of the font size

// Both ends of each range are included. U+FFFC, the inline image mark, lies outside them, so
// Advance tests for it separately.
bool Wide(char32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// Writes out only on success. Six digits leave alpha at 255: ff8000 gives 255, 128, 0, 255, while
// ff800080 gives alpha 128.
bool ParseHexColor(std::string_view hex, Color32& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        int byte = 0;
        for (size_t d = 0; d < 2; ++d) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[k * 2 + d])));
            const int n = (ch >= '0' && ch <= '9') ? ch - '0' : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10 : -1;
            if (n < 0) return false;
            byte = byte * 16 + n;
        }
        v[k] = static_cast<uint8_t>(byte);
    }
    out = Color32(v[0], v[1], v[2], v[3]);
    return true;
}

bool ParseColor(std::string_view value, Color32& out) {
    if (!value.empty() && (value.front() == '"' || value.front() == '\'')) value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1), out);
    struct Named {
        const char* name;
        Color32 color;
    };
    static const Named kNamed[] = {
        {"black", {0, 0, 0, 255}},      {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
        {"green", {0, 128, 0, 255}},    {"lime", {0, 255, 0, 255}},      {"blue", {0, 0, 255, 255}},
        {"yellow", {255, 255, 0, 255}}, {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
        {"grey", {128, 128, 128, 255}}, {"gray", {128, 128, 128, 255}},  {"orange", {255, 165, 0, 255}},
        {"purple", {128, 0, 128, 255}}, {"brown", {165, 42, 42, 255}},
    };
    for (const Named& n : kNamed)
        if (value == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

}  // namespace

// ---- Font

Font* Font::Default() {
    // Built on the first call and shared by every caller until the program ends; it is not made
    // through World, and callers must not delete it.
    static Font arial("Arial", 16);
    return &arial;
}

Font* Font::CreateDynamicFontFromOSFont(const std::string& name, int size) {
    return World::Current().CreateObject<Font>(name, size);
}

std::unique_ptr<Asset> LoadFontFile(const std::filesystem::path&, const std::string& name) {
    return std::make_unique<Font>(name);
}

// ---- parsing and layout

std::vector<Text::Glyph> Text::Parse(const std::string& utf8, bool richText, float size) {
    std::vector<Glyph> out;
    // The base size stays at the bottom and /size never pops it, so sizes.back() is valid however
    // many closing tags appear. At base 14, a glyph after size=20 gets 20 and one after the
    // matching /size gets 14 again.
    std::vector<float> sizes{size};
    std::vector<Color32> colors;
    size_t i = 0;
    while (i < utf8.size()) {
        if (richText && utf8[i] == '<') {
            const size_t close = utf8.find('>', i);
            if (close != std::string::npos) {
                const std::string_view tag(utf8.data() + i + 1, close - i - 1);
                bool known = true;
                if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/material" ||
                    tag.starts_with("material=")) {
                } else if (tag.starts_with("size=")) {
                    float v = 0;
                    // stof throws when there is no number or it is out of range; the tag is then
                    // shown as text. Trailing characters are accepted, so 20px counts as 20.
                    try {
                        v = std::stof(std::string(tag.substr(5)));
                    } catch (const std::exception&) {
                        known = false;
                    }
                    if (known) sizes.push_back(v);
                } else if (tag == "/size") {
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (tag.starts_with("color=")) {
                    Color32 c;
                    known = ParseColor(tag.substr(6), c);
                    if (known) colors.push_back(c);
                } else if (tag == "/color") {
                    if (!colors.empty()) colors.pop_back();
                } else if (tag.starts_with("quad")) {
                    // Marked as uncoloured, so the mesh uses the component colour even inside a
                    // color tag.
                    out.push_back({0xFFFC, sizes.back(), Color32(), false});  // an inline image takes one wide cell
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for plain text, an unclosed bracket and unknown tags, so the bracket itself
        // becomes a glyph. Next must advance i, as nothing else on this path does.
        const char32_t cp = utf8::Next(utf8, i);
        out.push_back({cp, sizes.back(), colors.empty() ? Color32() : colors.back(), !colors.empty()});
    }
    return out;
}

float Text::Advance(const Glyph& g) {
    if (g.codepoint == '\n') return 0.0f;
    return (Wide(g.codepoint) || g.codepoint == 0xFFFC) ? g.size : g.size * 0.5f;
}

// Greedy line breaking. With glyphs 5 wide and maxWidth 20, "ab cdef" overflows at d; the line
// goes back to the space, ends as ab with width 10, and the next starts at c.
std::vector<Text::Line> Text::Layout(const std::vector<Glyph>& glyphs, float maxWidth) {
    std::vector<Line> lines;
    size_t begin = 0;
    // Running while begin equals the size lets empty input and a trailing newline yield one last
    // empty line; setting next to size + 1 then ends the loop.
    while (begin <= glyphs.size()) {
        float width = 0.0f, height = 0.0f;
        size_t i = begin, lastSpace = std::string::npos;
        float widthAtSpace = 0.0f;
        bool broke = false;
        for (; i < glyphs.size(); ++i) {
            const Glyph& g = glyphs[i];
            if (g.codepoint == '\n') break;
            const float a = Advance(g);
            // Requiring i > begin puts at least one glyph on a wrapped line, even at width 0;
            // without it begin would never move and the loop would not end.
            if (width + a > maxWidth && i > begin) {
                broke = true;
                break;
            }
            if (g.codepoint == ' ') {
                lastSpace = i;
                // Taken before the space is added, so the space does not count in the line width
                // used for alignment.
                widthAtSpace = width;
            }
            width += a;
            height = std::max(height, g.size * kLineHeight);
        }
        size_t end = i, next = i;
        if (broke) {
            // A space that opens the line is no break point, as that would leave an empty line.
            // With none to use, the word is split at i and no glyph is dropped.
            if (lastSpace != std::string::npos && lastSpace > begin) {
                end = lastSpace;
                next = lastSpace + 1;  // the space at the break is dropped
                width = widthAtSpace;
            }
        } else if (i < glyphs.size()) {
            next = i + 1;  // past the newline
        } else {
            next = glyphs.size() + 1;
        }
        // An empty line borrows the size of its newline, or of the last glyph at the end of the
        // text: at size 14 it is 16.1 tall. No glyphs at all gives 0.
        if (height == 0.0f) {
            const float size =
                begin < glyphs.size() ? glyphs[begin].size : (glyphs.empty() ? 0.0f : glyphs.back().size);
            height = size * kLineHeight;
        }
        lines.push_back({begin, end, width, height});
        begin = next;
    }
    return lines;
}

float Text::Height(const std::vector<Line>& lines, float lineSpacing) {
    float h = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) h += lines[i].height * (i + 1 < lines.size() ? lineSpacing : 1.0f);
    return h;
}

// ---- Text

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetVerticesDirty();
}

Font* Text::font() const { return font_ ? font_.get() : Font::Default(); }
void Text::SetFont(Font* f) {
    font_ = f;
    SetVerticesDirty();
}
void Text::SetFontSize(int size) {
    fontSize_ = size;
    SetVerticesDirty();
}
void Text::SetFontStyle(FontStyle s) {
    fontStyle_ = s;
    SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    SetVerticesDirty();
}
void Text::SetSupportRichText(bool on) {
    richText_ = on;
    SetVerticesDirty();
}
void Text::SetLineSpacing(float s) {
    lineSpacing_ = s;
    SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    hOverflow_ = m;
    SetVerticesDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    vOverflow_ = m;
    SetVerticesDirty();
}

std::string Text::displayedText() const {
    std::string out;
    for (const Glyph& g : Parse(text_, richText_, static_cast<float>(fontSize_)))
        if (g.codepoint != 0xFFFC) utf8::Append(out, g.codepoint);
    return out;
}

float Text::preferredWidth() {
    if (text_.empty()) return 0.0f;
    float w = 0.0f;
    // At infinite width only newlines break lines. Uses the set font size, even when best fit
    // draws with another.
    for (const Line& l : Layout(Parse(text_, richText_, static_cast<float>(fontSize_)), Mathf::Infinity))
        w = std::max(w, l.width);
    return w;
}

float Text::preferredHeight() {
    if (text_.empty()) return 0.0f;
    const RectTransform* rt = rectTransform();
    const float width = (hOverflow_ == HorizontalWrapMode::Wrap && rt) ? rt->rect().width : Mathf::Infinity;
    return Height(Layout(Parse(text_, richText_, static_cast<float>(fontSize_)), width), lineSpacing_);
}

int Text::fontSizeUsedForBestFit() {
    if (!resizeTextForBestFit) return fontSize_;
    const RectTransform* rt = rectTransform();
    if (!rt) return fontSize_;
    const Rect r = rt->rect();
    const float width = hOverflow_ == HorizontalWrapMode::Wrap ? r.width : Mathf::Infinity;
    // Tries whole sizes from the largest down and returns the minimum untested, so 40 down to 10
    // takes up to 30 layouts. Each step parses again because glyphs store their size; those in a
    // size tag keep their own throughout.
    for (int size = resizeTextMaxSize; size > resizeTextMinSize; --size) {
        const auto lines = Layout(Parse(text_, richText_, static_cast<float>(size)), width);
        float widest = 0.0f;
        for (const Line& l : lines) widest = std::max(widest, l.width);
        if (Height(lines, lineSpacing_) <= r.height && widest <= r.width) return size;
    }
    return resizeTextMinSize;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    if (text_.empty()) return;
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    const float size = static_cast<float>(fontSizeUsedForBestFit());
    const auto glyphs = Parse(text_, richText_, size);
    const auto lines = Layout(glyphs, hOverflow_ == HorizontalWrapMode::Wrap ? r.width : Mathf::Infinity);
    // LowerCenter is 7, so column is 7 % 3 = 1 and row is 7 / 3 = 2.
    const int a = static_cast<int>(alignment_);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float block = Height(lines, lineSpacing_);
    // y grows upwards and top is the upper edge of the first line. For a rectangle from 0 to 100
    // and a block 30 tall it is 100, 65 or 30.
    float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block * 0.5f : r.yMin() + block;
    const Color32 base(color_);
    for (const Line& line : lines) {
        const float bottom = top - line.height;
        // Stops at the first line that pokes out below, so no later line is drawn; the small
        // margin absorbs float rounding when the block fits exactly.
        if (vOverflow_ == VerticalWrapMode::Truncate && bottom < r.yMin() - 0.001f) break;
        float x = column == 0 ? r.xMin() : column == 1 ? r.center().x - line.width * 0.5f : r.xMax() - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = glyphs[i];
            const float adv = Advance(g);
            if (g.codepoint != ' ' && adv > 0.0f) {
                // A colour tag replaces the component's red, green and blue, but the alphas
                // multiply, so fading the component still fades tagged text: 128 * 128 / 255 = 64.
                const Color32 c = g.hasColor ? Color32(g.color.r, g.color.g, g.color.b,
                                                       static_cast<uint8_t>(g.color.a * base.a / 255))
                                             : base;
                // Indices count from the vertices already in vh, so each quad refers to its own
                // corners. Both triangles wind the same way and share a diagonal.
                const int start = vh.currentVertCount();
                vh.AddVert(Vector3(x, bottom, 0.0f), c, Vector4(0, 0, 0, 0));
                vh.AddVert(Vector3(x, top, 0.0f), c, Vector4(0, 1, 0, 0));
                vh.AddVert(Vector3(x + adv, top, 0.0f), c, Vector4(1, 1, 0, 0));
                vh.AddVert(Vector3(x + adv, bottom, 0.0f), c, Vector4(1, 0, 0, 0));
                vh.AddTriangle(start, start + 1, start + 2);
                vh.AddTriangle(start + 2, start + 3, start);
            }
            x += adv;
        }
        top -= line.height * lineSpacing_;
    }
}

void Text::RegisterType() {
    ComponentRegistry::Register<Text>("Text")
        .Inherits<MaskableGraphic>()
        .Field("text", &Text::text_)
        .Field("font", &Text::font_)
        .Field("fontSize", &Text::fontSize_)
        .Field("fontStyle", &Text::fontStyle_)
        .Field("alignment", &Text::alignment_)
        .Field("supportRichText", &Text::richText_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("horizontalOverflow", &Text::hOverflow_)
        .Field("verticalOverflow", &Text::vOverflow_)
        .Field("alignByGeometry", &Text::alignByGeometry)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

}  // namespace engine
