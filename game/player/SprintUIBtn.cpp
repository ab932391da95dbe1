/*
 * Flips the sprint state each time the stick's knob enters the zone and passes it on as the
 * "Sprint" button.
 */
#include "game/player/SprintUIBtn.h"

#include "engine/ui/Outline.h"
#include "game/player/ZPlayerInput.h"

namespace us {

void SprintUIBtn::OnTriggerEnter2D(Collider2D& other) {
    if (JoystickThumbHandle && other.gameObject()->name == JoystickThumbHandle->name) {
        isSprint = !isSprint;
        if (zplayerInput) zplayerInput->updateButton("Sprint", isSprint);
    }
    RefreshColour();
}

void SprintUIBtn::LateUpdate() {
    // Runs after the touch step in Update, so full forward replaces the value the stick gave this
    // frame.
    if (isSprint && zplayerInput) zplayerInput->updateAxis("Vertical", 1);
}

void SprintUIBtn::ResetSprint() {
    isSprint = false;
    if (zplayerInput) zplayerInput->updateButton("Sprint", false);
    RefreshColour();
}

void SprintUIBtn::RefreshColour() {
    if (outline) outline->effectColor = isSprint ? kSprintColor : kIdleColor;
}

}  // namespace us
