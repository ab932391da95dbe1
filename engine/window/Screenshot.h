#pragma once
// Saving pictures of the screen as PNG files, and where they go: a folder the app chose,
// else the player's pictures folder (XDG), or the game's data folder when there is none.
#include <cstdint>
#include <string>
#include <vector>

namespace us {

class Screenshot {
public:
    // RGBA rows from the top. False, with an error line, when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    // Where screenshots go when set (the app sets it for --data-dir); empty: the player's
    // pictures folder.
    static std::string folder;
    static std::string Folder();
    // A new file name in Folder(), stamped with the local time.
    static std::string NextPath();
};

}  // namespace us
