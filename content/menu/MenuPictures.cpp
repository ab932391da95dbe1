/*
 * Paints the menu's pictures pixel by pixel and registers a function for each under the name that
 * SpriteRegistry::Load is later given. Painter holds a texture that starts transparent, and the
 * picture functions lay boxes and discs on it, later shapes covering earlier ones. Coordinates are
 * fractions of the texture, with y growing upward in the figures drawn.
 */
#include "content/menu/MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/SpriteRegistry.h"
#include "game/data/PrefKeys.h"
#include "game/data/WeaponsClass.h"

namespace us::content {
namespace {

using TexPtr = std::shared_ptr<Texture2D>;

struct Painter {
    TexPtr tex;
    Painter(int w, int h) : tex(std::make_shared<Texture2D>(w, h, Color{0, 0, 0, 0})) {}
    void Box(float x0, float y0, float x1, float y1, Color c) {
        int w = tex->width(), h = tex->height();
        // Edges are cut to whole pixels and the far edge is left out: 0.3 to 0.7 on a width of 64
        // fills columns 19 to 43. Clamping lets a shape run past the texture without writing
        // outside it.
        for (int y = std::max(0, int(y0 * h)); y < std::min(h, int(y1 * h)); ++y)
            for (int x = std::max(0, int(x0 * w)); x < std::min(w, int(x1 * w)); ++x)
                tex->SetPixel(x, y, c);
    }
    void Disc(float cx, float cy, float r, Color c) {
        int w = tex->width(), h = tex->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are measured from pixel centres in fractions of the width. Scaling dy
                // by h / w keeps the disc round on an oblong texture: r = 0.09 at 128 x 64 is
                // about 11.5 pixels both ways.
                float dx = (float(x) + 0.5f) / float(w) - cx, dy = ((float(y) + 0.5f) / float(h) - cy) * float(h) / float(w);
                if (dx * dx + dy * dy <= r * r) tex->SetPixel(x, y, c);
            }
    }
};

// A gun side view: stock, body, barrel, grip and magazine in proportions per kind.
TexPtr Gun(float barrel, float stock, float body, bool magazine, bool wide, Color metal) {
    Painter p(128, 64);
    Color dark{metal.r * 0.55f, metal.g * 0.55f, metal.b * 0.55f, 1};
    Color wood{0.45f, 0.28f, 0.15f, 1};
    float x = 0.05f;
    if (stock > 0) {
        p.Box(x, 0.42f, x + stock, 0.62f, wood);
        x += stock;
    }
    // x now stands at the end of the stock, or at the left margin without one, so the parts after
    // it shift along with it.
    p.Box(x, 0.45f, x + body, 0.7f, metal);
    // The clamp keeps a margin at the muzzle; the longest gun below, the sniper, ends at 0.05 +
    // 0.2 + 0.25 + 0.42 = 0.92.
    p.Box(x + body, wide ? 0.5f : 0.55f, std::min(0.97f, x + body + barrel), wide ? 0.66f : 0.63f, dark);
    p.Box(x + 0.02f, 0.18f, x + 0.09f, 0.46f, dark);  // grip
    if (magazine) p.Box(x + body * 0.55f, 0.14f, x + body * 0.55f + 0.07f, 0.46f, dark);
    return p.tex;
}

TexPtr WeaponPicture(const std::string& name) {
    const Color steel{0.7f, 0.72f, 0.75f, 1}, black{0.35f, 0.36f, 0.38f, 1}, gold{0.85f, 0.7f, 0.3f, 1};
    if (name == "sniper") return Gun(0.42f, 0.2f, 0.25f, true, false, black);
    if (name == "minigun") return Gun(0.35f, 0.0f, 0.4f, false, true, black);
    if (name == "flamer") {
        TexPtr t = Gun(0.3f, 0.1f, 0.3f, false, true, Color{0.6f, 0.25f, 0.15f, 1});
        Painter p(128, 64);
        // The painter now shares the finished gun's texture, so the tank is drawn on top of it and
        // returning t includes it.
        p.tex = t;
        p.Disc(0.42f, 0.3f, 0.09f, Color{0.8f, 0.45f, 0.1f, 1});  // fuel tank
        return t;
    }
    if (name == "shotgun") return Gun(0.38f, 0.22f, 0.2f, false, true, steel);
    if (name == "rifle") return Gun(0.3f, 0.22f, 0.25f, true, false, Color{0.45f, 0.4f, 0.3f, 1});
    if (name == "pp90") return Gun(0.15f, 0.12f, 0.3f, true, false, black);
    if (name == "revolver") return Gun(0.25f, 0.0f, 0.18f, false, false, steel);
    if (name == "desert") return Gun(0.22f, 0.0f, 0.25f, false, true, gold);
    if (name == "trusty44") return Gun(0.3f, 0.0f, 0.16f, false, false, Color{0.55f, 0.5f, 0.45f, 1});
    // A name matched by no test above also gets this shape, so a new catalogue weapon looks like a
    // pistol until it has its own line.
    return Gun(0.18f, 0.0f, 0.2f, false, false, black);  // pistole
}

TexPtr ItemPicture(const std::string& key) {
    Painter p(64, 64);
    if (key == prefs::kGrenade.name) {
        p.Disc(0.5f, 0.42f, 0.28f, Color{0.3f, 0.4f, 0.22f, 1});
        p.Box(0.42f, 0.68f, 0.58f, 0.8f, Color{0.6f, 0.6f, 0.6f, 1});
        p.Box(0.58f, 0.72f, 0.8f, 0.76f, Color{0.6f, 0.6f, 0.6f, 1});
        return p.tex;
    }
    // A magazine: a box with rounds showing at its top, tinted per gun.
    Color c = key == prefs::kPistolClip.name  ? Color{0.4f, 0.4f, 0.42f, 1}
              : key == prefs::kSmgClip.name   ? Color{0.7f, 0.15f, 0.1f, 1}
              : key == prefs::kHmgClip.name   ? Color{0.35f, 0.38f, 0.2f, 1}
                                              : Color{0.2f, 0.22f, 0.3f, 1};
    // The last tint above serves the sniper clip and also a key that matches nothing.
    p.Box(0.3f, 0.1f, 0.7f, 0.75f, c);
    for (int i = 0; i < 3; ++i)
        p.Box(0.33f + 0.12f * float(i), 0.75f, 0.42f + 0.12f * float(i), 0.9f, Color{0.85f, 0.65f, 0.25f, 1});
    return p.tex;
}

// A survivor's figure in the skin's colours.
TexPtr SkinPicture(int skin) {
    static const Color shirts[10] = {{0.3f, 0.35f, 0.25f, 1}, {0.55f, 0.15f, 0.12f, 1}, {0.2f, 0.3f, 0.55f, 1},
                                     {0.5f, 0.45f, 0.3f, 1},   {0.15f, 0.15f, 0.15f, 1}, {0.6f, 0.55f, 0.1f, 1},
                                     {0.35f, 0.2f, 0.45f, 1},  {0.2f, 0.45f, 0.45f, 1},  {0.7f, 0.7f, 0.7f, 1},
                                     {0.45f, 0.25f, 0.15f, 1}};
    // skin must not be negative, as the remainder would then index before the array; 10 and above
    // wrap round.
    Color shirt = shirts[skin % 10];
    Color pants{shirt.r * 0.5f, shirt.g * 0.5f, shirt.b * 0.6f + 0.1f, 1};
    // The tone repeats every four skins: 0, 4 and 8 are the lightest, 3 and 7 the darkest.
    Color skinTone{0.85f - 0.05f * float(skin % 4), 0.68f - 0.06f * float(skin % 4), 0.55f - 0.07f * float(skin % 4), 1};
    Painter p(64, 128);
    p.Disc(0.5f, 0.86f, 0.13f, skinTone);
    p.Box(0.3f, 0.45f, 0.7f, 0.76f, shirt);
    p.Box(0.16f, 0.5f, 0.3f, 0.74f, shirt);
    p.Box(0.7f, 0.5f, 0.84f, 0.74f, shirt);
    p.Box(0.32f, 0.06f, 0.48f, 0.45f, pants);
    p.Box(0.52f, 0.06f, 0.68f, 0.45f, pants);
    return p.tex;
}

// A blood-red splash behind the title.
TexPtr Logo() {
    Painter p(256, 96);
    Color red{0.55f, 0.05f, 0.04f, 1};
    p.Box(0.06f, 0.2f, 0.94f, 0.8f, red);
    for (int i = 0; i < 9; ++i) {
        float x = 0.1f + 0.1f * float(i);
        // Radii cycle through 0.035, 0.045 and 0.055 and the drips through four lengths, so the
        // lower edge looks uneven without random numbers.
        p.Disc(x, 0.2f, 0.035f + 0.01f * float(i % 3), red);
        p.Box(x - 0.008f, 0.05f + 0.03f * float(i % 4), x + 0.008f, 0.2f, red);
    }
    return p.tex;
}

}  // namespace

void RegisterMenuPictures() {
    SpriteRegistry::Register("logo", Logo);
    // The loop keeps the temporary catalogue alive because it binds to a member of it. Each
    // closure copies its name, as it outlives the loop.
    for (const auto& w : WeaponsClass().wConf) {
        std::string name = w.name;
        SpriteRegistry::Register("weapons/" + name, [name] { return WeaponPicture(name); });
    }
    for (std::string_view key : {prefs::kGrenade.name, prefs::kPistolClip.name, prefs::kSmgClip.name,
                                 prefs::kHmgClip.name, prefs::kSniperClip.name}) {
        std::string k(key);
        SpriteRegistry::Register("shop/" + k, [k] { return ItemPicture(k); });
    }
    // The count matches the ten shirts in SkinPicture.
    for (int i = 0; i < 10; ++i)
        SpriteRegistry::Register("skins/" + std::to_string(i), [i] { return SkinPicture(i); });
}

}  // namespace us::content
