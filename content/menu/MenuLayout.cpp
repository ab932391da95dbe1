/*
 * Switches the menu canvas between its landscape and portrait arrangements when the screen's shape
 * changes, and does nothing on frames where it has not.
 */
#include "content/menu/MenuLayout.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace us::content {

void MenuLayout::Apply() {
    // A square screen counts as landscape, since height must exceed width.
    int now = Screen::height > Screen::width ? 1 : 0;
    if (now == portrait_) return;
    portrait_ = now;
    if (auto* scaler = GetComponent<CanvasScaler>())
        scaler->referenceResolution = now ? Vec2{720, 1280} : Vec2{1280, 720};
    if (loadout) {
        if (now)
            loadout->Place({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {300, 170});
        else
            loadout->Place({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, -20}, {300, 170});
    }
}

}  // namespace us::content
