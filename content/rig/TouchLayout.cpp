#include "content/rig/TouchLayout.h"

#include <string_view>

#include "engine/ui/RectTransform.h"
#include "game/player/ZPlayerInput.h"

namespace us::content {

namespace {

constexpr Vec2 kBottomLeft{0, 0}, kBottomRight{1, 0};

// A control by its name under the controls' root: its anchor, its size, and where its centre
// sits from the anchor on a landscape screen (1280 x 720 units) and a portrait one (720 x
// 1280). The stick's zone ends at 0.4 of the width and the look pad's starts at 0.6 of it
// (512 and 768 units in landscape, 288 and 432 in portrait), and everything here lies inside
// its own: on a portrait screen the right side's 288 units hold the pad or two columns of
// buttons, not both side by side. In landscape nothing stands above 440 units within 210 of
// the side edge, where the radar hangs under the gauges once the left-handed layout brings
// the buttons there.
struct TouchSpot {
    const char* name;
    Vec2 anchor, size, landscape, portrait;
};

const TouchSpot kSpots[] = {
    {"LeftStick", kBottomLeft, {190, 190}, {170, 170}, {170, 170}},
    {"SprintZone", kBottomLeft, {150, 70}, {170, 345}, {170, 345}},
    {"LookPad", kBottomRight, {190, 190}, {-330, 170}, {-160, 170}},
    {"FireButton", kBottomRight, {130, 130}, {-110, 200}, {-90, 360}},
    {"AimButton", kBottomRight, {90, 90}, {-110, 340}, {-225, 330}},
    {"ReloadButton", kBottomRight, {90, 90}, {-370, 360}, {-90, 480}},
    {"GrenadeButton", kBottomRight, {90, 90}, {-260, 360}, {-225, 430}},
    {"KickButton", kBottomRight, {90, 90}, {-370, 480}, {-225, 530}},
    {"WeaponButton", kBottomRight, {90, 90}, {-260, 480}, {-90, 580}},
};

}  // namespace

void TouchLayout::Apply() {
    const bool tall = Screen::height > Screen::width;
    if (int(tall) == portrait_) return;
    portrait_ = tall;
    Vec2 rest[2]{{0, 0}, {0, 0}};
    for (const TouchSpot& spot : kSpots) {
        Transform* t = transform()->Find(spot.name);
        RectTransform* rt = t ? t->gameObject()->GetComponent<RectTransform>() : nullptr;
        if (!rt) continue;
        Vec2 anchor = spot.anchor, at = tall ? spot.portrait : spot.landscape;
        if (mirrored) {
            anchor.x = 1 - anchor.x;
            at.x = -at.x;
        }
        const std::string_view name = spot.name;
        const bool base = name == "LeftStick" || name == "LookPad";
        // A stick's base may be under a finger: the input puts it there once it is free.
        const bool handedOver = base && input;
        rt->Place(anchor, anchor, {0.5f, 0.5f}, handedOver ? rt->anchoredPosition() : at, spot.size);
        if (base) rest[name == "LookPad"] = at;
    }
    if (input) input->SetStickRests(rest[0], rest[1]);
}

}  // namespace us::content
