#pragma once
// The desktop games platform's screens: a list of rows (achievement and progress, board and
// best score) on a panel over the current scene, closed by its button.
#include <string>
#include <utility>
#include <vector>

namespace us::content {
void ShowSocialPanel(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows);
}  // namespace us::content
