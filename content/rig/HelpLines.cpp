/*
 * Supplies the help list from one table in memory, whose order is the order in which the lines are
 * handed out.
 */
#include "content/rig/HelpLines.h"

namespace us::content {

const std::vector<HelpLine>& HelpLines() {
    // Built on the first call and kept until the program ends, so later calls cost nothing and
    // allocate nothing.
    static const std::vector<HelpLine> lines = {
        {"W A S D, arrows or left stick", "move"},
        {"Mouse or right stick", "look"},
        {"Right button or left trigger", "aim"},
        {"Left button, Ctrl or right trigger", "fire"},
        {"Q, middle button or pad Y", "next weapon"},
        {"1 2 3", "pistol, rifle 1, rifle 2"},
        {"R or left shoulder", "reload"},
        {"Left Shift or stick press", "sprint"},
        {"G or right shoulder", "throw a grenade"},
        {"F or B", "kick"},
        {"E or pad X", "perks, when the ring reads READY"},
        {"Page Up or Back", "switch the camera"},
        {"F1", "this help"},
        {"F2", "settings (no shooting while open)"},
        {"= and -", "music louder, quieter"},
        {"M and N", "next, previous music track"},
        {"F8", "notice sounds on and off"},
        {"F9", "orbit camera on and off"},
        {"Esc", "pause"},
        {"Backspace", "main menu, when paused or at the end"},
        {"F11 or Alt+Enter", "full screen"},
        {"F12", "screenshot"},
        {"Mouse or touch", "the buttons of a panel"},
    };
    // Callers may hold on to this reference: the table is const and is never rebuilt, so neither
    // the vector nor its strings move. Each entry needs both its parts, keys first and action
    // second, as plain position decides which is which.
    return lines;
}

}  // namespace us::content
