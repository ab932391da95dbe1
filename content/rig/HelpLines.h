#pragma once
// What the help panel lists: one line per control the level answers today. A feature that
// gives the player a new control adds its line here, and the panel shows it.
#include <string>
#include <vector>

namespace us::content {

struct HelpLine {
    std::string keys;
    std::string action;
};

const std::vector<HelpLine>& HelpLines();

}  // namespace us::content
