/*
 * Encodes RGBA pixels as PNG in memory before handing the bytes to the file layer, and works out
 * where new pictures go. NextPath builds a time-stamped name inside Folder, which looks for a
 * directory afresh on each call. WritePng depends on neither and takes whatever path it is given.
 */
#include "engine/window/Screenshot.h"

#include <stb_image_write.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace us {
namespace fs = std::filesystem;

namespace {

// XDG_PICTURES_DIR from the user's dirs file, with $HOME expanded.
std::string PicturesFromUserDirs(const std::string& home) {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    fs::path file =
        (cfg && *cfg) ? fs::path(cfg) / "user-dirs.dirs" : fs::path(home) / ".config" / "user-dirs.dirs";
    std::string text;
    Files::Read(file.string(), text);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        // Matches only at the start of a line, so a commented-out entry is skipped; the first
        // match wins.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // Runs after the quotes are stripped, as $HOME must come first: "$HOME/Pics" with home
        // /home/u gives /home/u/Pics.
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    }
    return {};
}

}  // namespace

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening before multiplying keeps large sizes from overflowing int; 1280 by 720 needs
    // 3,686,400 bytes, and a longer buffer is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        Log::Error("Screenshot has no picture to write");
        return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string png;
    // The encoder may deliver the PNG in several pieces, so each is appended to the string passed
    // as context.
    auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size_t(size));
    };
    // Stands as the reason if encoding fails, since the write is then never tried.
    std::string why = "the picture could not be encoded";
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) ||
        !Files::WriteAside(path, png, &why)) {
        Log::Error("Screenshot could not be written: " + path + " (" + why + ")");
        return false;
    }
    return true;
}

std::string Screenshot::folder;

std::string Screenshot::Folder() {
    if (!folder.empty()) return folder;
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string pics = PicturesFromUserDirs(home);
        std::error_code ec;
        // The error-code overload returns false instead of throwing, so a configured folder that
        // does not exist falls through to the next choice.
        if (!pics.empty() && fs::is_directory(pics, ec)) return pics;
        fs::path fallback = fs::path(home) / "Pictures";
        if (fs::is_directory(fallback, ec)) return fallback.string();
    }
    return Application::persistentDataPath.empty() ? std::string(".") : Application::persistentDataPath;
}

std::string Screenshot::NextPath() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path dir = Folder();
    fs::path p = dir / ("undead-sweep-" + std::string(stamp) + ".png");
    std::error_code ec;
    // Counting starts at 2, so a second picture within the same second ends in "-2".
    for (int i = 2; fs::exists(p, ec); ++i)
        p = dir / ("undead-sweep-" + std::string(stamp) + "-" + std::to_string(i) + ".png");
    return p.string();
}

}  // namespace us
