#pragma once
// A label: TrueType text in its rectangle, on one or more lines, aligned, in a colour.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace us {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    // Wrap words at the right edge; otherwise lines run past it.
    bool wrap = true;
    // Null uses the default font.
    std::shared_ptr<Font> font;

    Text() { raycastTarget = false; }
    // The text as it would be laid out now in this rectangle.
    TextLayout LayoutNow();
    float preferredWidth();
    float preferredHeight();

protected:
    void Populate(UIMesh& mesh, const UIRect& rect, const Mat4& toWorld, Vec2 offset,
                  const Color& c) override;
    bool LooksAsKept() const override;
    void KeepLook() override;

private:
    // The layout drawn last and what it was made from: text is laid out again only when one
    // of these changes.
    struct Drawn {
        std::string text;
        int pixelSize = 0;
        UIRect rect;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        float lineSpacing = 0;
        const Font* font = nullptr;
        float scale = 0;
        TextLayout layout;
    };
    const TextLayout& LayoutFor(const UIRect& rect, float pixelsPerUnit);
    Drawn drawn_;
    // What the last drawn triangles were made of besides the rectangle and the scale (an
    // empty text lays nothing out, so the layout's inputs cannot tell).
    struct Look {
        std::string text;
        int fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false;
        float lineSpacing = 0;
        std::shared_ptr<Font> font;
    };
    Look kept_;
};

}  // namespace us
