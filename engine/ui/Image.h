#pragma once
// A rectangle of solid colour or a sprite, optionally filled only in part (bars, gauges).
// A panel is an image holding other elements.
#include <memory>

#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"

namespace us {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 fills from the left / bottom / top (radial, clockwise); 1 from the right / top.
    int fillOrigin = 0;

    // Share of the image a filled type shows, kept within [0, 1].
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

protected:
    void Populate(UIMesh& mesh, const UIRect& rect, const Mat4& toWorld, Vec2 offset,
                  const Color& c) override;
    bool LooksAsKept() const override;
    void KeepLook() override;

private:
    float fillAmount_ = 1.0f;
    // The look last drawn. The sprite is held, and its texture and region compared, so one
    // changed in place shows too.
    struct Look {
        std::shared_ptr<Sprite> sprite;
        const Texture2D* texture = nullptr;
        Vec2 uvMin{0, 0}, uvMax{0, 0};
        Type type = Type::Simple;
        FillMethod fillMethod = FillMethod::Horizontal;
        int fillOrigin = 0;
        float fillAmount = 0;
    };
    Look kept_;
};

}  // namespace us
