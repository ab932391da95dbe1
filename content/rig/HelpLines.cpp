#include "content/rig/HelpLines.h"

namespace us::content {

const std::vector<HelpLine>& HelpLines() {
    static const std::vector<HelpLine> lines = {
        {"F1", "this help"},
        {"F2", "settings (no shooting while they are open)"},
        {"Esc", "pause"},
        {"Backspace", "main menu, from the pause, victory or defeat panel"},
        {"F11 or Alt+Enter", "full screen"},
        {"F12", "screenshot"},
        {"Mouse or touch", "the buttons of a panel"},
    };
    return lines;
}

std::string HelpText() {
    std::string text;
    for (const HelpLine& line : HelpLines())
        text += (text.empty() ? "" : "\n") + line.keys + "   " + line.action;
    return text;
}

}  // namespace us::content
