#pragma once
// Interface text: the string, font, size, style, nine-point alignment, rich
// text tags and overflow rules, with preferred sizes from a fixed metric
// (headless there are no glyph images): a narrow character advances half the
// font size, a wide one (CJK, full-width) the whole size, and a line is 1.15
// sizes tall. Rich text understands <b>, <i>, <size=n>, <color=#rrggbb[aa]
// or name>, <material=n> and <quad .../>; other text in angle brackets is text.
// The mesh holds one quad per visible character, laid out by those metrics.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Font : public Asset {
public:
    explicit Font(std::string name, int size = 16) : Asset(std::move(name)), fontSize(size) {}
    int fontSize;
    bool dynamic = true;
    // The font a new Text uses.
    static Font* Default();
    static Font* CreateDynamicFontFromOSFont(const std::string& name, int size);
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public MaskableGraphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    Font* font() const;
    void SetFont(Font* f);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    bool supportRichText() const { return richText_; }
    void SetSupportRichText(bool on);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s);
    HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return vOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool alignByGeometry = false;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // Unconstrained width, and the height when wrapped to the rectangle's width.
    float preferredWidth() override;
    float preferredHeight() override;
    // The size best fit settles on (the font size without best fit).
    int fontSizeUsedForBestFit();
    // The text without its rich-text tags.
    std::string displayedText() const;
    Texture* mainTexture() const override { return nullptr; }

    static void RegisterType();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

public:
    struct Glyph {
        char32_t codepoint;
        float size;
        Color32 color;
        bool hasColor;
    };
    struct Line {
        size_t begin;
        size_t end;
        float width;
        float height;
    };
    static std::vector<Glyph> Parse(const std::string& utf8, bool richText, float size);
    static float Advance(const Glyph& g);
    // Lines of glyphs no wider than maxWidth (wrapping at spaces where it can).
    static std::vector<Line> Layout(const std::vector<Glyph>& glyphs, float maxWidth);
    static float Height(const std::vector<Line>& lines, float lineSpacing);

private:
    std::string text_;
    AssetRef<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;
    HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vOverflow_ = VerticalWrapMode::Truncate;
};

std::unique_ptr<Asset> LoadFontFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
