#pragma once
// The menu's pictures, painted in code and registered by name: "logo", "weapons/" + a
// catalogue name, "shop/" + an item key, "skins/0".."skins/9".
namespace us::content {
void RegisterMenuPictures();
}  // namespace us::content
