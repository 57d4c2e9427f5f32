// Bitmap font descriptions (the text .fnt format). A description the parser refuses says why; one it
// takes has glyphs with finite, non-negative boxes. Loaded as a file, a font that cannot be used
// names its file in the log.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Label.h"
#include "engine/Texture2D.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const fuzz::fs::path& root = fuzz::Root(true);
    fuzz::Log().clear();
    const std::string text(reinterpret_cast<const char*>(bytes), size);

    engine::BMFont font;
    std::string error;
    if (font.parse(text, error)) {
        fuzz::Require(std::isfinite(font.getLineHeight()) && std::isfinite(font.getBase()),
                      "a font's line metrics are finite");
        for (uint32_t id = 0; id < 256; ++id) {
            const engine::BMFontGlyph* glyph = font.glyph(id);
            if (glyph == nullptr) continue;
            const engine::Rect& r = glyph->rect;
            fuzz::Require(std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
                              std::isfinite(r.size.height) && std::isfinite(glyph->xAdvance),
                          "a glyph's numbers are finite");
            fuzz::Require(r.size.width >= 0.f && r.size.height >= 0.f, "a glyph's box is not negative");
        }
    } else {
        fuzz::Require(!error.empty(), "a refused font says why");
    }

    const std::string file = "Font/fuzz.fnt";
    fuzz::WriteFile(root / "assets" / file, text);
    engine::BMFont::purgeCache();
    if (!engine::BMFont::load(file)) {
        bool named = false;
        for (const std::string& line : fuzz::Log()) named = named || line.find(file) != std::string::npos;
        fuzz::Require(named, "a font that cannot be used is named in the log");
    }
    engine::BMFont::purgeCache();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
