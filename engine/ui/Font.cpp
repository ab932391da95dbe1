/*
 * Loads a TrueType file, rasterises its glyphs into one atlas per pixel size on first use, and
 * lays text out as textured quads. DecodeUtf8 turns strings into code points for MeasureWidth and
 * Layout, and both get their widths from Advance, so measured and drawn text agree. Advance and
 * Layout share the atlases cached by AtlasFor, which means that merely measuring text can
 * rasterise a size. A font without glyph data still reports estimated metrics but yields no quads.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace us {
namespace {

// Covers 32 to 126 and 160 to 255. A range's position here is also its index in Atlas::chars.
constexpr uint32_t kRanges[][2] = {{32, 95}, {160, 96}};  // first code point, count

// Bounds both the number of cached sizes and the atlas area: a request for 1000 is served by the
// atlas for 256.
int PixelSizeKey(int s) {
    return std::clamp(s, 4, 256);
}

uint32_t Be32(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
}

constexpr uint32_t Tag(const char* s) {
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// stb_truetype trusts the file, so the table directory is checked first: a known version
// tag, every table inside the file, and the tables the rasteriser reads.
bool LooksLikeTrueType(const std::vector<unsigned char>& d) {
    if (d.size() < 12) return false;
    uint32_t tag = Be32(d, 0);
    if (tag != 0x00010000u && tag != Tag("true")) return false;
    size_t tables = size_t(d[4]) << 8 | d[5];
    // The directory is a 12-byte header and 16 bytes per table, so 10 tables need at least 172
    // bytes. Checking this first keeps the reads in the loop inside the file.
    if (tables == 0 || 12 + tables * 16 > d.size()) return false;
    int required = 0;
    for (size_t i = 0; i < tables; ++i) {
        size_t at = 12 + i * 16;
        // The sum is taken in 64 bits because in 32 an offset of 0xFFFFFFF0 plus a length of 0x20
        // would wrap to 0x10 and pass.
        uint64_t offset = Be32(d, at + 8), length = Be32(d, at + 12);
        if (offset + length > d.size()) return false;
        uint32_t name = Be32(d, at);
        for (const char* want : {"cmap", "head", "hhea", "hmtx", "loca", "glyf"})
            if (name == Tag(want)) ++required;
    }
    return required == 6;
}

}  // namespace

struct Font::Info {
    stbtt_fontinfo font;
    float ascent = 0, descent = 0, lineGap = 0;  // unscaled
};

// The glyph for code point c in range r is chars[r][c - kRanges[r][0]], so '?' (63) is
// chars[0][31]. The texture stays null when no atlas size could hold the glyphs.
struct Font::Atlas {
    std::shared_ptr<Texture2D> texture;
    std::vector<stbtt_packedchar> chars[2];
};

// The lead byte gives the sequence length and the top bits, and each following byte adds six more:
// C3 A9 starts as 3 and becomes 0xE9.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t cp = c;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c >> 5) == 6) {
            extra = 1;
            cp = c & 0x1f;
        } else if ((c >> 4) == 14) {
            extra = 2;
            cp = c & 0x0f;
        } else if ((c >> 3) == 30) {
            extra = 3;
            cp = c & 0x07;
        }
        // A stray continuation byte leaves extra at 0 and fails here. The length test keeps s[i +
        // k] inside the string when a sequence is cut short.
        bool good = extra > 0 && i + extra < s.size();
        for (size_t k = 1; good && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) good = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Only one byte is skipped, so a valid character right after a bad byte is still decoded.
        // A truncated E2 82 gives two question marks.
        if (!good) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::string Font::DefaultPath() {
    // A value set here wins without being opened. If Load then fails on it, Default uses the font
    // without glyphs and does not try the paths below.
    if (const char* env = std::getenv("UNDEAD_SWEEP_FONT"); env && *env) return env;
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"}) {
        std::ifstream f(p, std::ios::binary);
        if (f) return p;
    }
    return {};
}

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        Log::Warning("Font not found: " + path);
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    font->data_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    font->info_ = std::make_unique<Info>();
    // The directory check must come first, since stb reads the offsets it finds. stbtt_InitFont
    // keeps a pointer into data_, so data_ must not change or move afterwards.
    if (!LooksLikeTrueType(font->data_) ||
        !stbtt_InitFont(&font->info_->font, font->data_.data(),
                        stbtt_GetFontOffsetForIndex(font->data_.data(), 0))) {
        Log::Warning("Not a TrueType font: " + path);
        return nullptr;
    }
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&font->info_->font, &a, &d, &g);
    font->info_->ascent = float(a);
    font->info_->descent = float(d);
    font->info_->lineGap = float(g);
    return font;
}

std::shared_ptr<Font> Font::Default() {
    // Runs once, so a failed search is remembered too and warns a single time. Callers get a font
    // object either way.
    static std::shared_ptr<Font> font = [] {
        std::string path = DefaultPath();
        std::shared_ptr<Font> f = path.empty() ? nullptr : Load(path);
        if (!f) {
            Log::Warning("DejaVu Sans was not found (install fonts-dejavu-core); text will not be drawn");
            f.reset(new Font());
        }
        return f;
    }();
    return font;
}

Font::~Font() = default;

float Font::LineHeight(int px) const {
    if (!hasGlyphs()) return 1.2f * float(px);
    float scale = stbtt_ScaleForPixelHeight(&info_->font, float(px));
    // Descent is negative below the baseline, so subtracting it adds height. With ascent 1900,
    // descent -500, gap 200 and px 24, the scale is 0.01 and the line height 26.
    return (info_->ascent - info_->descent + info_->lineGap) * scale;
}

float Font::Ascent(int px) const {
    if (!hasGlyphs()) return 0.9f * float(px);
    return info_->ascent * stbtt_ScaleForPixelHeight(&info_->font, float(px));
}

// Tries squares from 128 up to 4096 and keeps the first that holds both ranges. A failure is
// cached as well, so it is not retried for each string. The atlas is held by pointer, so a
// returned reference survives later additions to the cache.
Font::Atlas& Font::AtlasFor(int px) {
    px = PixelSizeKey(px);
    auto it = atlases_.find(px);
    if (it != atlases_.end()) return *it->second;
    auto atlas = std::make_unique<Atlas>();
    for (int side = 128; side <= 4096; side *= 2) {
        std::vector<unsigned char> bitmap(size_t(side) * size_t(side));
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        stbtt_pack_range ranges[2];
        for (int r = 0; r < 2; ++r) {
            // Starts afresh for each side, so placements from a failed attempt do not remain. The
            // range keeps a raw pointer to this storage, which must not be resized before packing
            // ends.
            atlas->chars[r].assign(kRanges[r][1], stbtt_packedchar{});
            ranges[r] = {};
            ranges[r].font_size = float(px);
            ranges[r].first_unicode_codepoint_in_range = int(kRanges[r][0]);
            ranges[r].num_chars = int(kRanges[r][1]);
            ranges[r].chardata_for_range = atlas->chars[r].data();
        }
        int ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, 2);
        stbtt_PackEnd(&pc);
        if (!ok) continue;
        atlas->texture = std::make_shared<Texture2D>(side, side, Color{1, 1, 1, 0});
        auto& pixels = atlas->texture->pixels();
        // Coverage goes into alpha alone, leaving the colour white for tinting. The bitmap's top
        // row stays first, which is why Layout swaps the v coordinates.
        for (size_t i = 0; i < bitmap.size(); ++i)
            pixels[i * 4 + 3] = bitmap[i];
        atlas->texture->MarkChanged();
        break;
    }
    if (!atlas->texture) Log::Warning("Font atlas too large for size " + std::to_string(px));
    return *atlases_.emplace(px, std::move(atlas)).first->second;
}

float Font::Advance(uint32_t cp, int px) {
    if (!hasGlyphs()) return 0.55f * float(px);
    Atlas& a = AtlasFor(px);
    for (int r = 0; r < 2; ++r)
        if (cp >= kRanges[r][0] && cp < kRanges[r][0] + kRanges[r][1] && !a.chars[r].empty())
            return a.chars[r][cp - kRanges[r][0]].xadvance;
    // Must agree with what Layout draws: a tab is four spaces of empty room, and other code points
    // outside the ranges take the width of the '?' drawn in their place.
    return cp == '\t' ? Advance(' ', px) * 4 : Advance('?', px);
}

float Font::MeasureWidth(std::string_view line, int px) {
    float w = 0;
    for (uint32_t cp : DecodeUtf8(line))
        w += Advance(cp, px);
    return w;
}

TextLayout Font::Layout(std::string_view text, int px, UIRect rect, TextAnchor anchor, bool wrap,
                        float lineSpacing) {
    // Clamped before the line metrics are taken, so that line spacing belongs to the size the
    // glyphs are really drawn at.
    px = PixelSizeKey(px);
    TextLayout out;
    std::vector<std::vector<uint32_t>> lines;
    std::vector<uint32_t> current;
    float currentWidth = 0;
    std::vector<uint32_t> all = DecodeUtf8(text);
    auto flush = [&] {
        lines.push_back(current);
        current.clear();
        currentWidth = 0;
    };
    for (size_t i = 0; i < all.size(); ++i) {
        uint32_t cp = all[i];
        if (cp == '\n') {
            flush();
            continue;
        }
        if (cp == '\r') continue;
        if (wrap && cp != ' ' && (i == 0 || all[i - 1] == ' ')) {
            // At the start of a word: move it to a new line when it would pass the edge.
            float word = 0;
            for (size_t k = i; k < all.size() && all[k] != ' ' && all[k] != '\n'; ++k)
                word += Advance(all[k], px);
            // In a 100-wide rectangle, a 40-wide word after 70 of text moves down. A word too wide
            // for any line stays on an empty one instead of leaving a blank line above it. The
            // 0.01 absorbs rounding when the rectangle was sized from the measured width.
            if (!current.empty() && currentWidth + word > rect.width + 0.01f) {
                // Spaces at the break are dropped, or they would shift centred and right-aligned
                // lines.
                while (!current.empty() && current.back() == ' ')
                    current.pop_back();
                flush();
            }
        }
        current.push_back(cp);
        currentWidth += Advance(cp, px);
    }
    // Closes the last line, so empty text still counts as one line.
    flush();

    float lineH = LineHeight(px) * lineSpacing;
    out.lineCount = int(lines.size());
    out.height = lineH * float(lines.size());
    // Relies on the anchors being numbered row by row from the top left: 5 gives column 2 and row
    // 1, the middle right.
    int col = int(anchor) % 3, row = int(anchor) / 3;
    // The y axis points up, so this is the block's upper edge. A block 40 high centred in a
    // rectangle from 0 to 100 starts at 70 and ends at 30.
    float top = row == 0   ? rect.y + rect.height
                : row == 1 ? rect.y + rect.height * 0.5f + out.height * 0.5f
                           : rect.y + out.height;
    Atlas* atlas = hasGlyphs() ? &AtlasFor(px) : nullptr;
    if (atlas) out.atlas = atlas->texture;
    float texSide = atlas && atlas->texture ? float(atlas->texture->width()) : 1;
    for (size_t li = 0; li < lines.size(); ++li) {
        float w = 0;
        for (uint32_t cp : lines[li])
            w += Advance(cp, px);
        out.width = std::max(out.width, w);
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) * 0.5f : rect.x + rect.width - w;
        float baseline = top - Ascent(px) - lineH * float(li);
        for (uint32_t cp : lines[li]) {
            if (atlas && atlas->texture) {
                const stbtt_packedchar* pc = nullptr;
                for (int r = 0; r < 2; ++r)
                    if (cp >= kRanges[r][0] && cp < kRanges[r][0] + kRanges[r][1])
                        pc = &atlas->chars[r][cp - kRanges[r][0]];
                if (!pc && cp != ' ' && cp != '\t') pc = &atlas->chars[0]['?' - 32];
                // Glyphs without area, such as the space, only move the pen.
                if (pc && pc->x1 > pc->x0) {
                    GlyphQuad q;
                    // Rounding the pen lines texels up with pixels, while x itself stays
                    // fractional so the error does not build up along the line. The packed offsets
                    // grow downwards: with the baseline at 100, yoff -10 and yoff2 2 give a quad
                    // from 98 to 110.
                    q.min = {std::round(x) + pc->xoff, std::round(baseline) - pc->yoff2};
                    q.max = {std::round(x) + pc->xoff2, std::round(baseline) - pc->yoff};
                    q.uvMin = {pc->x0 / texSide, pc->y1 / texSide};
                    q.uvMax = {pc->x1 / texSide, pc->y0 / texSide};
                    out.quads.push_back(q);
                }
            }
            x += Advance(cp, px);
        }
    }
    return out;
}

}  // namespace us
