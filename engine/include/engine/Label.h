#pragma once
// Labels drawn from pictures of glyphs.
// - LabelAtlas: a character map. The atlas image holds glyphs of one size in rows (left to right,
//   top to bottom); character c shows glyph c - startChar. The content size is
//   (number of characters x glyph width) x glyph height; the anchor is the bottom-left corner.
// - LabelBMFont: a bitmap font in the text ".fnt" format (info, common, page, chars, char and
//   kerning lines; page pictures relative to the .fnt file). Text is UTF-8; "\n" starts a line.
//   The anchor is the centre.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"

namespace engine {

class Texture2D;

enum class TextAlignment { Left, Center, Right };

class LabelAtlas : public Node {
public:
    LabelAtlas();
    ~LabelAtlas() override;
    // A missing atlas picture logs one line; the label keeps its metrics and draws nothing.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                              unsigned itemHeight, unsigned startChar);
    bool initWithString(const std::string& text, Texture2D* texture, unsigned itemWidth, unsigned itemHeight,
                        unsigned startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    Texture2D* getTexture() const { return m_texture; }
    unsigned getItemWidth() const { return m_itemWidth; }
    unsigned getItemHeight() const { return m_itemHeight; }
    unsigned getStartChar() const { return m_startChar; }
    // Characters the atlas has no glyph for take their place but draw nothing.
    size_t getQuadCount() const { return m_quads.size(); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) override;

private:
    void updateQuads();

    std::string m_string;
    Texture2D* m_texture = nullptr;  // retained
    unsigned m_itemWidth = 0;
    unsigned m_itemHeight = 0;
    unsigned m_startChar = 0;
    std::vector<Quad> m_quads;  // content-space positions
    std::vector<Quad> m_scratch;
};

struct BMFontGlyph {
    uint32_t id = 0;
    Rect rect;  // in the page picture, pixels, origin top-left
    float xOffset = 0.f;
    float yOffset = 0.f;  // from the top of the line down to the glyph's top
    float xAdvance = 0.f;
    unsigned page = 0;
};

// A parsed .fnt file with its page pictures.
class BMFont {
public:
    // Parsed once per file and kept. A missing or damaged file gives nullptr and logs one line
    // naming the file (only the first time it is asked for).
    static std::shared_ptr<const BMFont> load(const std::string& fntFile);
    static void purgeCache();

    // Reads the text of a .fnt file (no pictures loaded); false with the reason in `error`.
    bool parse(const std::string& text, std::string& error);

    float getLineHeight() const { return m_lineHeight; }
    float getBase() const { return m_base; }
    const BMFontGlyph* glyph(uint32_t id) const;
    float kerning(uint32_t first, uint32_t second) const;
    size_t getGlyphCount() const { return m_glyphs.size(); }
    // Page picture names as written in the file, by page id.
    const std::vector<std::string>& getPageFiles() const { return m_pageFiles; }
    Texture2D* getPageTexture(unsigned page) const;

private:
    bool loadPages(const std::string& fntFile, std::string& error);

    float m_lineHeight = 0.f;
    float m_base = 0.f;
    std::unordered_map<uint32_t, BMFontGlyph> m_glyphs;
    std::unordered_map<uint64_t, float> m_kernings;
    std::vector<std::string> m_pageFiles;
    std::vector<RefPtr<Texture2D>> m_pages;
};

class LabelBMFont : public Node {
public:
    LabelBMFont();
    static LabelBMFont* create();
    // `width` > 0 sets the box the lines are aligned in (lines are never wrapped). A missing or
    // damaged font logs one line naming the file and the label stays empty.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.f,
                               TextAlignment alignment = TextAlignment::Left);
    bool initWithString(const std::string& text, const std::string& fntFile, float width = 0.f,
                        TextAlignment alignment = TextAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    bool hasFont() const { return m_font != nullptr; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return m_alignment; }
    void setWidth(float width);
    float getWidth() const { return m_width; }

    size_t getLineCount() const { return m_lineCount; }
    size_t getGlyphCount() const { return m_glyphs.size(); }
    // Where each drawn glyph lies in content space (y up), in text order.
    std::vector<Rect> getGlyphRects() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t drawnOpacity) override;

private:
    void updateLayout();

    struct Placed {
        Quad quad;  // content-space positions
        unsigned page;
    };
    std::string m_string;
    std::string m_fntFile;
    std::shared_ptr<const BMFont> m_font;
    TextAlignment m_alignment = TextAlignment::Left;
    float m_width = 0.f;
    size_t m_lineCount = 0;
    std::vector<Placed> m_glyphs;
    std::vector<Quad> m_scratch;
};

}  // namespace engine
