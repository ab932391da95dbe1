#pragma once
// Saving pictures of the screen as PNG files, and where they go: the player's pictures
// folder (XDG), or the game's data folder when there is none.
#include <cstdint>
#include <string>
#include <vector>

namespace us {

class Screenshot {
public:
    // RGBA rows from the top. False, with an error line, when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    static std::string Folder();
    // A new file name in Folder(), stamped with the local time.
    static std::string NextPath();
};

}  // namespace us
