#pragma once
// A TrueType font rasterised into one atlas per pixel size (printable ASCII and Latin-1),
// and the layout of text into glyph quads: lines split at '\n', optional word wrap, and
// alignment within a rectangle. The default font is DejaVu Sans from the system's fonts;
// without it text still lays out (fixed advances) but draws nothing.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"

namespace us {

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

struct GlyphQuad {
    Vec2 min, max;      // local, y up
    Vec2 uvMin, uvMax;  // atlas
};

struct TextLayout {
    std::vector<GlyphQuad> quads;
    std::shared_ptr<Texture2D> atlas;
    int lineCount = 0;
    float width = 0;   // widest line
    float height = 0;  // all lines
};

class Font {
public:
    // Null, with a warning, when the file cannot be read or is not a font.
    static std::shared_ptr<Font> Load(const std::string& path);
    // DejaVu Sans, or a font without glyphs when it is missing (logged once).
    static std::shared_ptr<Font> Default();
    // Where the default font is looked for: $UNDEAD_SWEEP_FONT, then the system font folders.
    static std::string DefaultPath();
    ~Font();

    bool hasGlyphs() const { return !data_.empty(); }
    float LineHeight(int pixelSize) const;
    float Ascent(int pixelSize) const;
    float MeasureWidth(std::string_view line, int pixelSize);

    // Lays `text` out in `rect` (local units = pixels at scale 1).
    TextLayout Layout(std::string_view text, int pixelSize, UIRect rect, TextAnchor anchor, bool wrap,
                      float lineSpacing = 1.0f);

private:
    struct Atlas;
    Font() = default;
    Atlas& AtlasFor(int pixelSize);
    float Advance(uint32_t codepoint, int pixelSize);

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::map<int, std::unique_ptr<Atlas>> atlases_;
};

// Code points of UTF-8 text; bad bytes read as '?'.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace us
